// A deal file handed over by a second start while a page that works the machine is shown
// (deal menu, split, service): that page stays, with its work and the range it deals; the
// status bar says that the file waits, and the card-distribution page loads it when it is
// next shown, the newest file handed over.
#include <filesystem>

#include "scenario_steps.h"

namespace program_test {
namespace {

namespace fs = std::filesystem;

// The ".dup" sample (4 deals) beside the second start, where a hand-over names it.
void CopyDupSample(const std::string& scratch) {
  fs::create_directories(scratch + "/other");
  fs::copy_file(SamplePath("sample.dup"), scratch + "/other/sample.dup", fs::copy_options::overwrite_existing);
}

std::string FileInfo(Program& p) { return p.Text(IDD_PAGE_CARD_DISTRIBUTION, IDC_CARDS_FILE_INFO); }

void ShowCardDistribution(Program& p) {
  p.Click(IDD_MAIN_DIALOG, IDC_MAIN_CARD_DISTRIBUTION);
  p.WaitUntil([&] { return p.PageShown(IDD_PAGE_CARD_DISTRIBUTION); }, "card distribution shown");
}

TEST(ProgramDealFileWait, HandedOverMidSortTheDealMenuGoesOnAndTheFileWaits) {
  ProgramOptions options;
  options.prepare = CopyDupSample;
  options.dealer = [](termsim::DealerState& s) { s.sort_busy_polls = 1000; };
  RunScenario(options, [](Program& p) {
    ASSERT_TRUE(ReadyToDeal(p));  // the ".bri" sample, 3 deals
    p.Click(IDD_PAGE_DEAL_MENU, IDC_DEAL_START);
    ASSERT_TRUE(p.WaitUntil([&] { return !p.Commands("STAT").empty(); }, "sorting"));

    ASSERT_EQ(SecondStart(p, {"sample.dup"}), 0);
    ASSERT_TRUE(p.WaitUntil([&] { return p.LogText().find("handed over by a second start") != std::string::npos; },
                            "the file handed over"));
    std::size_t polls = p.Commands("STAT").size();
    p.Advance(500);
    EXPECT_TRUE(p.PageShown(IDD_PAGE_DEAL_MENU));
    EXPECT_GT(p.Commands("STAT").size(), polls) << "the sort is still watched";
    // The sort's own texts take the status bar over at its next poll; the log keeps it.
    EXPECT_NE(p.LogText().find("waits for the card-distribution page"), std::string::npos);

    p.Machine().EditDealer([](termsim::DealerState& s) { s.busy_left = 0; });
    ASSERT_TRUE(p.WaitUntil([&] { return p.StatusText() == "Done sorting this deal"; }, "the deal sorted"));
    EXPECT_EQ(p.Text(kDealViewer, IDC_VIEWER_TEXT_1), "Deal #2/3") << "the dealing position and the range kept";
    EXPECT_EQ(p.Text(IDD_PAGE_DEAL_MENU, IDC_DEAL_START), "Next");

    ShowCardDistribution(p);
    EXPECT_TRUE(p.WaitUntil([&] { return FileInfo(p) == "File contains 4 deals"; }, "the waiting file loaded"));
    EXPECT_EQ(p.Text(IDD_PAGE_CARD_DISTRIBUTION, IDC_CARDS_FILE_NAME), p.Scratch() + "/other/sample.dup");
  });
}

TEST(ProgramDealFileWait, OnEachMachinePageTheNewestFileWaitsAndLoadsWithTheCardDistribution) {
  struct Case {
    const char* what;
    int button;
    UINT page;
    std::vector<std::string> handed_over;  // in order; the last one waits
    std::string info;                      // the card-distribution page's once it is shown
  };
  const Case cases[] = {
      {"deal menu", IDC_MAIN_DEAL_MENU, IDD_PAGE_DEAL_MENU, {"sample.dup"}, "File contains 4 deals"},
      {"split, newest wins", IDC_MAIN_SPLIT, IDD_PAGE_SPLIT, {"missing.bri", "sample.dup"}, "File contains 4 deals"},
      // Reported as a bad file handed over on any other page is.
      {"service, a bad file", IDC_MAIN_SERVICE, IDD_PAGE_SERVICE, {"sample.dup", "missing.bri"},
       "Format error in file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramOptions options;
    options.prepare = CopyDupSample;
    RunScenario(options, [&](Program& p) {
      ASSERT_TRUE(WaitForMachine(p));
      VisitParameters(p);
      LoadDealFile(p, SamplePath("sample.bri"));
      p.Click(IDD_MAIN_DIALOG, c.button);
      ASSERT_TRUE(p.WaitUntil([&] { return p.PageShown(c.page); }, "the page shown"));

      for (const std::string& file : c.handed_over) ASSERT_EQ(SecondStart(p, {file}), 0);
      const std::string waiting = c.handed_over.back();
      EXPECT_TRUE(p.WaitUntil([&] { return p.StatusText() == "Deal file " + waiting + " waits for Card distribution"; },
                              "the status bar tells"));
      EXPECT_TRUE(p.PageShown(c.page));
      EXPECT_EQ(p.SettingString("CardDistribution", "Filename"), SamplePath("sample.bri")) << "the range unchanged";

      ShowCardDistribution(p);
      EXPECT_TRUE(p.WaitUntil([&] { return FileInfo(p) == c.info; }, "the waiting file tried"));
      EXPECT_EQ(p.Text(IDD_PAGE_CARD_DISTRIBUTION, IDC_CARDS_FILE_NAME), p.Scratch() + "/other/" + waiting);
      EXPECT_EQ(p.StatusText(), "");
    });
  }
}

}  // namespace
}  // namespace program_test
