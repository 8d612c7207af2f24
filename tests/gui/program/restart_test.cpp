// Settings kept across a restart: a first run chooses the parameters, the file, the range
// and the copies; a second run over the same settings finds every one of them.
#include "scenario_steps.h"
#include "support/scratch_dir.h"

namespace program_test {
namespace {

// Both runs take the same options, and so the same scratch directory, so the second run starts on
// the settings the first run left there.
TEST(ProgramRestart, SecondRunFindsTheFirstRunsChoices) {
  test_support::ScratchDir shared;
  ProgramOptions options;
  options.scratch = shared.Path();
  const std::string sample = SamplePath("sample.bri");

  RunScenario(options, [&](Program& p) {
    ASSERT_TRUE(WaitForMachine(p));
    VisitParameters(p);
    p.ClickItem(IDD_PAGE_PARAMETERS, IDC_PARAM_SORT_ORDER, 1);  // NEWS
    p.Click(IDD_PAGE_PARAMETERS, IDC_PARAM_STOPCARD);
    LoadDealFile(p, sample);
    // Deals 2 and 3 of the file: the number first, so the range always fits.
    p.Type(IDD_PAGE_CARD_DISTRIBUTION, IDC_CARDS_NUMBER_OF_DEALS, "2");
    p.Type(IDD_PAGE_CARD_DISTRIBUTION, IDC_CARDS_START_DEAL, "2");
    // Start deal 2 with 2 deals covers deals 2 through 3 of the file, which the viewer shows as
    // "(2-3)".
    ASSERT_TRUE(p.WaitUntil([&] { return p.Text(kCardsViewer, IDC_VIEWER_TEXT_3) == "(2-3)"; }, "range chosen"));
    ASSERT_TRUE(OpenDealMenu(p));
    p.Type(IDD_PAGE_DEAL_MENU, IDC_DEAL_COPIES, "4");
    // Two deals at 4 copies each make the 8 that the information line reports.
    ASSERT_TRUE(p.WaitUntil([&] { return p.Text(IDD_PAGE_DEAL_MENU, IDC_DEAL_INFORMATION) == "A total of 8 deal(s)"; },
                            "copies typed"));
    // Waiting until the first program has ended means the second run does not start while the
    // first is still running.
    p.Close();
    EXPECT_TRUE(p.WaitUntil([&] { return !p.Running(); }, "the first run ended"));
  });

  RunScenario(options, [&](Program& p) {
    ASSERT_TRUE(WaitForMachine(p));
    VisitParameters(p);
    EXPECT_EQ(p.Selection(IDD_PAGE_PARAMETERS, IDC_PARAM_SORT_ORDER), 1);
    EXPECT_TRUE(p.Checked(IDD_PAGE_PARAMETERS, IDC_PARAM_STOPCARD));
    // The first run never touched tray start, so it is checked only because visiting the
    // parameters page stored the defaults.
    EXPECT_TRUE(p.Checked(IDD_PAGE_PARAMETERS, IDC_PARAM_TRAY_START));

    p.Click(IDD_MAIN_DIALOG, IDC_MAIN_CARD_DISTRIBUTION);
    ASSERT_TRUE(p.WaitUntil([&] { return p.PageShown(IDD_PAGE_CARD_DISTRIBUTION); }, "card distribution shown"));
    EXPECT_EQ(p.Text(IDD_PAGE_CARD_DISTRIBUTION, IDC_CARDS_FILE_NAME), sample);
    EXPECT_EQ(p.Text(IDD_PAGE_CARD_DISTRIBUTION, IDC_CARDS_START_DEAL), "2");
    EXPECT_EQ(p.Text(IDD_PAGE_CARD_DISTRIBUTION, IDC_CARDS_NUMBER_OF_DEALS), "2");

    ASSERT_TRUE(OpenDealMenu(p));
    // Opening the deal menu sends the stop card choice as a single STOPCARD ON, which the first
    // run's click made.
    EXPECT_EQ(p.Commands("STOPCARD"), (std::vector<std::string>{"STOPCARD ON"}));
    EXPECT_EQ(p.Text(IDD_PAGE_DEAL_MENU, IDC_DEAL_SUMMARY),
              "7BAR\r\nD1,D1,D1\r\nNEWS\r\nStopcard\r\nButtonStart ON\r\nTrayStart ON\r\n");
    EXPECT_EQ(p.Text(IDD_PAGE_DEAL_MENU, IDC_DEAL_COPIES), "4");
    EXPECT_EQ(p.Text(IDD_PAGE_DEAL_MENU, IDC_DEAL_INFORMATION), "A total of 8 deal(s)");
    // "Deal #1/2" counts within the two chosen deals, while "Offset 2" keeps the first run's start
    // deal.
    EXPECT_EQ(p.Text(kDealViewer, IDC_VIEWER_TEXT_1), "Deal #1/2");
    EXPECT_EQ(p.Text(kDealViewer, IDC_VIEWER_TEXT_3), "Offset 2");
  });
}

}  // namespace
}  // namespace program_test
