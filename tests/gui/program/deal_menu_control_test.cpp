// The operator's hold on a dealing run: Reset with its question, leaving the page in the
// middle of a sort, Enter and Esc, and a stored sort order the program does not know.
#include <filesystem>

#include "sample_deals.h"
#include "scenario_steps.h"

namespace program_test {
namespace {

TEST(ProgramDealMenu, ResetAsksFirstAndReturnsToTheFirstDeal) {
  RunScenario({}, [](Program& p) {
    ASSERT_TRUE(ReadyToDeal(p));
    ASSERT_EQ(DealNext(p), "Done sorting this deal");
    ASSERT_EQ(p.Text(kDealViewer, IDC_VIEWER_TEXT_1), "Deal #2/3");

    // Cancel keeps the position; OK goes back to the first deal.
    p.ExpectBox({"Warning", "Really want to reset ?", IDCANCEL});
    p.Click(IDD_PAGE_DEAL_MENU, IDC_DEAL_RESET);
    ASSERT_TRUE(p.WaitUntil([&] { return p.Boxes().size() == 1; }, "reset question"));
    p.Advance(100);
    EXPECT_EQ(p.Text(kDealViewer, IDC_VIEWER_TEXT_1), "Deal #2/3");
    EXPECT_EQ(p.Text(IDD_PAGE_DEAL_MENU, IDC_DEAL_START), "Next");

    p.ExpectBox({"Warning", "Really want to reset ?", IDOK});
    p.Click(IDD_PAGE_DEAL_MENU, IDC_DEAL_RESET);
    ASSERT_TRUE(p.WaitUntil([&] { return p.Text(kDealViewer, IDC_VIEWER_TEXT_1) == "Deal #1/3"; }, "reset done"));
    EXPECT_EQ(p.Text(IDD_PAGE_DEAL_MENU, IDC_DEAL_START), "Start");
    EXPECT_FALSE(p.Enabled(IDD_PAGE_DEAL_MENU, IDC_DEAL_RESET));
    EXPECT_EQ(p.Text(IDD_PAGE_DEAL_MENU, IDC_DEAL_GRID_1_FIRST), "--");
  });
}

TEST(ProgramDealMenu, LeavingDuringASortStopsPollingAndComingBackStartsOver) {
  ProgramOptions options;
  options.dealer = [](termsim::DealerState& s) { s.sort_busy_polls = 1000; };
  RunScenario(options, [](Program& p) {
    ASSERT_TRUE(ReadyToDeal(p));
    // Clicking the page's own button again changes nothing.
    p.Click(IDD_MAIN_DIALOG, IDC_MAIN_DEAL_MENU);
    EXPECT_EQ(p.Commands("BARCODE").size(), 1u);

    p.Click(IDD_PAGE_DEAL_MENU, IDC_DEAL_START);
    ASSERT_TRUE(p.WaitUntil([&] { return p.Commands("STAT").size() >= 2; }, "sorting"));
    p.Click(IDD_MAIN_DIALOG, IDC_MAIN_PARAMETERS);
    ASSERT_TRUE(p.WaitUntil([&] { return p.PageShown(IDD_PAGE_PARAMETERS); }, "parameters shown"));
    std::size_t polls = p.Commands("STAT").size();
    p.Advance(500);
    EXPECT_EQ(p.Commands("STAT").size(), polls);

    ASSERT_TRUE(OpenDealMenu(p));
    EXPECT_EQ(p.Text(IDD_PAGE_DEAL_MENU, IDC_DEAL_START), "Start");
    EXPECT_TRUE(p.Enabled(IDD_PAGE_DEAL_MENU, IDC_DEAL_START));
    EXPECT_EQ(p.Text(kDealViewer, IDC_VIEWER_TEXT_1), "Deal #1/3");
  });
}

// A machine that refuses the stop-card or barcode setting can deal nothing: the page
// comes back with no total and a disabled Start reading "Start", not the "Next" of the
// visit before; the copies field is emptied.
TEST(ProgramDealMenu, RefusedSettingLeavesADisabledStartNotTheLastVisitsNext) {
  RunScenario({}, [](Program& p) {
    ASSERT_TRUE(ReadyToDeal(p));
    ASSERT_EQ(DealNext(p), "Done sorting this deal");
    ASSERT_EQ(p.Text(IDD_PAGE_DEAL_MENU, IDC_DEAL_START), "Next");
    for (const char* refused : {"STOPCARD", "BARCODE"}) {
      SCOPED_TRACE(refused);
      p.Click(IDD_MAIN_DIALOG, IDC_MAIN_SPLIT);
      ASSERT_TRUE(p.WaitUntil([&] { return p.PageShown(IDD_PAGE_SPLIT); }, "split page shown"));
      p.Machine().ScriptReplies(refused, {termsim::Reply::Coded("20 illigal communication with machine")});
      std::size_t asked = p.Commands(refused).size();
      p.Click(IDD_MAIN_DIALOG, IDC_MAIN_DEAL_MENU);
      ASSERT_TRUE(p.WaitUntil([&] { return p.PageShown(IDD_PAGE_DEAL_MENU) && p.Commands(refused).size() > asked; },
                              "deal menu shown and the setting refused"));
      EXPECT_EQ(p.Text(IDD_PAGE_DEAL_MENU, IDC_DEAL_START), "Start");
      EXPECT_FALSE(p.Enabled(IDD_PAGE_DEAL_MENU, IDC_DEAL_START));
      EXPECT_EQ(p.Text(IDD_PAGE_DEAL_MENU, IDC_DEAL_INFORMATION), "--");
      EXPECT_EQ(p.Text(IDD_PAGE_DEAL_MENU, IDC_DEAL_COPIES), "");
      // Back to a deal on the next visit, where "Next" may show again.
      p.Click(IDD_MAIN_DIALOG, IDC_MAIN_SPLIT);
      ASSERT_TRUE(OpenDealMenu(p));
      ASSERT_EQ(DealNext(p), "Done sorting this deal");
    }
  });
}

// A deal file that has gone since it was chosen (a stick pulled out) leaves nothing to
// deal, and the copies field as the operator left it.
TEST(ProgramDealMenu, AFileGoneSinceItWasChosenKeepsTheCopiesField) {
  RunScenario({}, [](Program& p) {
    ASSERT_TRUE(WaitForMachine(p));
    VisitParameters(p);
    const std::string copy = p.Scratch() + "/stick.bri";
    std::filesystem::copy_file(SamplePath("sample.bri"), copy);
    LoadDealFile(p, copy);
    ASSERT_TRUE(OpenDealMenu(p));
    p.Type(IDD_PAGE_DEAL_MENU, IDC_DEAL_COPIES, "2");
    ASSERT_EQ(p.Text(IDD_PAGE_DEAL_MENU, IDC_DEAL_INFORMATION), "A total of 6 deal(s)");
    p.Click(IDD_MAIN_DIALOG, IDC_MAIN_SPLIT);
    ASSERT_TRUE(p.WaitUntil([&] { return p.PageShown(IDD_PAGE_SPLIT); }, "split page shown"));
    std::filesystem::remove(copy);
    ASSERT_TRUE(OpenDealMenu(p));
    EXPECT_EQ(p.Text(IDD_PAGE_DEAL_MENU, IDC_DEAL_COPIES), "2");
    EXPECT_EQ(p.Text(IDD_PAGE_DEAL_MENU, IDC_DEAL_INFORMATION), "--");
    EXPECT_FALSE(p.Enabled(IDD_PAGE_DEAL_MENU, IDC_DEAL_START));
  });
}

TEST(ProgramDealMenu, EnterAndEscapeCloseNothing) {
  RunScenario({}, [](Program& p) {
    ASSERT_TRUE(ReadyToDeal(p));
    p.Type(IDD_PAGE_DEAL_MENU, IDC_DEAL_COPIES, "2");
    for (UINT vk : {VK_RETURN, VK_ESCAPE}) p.Key(vk);
    p.Advance(300);
    EXPECT_TRUE(p.Running());
    EXPECT_TRUE(p.PageShown(IDD_PAGE_DEAL_MENU));
    EXPECT_EQ(p.Text(IDD_PAGE_DEAL_MENU, IDC_DEAL_INFORMATION), "A total of 6 deal(s)");
  });
}

TEST(ProgramDealMenu, UnknownSortOrderEndsTheProgramThroughTheCriticalBox) {
  ProgramOptions options;
  options.settings = {{"Parameters", "CardBarcode", 0}, {"Parameters", "SortOrder", 3}};
  RunScenario(options, [](Program& p) {
    ASSERT_TRUE(WaitForMachine(p));
    p.ExpectBox({"Critical error", "A critical error was encountered \n", IDOK, true});
    p.Click(IDD_MAIN_DIALOG, IDC_MAIN_DEAL_MENU);
    EXPECT_TRUE(p.WaitUntil([&] { return !p.Running(); }, "the program ended"));
    ASSERT_EQ(p.Boxes().size(), 1u);
    EXPECT_NE(p.Boxes().front().text.find("Switch default"), std::string::npos);
    EXPECT_TRUE(p.Commands("SORT ").empty());
    EXPECT_TRUE(p.Commands("TRAYSTAT").empty());
  });
}

}  // namespace
}  // namespace program_test
