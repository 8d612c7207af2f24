// Dealing the sample file from start-up to the last copy: parameters stored on a first
// run, the file loaded, the deal menu set up, each deal sent as the pocket string of the
// right deal and copy, the machine's busy and done answers, and the final box.
#include <vector>

#include "sample_deals.h"
#include "scenario_steps.h"

namespace program_test {
namespace {

TEST(ProgramDealing, DealsEveryCopyOfTheSampleInDealOrder) {
  RunScenario({}, [](Program& p) {
    const std::string sample = SamplePath("sample.bri");
    const std::vector<SampleDeal> deals = ReadDeals(sample);
    // The sample file holds three deals, and every count below comes from it: 3 deals, and 6 once
    // two copies are asked for.
    ASSERT_EQ(deals.size(), 3u);
    ASSERT_TRUE(WaitForMachine(p));

    VisitParameters(p);
    // The first run stores these values for the parameters page; the deal menu's summary later
    // shows them as ButtonStart ON and TrayStart ON.
    EXPECT_EQ(p.SettingNumber("Parameters", "buttonstart"), 1u);
    EXPECT_EQ(p.SettingNumber("Parameters", "traystart"), 1u);
    EXPECT_EQ(p.SettingNumber("Parameters", "SortOrder"), 0u);

    LoadDealFile(p, sample);
    EXPECT_EQ(p.Text(IDD_PAGE_CARD_DISTRIBUTION, IDC_CARDS_FILE_INFO), "File contains 3 deals");
    EXPECT_EQ(p.Text(IDD_PAGE_CARD_DISTRIBUTION, IDC_CARDS_START_DEAL), "1");
    EXPECT_EQ(p.Text(IDD_PAGE_CARD_DISTRIBUTION, IDC_CARDS_NUMBER_OF_DEALS), "3");
    EXPECT_EQ(p.Text(kCardsViewer, IDC_VIEWER_TEXT_1), "Deal # 1");
    EXPECT_EQ(p.Text(kCardsViewer, IDC_VIEWER_TEXT_2), "of 3");
    EXPECT_EQ(p.Text(kCardsViewer, IDC_VIEWER_TEXT_3), "(1-3)");

    ASSERT_TRUE(OpenDealMenu(p));
    // Leaving the card distribution stored the file and the range.
    EXPECT_EQ(p.SettingString("CardDistribution", "Filename"), sample);
    EXPECT_EQ(p.SettingNumber("CardDistribution", "StartDeal"), 1u);
    EXPECT_EQ(p.SettingNumber("CardDistribution", "NumberOfDeal"), 3u);
    std::vector<std::string> setup = p.Commands();
    // The first four commands after opening the deal menu set up the machine, in this order,
    // before any polling starts.
    EXPECT_EQ(std::vector<std::string>(setup.begin(), setup.begin() + 4),
              (std::vector<std::string>{"BUTTONSTART OFF", "TRAYSTART OFF", "STOPCARD OFF", "BARCODE 7BAR"}));
    EXPECT_EQ(p.Text(IDD_PAGE_DEAL_MENU, IDC_DEAL_SUMMARY),
              "7BAR\r\nD1,D1,D1\r\nNESW\r\nNO stopcard\r\nButtonStart ON\r\nTrayStart ON\r\n");
    EXPECT_EQ(p.Text(IDD_PAGE_DEAL_MENU, IDC_DEAL_COPIES), "1");
    EXPECT_EQ(p.Text(IDD_PAGE_DEAL_MENU, IDC_DEAL_INFORMATION), "A total of 3 deal(s)");
    EXPECT_EQ(p.Text(IDD_PAGE_DEAL_MENU, IDC_DEAL_START), "Start");
    EXPECT_FALSE(p.Enabled(IDD_PAGE_DEAL_MENU, IDC_DEAL_RESET));

    // Two copies of three deals make six, so the information line moves from 3 to 6 once the page
    // has read the field.
    p.Type(IDD_PAGE_DEAL_MENU, IDC_DEAL_COPIES, "2");
    ASSERT_TRUE(p.WaitUntil([&] { return p.Text(IDD_PAGE_DEAL_MENU, IDC_DEAL_INFORMATION) == "A total of 6 deal(s)"; },
                            "six deals to deal"));
    EXPECT_EQ(p.Text(kDealViewer, IDC_VIEWER_TEXT_1), "Deal #1/3");
    EXPECT_EQ(p.Text(kDealViewer, IDC_VIEWER_TEXT_2), "Copy #1/2");
    EXPECT_EQ(p.Text(kDealViewer, IDC_VIEWER_TITLE), "Next deal");
    // Idle, the page asks for the tray and the start button on every tick.
    p.Advance(200);
    // Only a lower bound is checked, so the test does not depend on the exact number of ticks in
    // 200 milliseconds.
    EXPECT_GE(p.Commands("TRAYSTAT").size(), 5u);
    EXPECT_GE(p.Commands("BUTSTAT").size(), 5u);

    // The first deal: busy twice, then done.
    p.Click(IDD_PAGE_DEAL_MENU, IDC_DEAL_START);
    ASSERT_TRUE(p.WaitUntil([&] { return !p.Commands("SORT ").empty(); }, "first SORT"));
    // The deal menu sends one "SORT " command per deal, and Commands("SORT ") keeps only the
    // commands with that prefix, in the order they were sent.
    EXPECT_EQ(p.Commands("SORT ").front(), "SORT " + PocketString(deals[0], 0));
    EXPECT_EQ(p.StatusText(), "Starting sort");
    EXPECT_EQ(p.Text(IDD_PAGE_DEAL_MENU, IDC_DEAL_LARGE_2), "Deal #1/3");
    EXPECT_EQ(p.Text(IDD_PAGE_DEAL_MENU, IDC_DEAL_LARGE_3), "Copy #1/2");
    EXPECT_EQ(p.Text(IDD_PAGE_DEAL_MENU, IDC_DEAL_HEADER_1), "N");
    EXPECT_EQ(p.Text(IDD_PAGE_DEAL_MENU, IDC_DEAL_HEADER_4), "W");
    EXPECT_EQ(p.Text(IDD_PAGE_DEAL_MENU, IDC_DEAL_GRID_1_FIRST), SuitLine(deals[0], 0, 0));
    // IDC_DEAL_GRID_1_FIRST + 3 is the fourth control of the first grid, matched against SuitLine
    // with index 3.
    EXPECT_EQ(p.Text(IDD_PAGE_DEAL_MENU, IDC_DEAL_GRID_1_FIRST + 3), SuitLine(deals[0], 0, 3));
    for (int id : {IDC_DEAL_COPIES, IDC_DEAL_START, IDC_DEAL_RESET})
      EXPECT_FALSE(p.Enabled(IDD_PAGE_DEAL_MENU, id)) << id;
    EXPECT_TRUE(p.WaitUntil([&] { return p.StatusText() == "busy (busy)"; }, "busy shown"));
    // After the done answer, Start reads Next, reset is enabled and the focus is back on Start, so
    // a key continues the run; the viewer has moved on to copy 2 of deal 1.
    EXPECT_EQ(p.WaitUntil([&] { return p.StatusText() == "Done sorting this deal"; }, "first deal done"), true);
    EXPECT_EQ(p.Text(IDD_PAGE_DEAL_MENU, IDC_DEAL_START), "Next");
    EXPECT_TRUE(p.Enabled(IDD_PAGE_DEAL_MENU, IDC_DEAL_RESET));
    EXPECT_EQ(p.FocusId(), IDC_DEAL_START);
    EXPECT_EQ(p.Text(kDealViewer, IDC_VIEWER_TEXT_1), "Deal #1/3");
    EXPECT_EQ(p.Text(kDealViewer, IDC_VIEWER_TEXT_2), "Copy #2/2");

    // D1,D1,D1: every deal twice in a row.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(DealNext(p), "Done sorting this deal") << "deal " << i + 2;
    // The box is expected before the last deal is sent, because it appears while that deal
    // finishes.
    p.ExpectBox({"Congratulations", "Done dealing deals"});
    EXPECT_EQ(DealNext(p), "Done sorting all deals");
    // Exactly one box is expected during the whole run: the congratulations box.
    EXPECT_TRUE(p.WaitUntil([&] { return p.Boxes().size() == 1; }, "the final box"));
    std::vector<std::string> expected;
    // Each deal is sent twice in a row with the same pocket string, so the SORT commands follow
    // the deal indexes 0, 0, 1, 1, 2, 2.
    for (int index : {0, 0, 1, 1, 2, 2})
      expected.push_back("SORT " + PocketString(deals[static_cast<std::size_t>(index)], 0));
    EXPECT_EQ(p.Commands("SORT "), expected);
    // Once all deals are done, the page resets: Start again, and the viewer back at deal 1, copy
    // 1.
    EXPECT_EQ(p.Text(IDD_PAGE_DEAL_MENU, IDC_DEAL_START), "Start");
    EXPECT_EQ(p.Text(kDealViewer, IDC_VIEWER_TEXT_1), "Deal #1/3");
    EXPECT_EQ(p.Text(kDealViewer, IDC_VIEWER_TEXT_2), "Copy #1/2");

    // Closing saves the deal menu's copies; the log tells the story.
    p.Close();
    // The stored settings are read only after the program has ended, because closing is what saves
    // the deal menu's copies and last file.
    ASSERT_TRUE(p.WaitUntil([&] { return !p.Running(); }, "the program ended"));
    EXPECT_EQ(p.SettingString("DealMenu", "NumberOfCopies"), "2");
    EXPECT_EQ(p.SettingString("DealMenu", "LastFile"), sample);
    EXPECT_NE(p.LogText().find("Starting sort"), std::string::npos);
  });
}

// The ".dup" sample (156-byte records) dealt through a machine on bulk pipes.
TEST(ProgramDealing, DealsTheDupSampleOnABulkMachine) {
  ProgramOptions options;
  // Only the transport between the program and the simulated machine differs from the first
  // scenario.
  options.transport = termsim::TransportKind::Bulk;
  RunScenario(options, [](Program& p) {
    const std::string sample = SamplePath("sample.dup");
    const std::vector<SampleDeal> deals = ReadDeals(sample);
    // With the default of one copy, four deals mean four SORT commands.
    ASSERT_EQ(deals.size(), 4u);
    ASSERT_TRUE(WaitForMachine(p));
    VisitParameters(p);
    LoadDealFile(p, sample);
    EXPECT_EQ(p.Text(IDD_PAGE_CARD_DISTRIBUTION, IDC_CARDS_FILE_INFO), "File contains 4 deals");
    EXPECT_EQ(p.Text(IDD_PAGE_CARD_DISTRIBUTION, IDC_CARDS_NUMBER_OF_DEALS), "4");
    EXPECT_EQ(p.Text(kCardsViewer, IDC_VIEWER_TEXT_2), "of 4");
    EXPECT_EQ(p.Text(kCardsViewer, IDC_VIEWER_NORTH_FIRST), SuitLine(deals[0], 0, 0));

    ASSERT_TRUE(OpenDealMenu(p));
    EXPECT_EQ(p.Text(IDD_PAGE_DEAL_MENU, IDC_DEAL_INFORMATION), "A total of 4 deal(s)");
    // Three deals finish with "this deal"; the fourth finishes all of them.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(DealNext(p), "Done sorting this deal") << "deal " << i + 1;
    p.ExpectBox({"Congratulations", "Done dealing deals"});
    EXPECT_EQ(DealNext(p), "Done sorting all deals");
    std::vector<std::string> expected;
    // With one copy, one SORT is expected for each deal, in the file's order.
    for (const SampleDeal& deal : deals) expected.push_back("SORT " + PocketString(deal, 0));
    EXPECT_EQ(p.Commands("SORT "), expected);
  });
}

}  // namespace
}  // namespace program_test
