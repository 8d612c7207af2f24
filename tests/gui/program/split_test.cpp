// A split at 26 cards: the machine asks for a pocket to be emptied, the operator lets it
// continue, and the split ends with the final box.
#include "scenario_steps.h"

namespace program_test {
namespace {

constexpr int kPockets[] = {IDC_SPLIT_POCKET_1, IDC_SPLIT_POCKET_2, IDC_SPLIT_POCKET_3, IDC_SPLIT_POCKET_4};

TEST(ProgramSplit, RemovalPromptThenContinueThenDone) {
  RunScenario({}, [](Program& p) {
    ASSERT_TRUE(WaitForMachine(p));
    VisitParameters(p);
    std::size_t before = p.Commands().size();
    p.Click(IDD_MAIN_DIALOG, IDC_MAIN_SPLIT);
    ASSERT_TRUE(p.WaitUntil([&] { return p.Commands("BARCODE").size() == 1; }, "split page set up the machine"));
    std::vector<std::string> setup = p.Commands();
    EXPECT_EQ(std::vector<std::string>(setup.begin() + static_cast<long>(before),
                                       setup.begin() + static_cast<long>(before) + 3),
              (std::vector<std::string>{"BUTTONSTART OFF", "TRAYSTART OFF", "BARCODE 7BAR"}));
    EXPECT_EQ(p.Selection(IDD_PAGE_SPLIT, IDC_SPLIT_COUNT), 0);
    EXPECT_FALSE(p.Enabled(IDD_PAGE_SPLIT, IDC_SPLIT_CONTINUE));

    p.ClickItem(IDD_PAGE_SPLIT, IDC_SPLIT_COUNT, 1);
    EXPECT_EQ(p.Selection(IDD_PAGE_SPLIT, IDC_SPLIT_COUNT), 1);
    p.Click(IDD_PAGE_SPLIT, IDC_SPLIT_START);
    ASSERT_TRUE(p.WaitUntil([&] { return p.Commands("SPLIT").size() == 1; }, "split started"));
    EXPECT_EQ(p.Commands("SPLIT").front(), "SPLIT 26");
    EXPECT_EQ(p.Text(IDD_PAGE_SPLIT, IDC_SPLIT_START), "Restart split");

    // The machine stops to have pocket 2 emptied.
    ASSERT_TRUE(p.WaitUntil([&] { return p.StatusText() == "Remove cards"; }, "removal prompt"));
    EXPECT_EQ(p.Text(IDD_PAGE_SPLIT, IDC_SPLIT_POCKET_2), "REMOVE");
    for (int id : {IDC_SPLIT_POCKET_1, IDC_SPLIT_POCKET_3, IDC_SPLIT_POCKET_4})
      EXPECT_EQ(p.Text(IDD_PAGE_SPLIT, id), "") << id;
    EXPECT_TRUE(p.Enabled(IDD_PAGE_SPLIT, IDC_SPLIT_CONTINUE));
    EXPECT_TRUE(p.Enabled(IDD_PAGE_SPLIT, IDC_SPLIT_START));
    EXPECT_EQ(p.FocusId(), IDC_SPLIT_CONTINUE);

    p.ExpectBox({"Congratulations", "Done splitting"});
    p.Click(IDD_PAGE_SPLIT, IDC_SPLIT_CONTINUE);
    ASSERT_TRUE(p.WaitUntil([&] { return p.Boxes().size() == 1; }, "split done"));
    EXPECT_EQ(p.Commands("SPLIT"), (std::vector<std::string>{"SPLIT 26", "SPLIT CONTINUE"}));
    EXPECT_EQ(p.StatusText(), "Done splitting");
    for (int id : kPockets) EXPECT_EQ(p.Text(IDD_PAGE_SPLIT, id), "REMOVE") << id;
    EXPECT_EQ(p.Text(IDD_PAGE_SPLIT, IDC_SPLIT_START), "Start split");
    EXPECT_FALSE(p.Enabled(IDD_PAGE_SPLIT, IDC_SPLIT_CONTINUE));

    // Leaving the page keeps the split count.
    p.Click(IDD_MAIN_DIALOG, IDC_MAIN_ABOUT);
    EXPECT_TRUE(p.WaitUntil([&] { return p.SettingNumber("Split", "SplitCount") == 1u; }, "split count stored"));
  });
}

}  // namespace
}  // namespace program_test
