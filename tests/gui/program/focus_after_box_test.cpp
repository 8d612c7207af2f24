// The keys after a box on the split page: the button the operator used has the focus again,
// so Space does what it did before the box and never what the main window's first button
// does (the parameters page).
#include "scenario_steps.h"

#include <string>
#include <vector>

namespace program_test {
namespace {

// Space on the focused control, then the page still shown and the parameters page not.
void PressSpaceOnThePage(Program& p) {
  p.Key(VK_SPACE);
  p.Advance(500);
  EXPECT_TRUE(p.PageShown(IDD_PAGE_SPLIT));
  EXPECT_FALSE(p.PageShown(IDD_PAGE_PARAMETERS));
}

TEST(ProgramFocusAfterBox, TheSplitPagesButtonsKeepTheKeysAcrossItsBoxes) {
  RunScenario({}, [](Program& p) {
    ASSERT_TRUE(WaitForMachine(p));
    VisitParameters(p);
    const std::size_t before = p.Commands("BARCODE").size();
    p.Click(IDD_MAIN_DIALOG, IDC_MAIN_SPLIT);
    ASSERT_TRUE(p.WaitUntil([&] { return p.Commands("BARCODE").size() > before; }, "split page set up the machine"));

    // The machine refuses the split: after the box, Space asks for it again.
    p.Machine().ScriptReplies("SPLIT", {termsim::Reply::Coded("20 Illegal command")});
    p.ExpectBox({"Tavelon", "Error sending split command"});
    p.Click(IDD_PAGE_SPLIT, IDC_SPLIT_START);
    ASSERT_TRUE(p.WaitUntil([&] { return p.Boxes().size() == 1; }, "split refused"));
    p.Advance(500);  // the box closes
    EXPECT_EQ(p.FocusId(), IDC_SPLIT_START);
    PressSpaceOnThePage(p);
    ASSERT_TRUE(p.WaitUntil([&] { return p.StatusText() == "Remove cards"; }, "split started again by Space"));
    EXPECT_EQ(p.Commands("SPLIT"), (std::vector<std::string>{"SPLIT 13", "SPLIT 13"}));

    // A refused Continue disables the button that had the focus: the page keeps the keys.
    ASSERT_EQ(p.FocusId(), IDC_SPLIT_CONTINUE);
    p.Machine().ScriptReplies("SPLIT", {termsim::Reply::Coded("20 Illegal command")});
    p.ExpectBox({"Tavelon", "Error sending split continue command"});
    p.Key(VK_SPACE);
    ASSERT_TRUE(p.WaitUntil([&] { return p.Boxes().size() == 2; }, "continue refused"));
    p.Advance(500);
    EXPECT_EQ(p.FocusId(), IDC_SPLIT_COUNT);
    PressSpaceOnThePage(p);

    // Start Split, disabled while the split runs, has the focus again after "split failed".
    p.Machine().ScriptReplies("STAT", {termsim::Reply::Coded("25 Jam in feeder")});
    p.ExpectBox({"Tavelon", "split failed"});
    p.Click(IDD_PAGE_SPLIT, IDC_SPLIT_START);
    ASSERT_TRUE(p.WaitUntil([&] { return p.Boxes().size() == 3; }, "split failed"));
    p.Advance(500);
    EXPECT_EQ(p.FocusId(), IDC_SPLIT_START);
    PressSpaceOnThePage(p);
    EXPECT_TRUE(p.WaitUntil([&] { return p.Commands("SPLIT 13").size() == 4; }, "split started again by Space"));
  });
}

}  // namespace
}  // namespace program_test
