// Showing and hiding the page: the settings it reads and tells the machine, the copies it
// restores and saves, and the shows that end early.
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "dealmenu_fixture.h"
#include "platform/display/headless.h"
#include "support/diagnostic_capture.h"

namespace dealmenu_test {
namespace {

namespace headless = platform::display::headless;

TEST_F(DealMenuTest, ShowSummarisesTheParametersAndTellsTheMachine) {
  struct Case {
    Parameters parameters;
    const char* summary;
    const char* headers;
    std::vector<std::string> commands;
  };
  // Only STOPCARD and BARCODE follow the parameters; both cases expect BUTTONSTART and TRAYSTART
  // to be sent OFF at show. headers gives one letter per header column, so "SWEN" expects S, W, E
  // and N.
  const Case cases[] = {
      {{.cardBarcode = 1, .dealOrder = 1, .sortOrder = 2, .stopcard = 1, .buttonstart = 0, .traystart = 1},
       "5BAR\r\nD1,D2,D3\r\nSWEN\r\nStopcard\r\nButtonStart OFF\r\nTrayStart ON\r\n",
       "SWEN",
       {"BUTTONSTART OFF", "TRAYSTART OFF", "STOPCARD ON", "BARCODE 5BAR"}},
      {{.cardBarcode = 0, .dealOrder = 0, .sortOrder = 1, .stopcard = 0, .buttonstart = 1, .traystart = 0},
       "7BAR\r\nD1,D1,D1\r\nNEWS\r\nNO stopcard\r\nButtonStart ON\r\nTrayStart OFF\r\n",
       "NEWS",
       {"BUTTONSTART OFF", "TRAYSTART OFF", "STOPCARD OFF", "BARCODE 7BAR"}},
  };
  const std::string file = ChooseDeals(4, 1, 4);
  // Started here rather than by OpenPage because ClearRecords below needs m_machine to exist
  // before the first show.
  StartMachine();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.summary);
    SetParameters(c.parameters);
    // Cleared so the first four commands compared are the ones this case's show sent.
    m_machine->ClearRecords();
    Page_DealMenu& page = OpenPage();
    EXPECT_STREQ(Text(page, IDC_DEAL_SUMMARY), c.summary);
    const int headers[] = {IDC_DEAL_HEADER_1, IDC_DEAL_HEADER_2, IDC_DEAL_HEADER_3, IDC_DEAL_HEADER_4};
    for (int column = 0; column < 4; ++column)
      EXPECT_EQ(std::string(Text(page, headers[column])), std::string(1, c.headers[column]));
    std::vector<std::string> first(m_machine->Commands());
    // Cut to four. A shorter list is kept whole, so the comparison fails and shows what actually
    // arrived.
    first.resize(std::min<std::size_t>(first.size(), 4));
    EXPECT_EQ(first, c.commands);
    EXPECT_STREQ(Text(page, IDC_DEAL_FILE_NAME), file.c_str());
    // The total is the range's number of deals times the copies, here 4 × 1.
    EXPECT_STREQ(Text(page, IDC_DEAL_INFORMATION), "A total of 4 deal(s)");
    Hide(page);
  }
}

TEST_F(DealMenuTest, CopiesAreKeptPerFileAcrossShows) {
  const std::string first = ChooseDeals(4, 1, 2, "first.bri");
  Page_DealMenu& page = OpenPage();
  EXPECT_STREQ(Text(page, IDC_DEAL_COPIES), "1") << "a new file starts with one copy";
  EXPECT_STREQ(Profile().GetProfileString("DealMenu", "LastFile", ""), first.c_str());
  page.GetDlgItem(IDC_DEAL_COPIES)->SetWindowText("3");
  // Two deals in the range times three copies.
  EXPECT_STREQ(Text(page, IDC_DEAL_INFORMATION), "A total of 6 deal(s)");
  Hide(page);
  EXPECT_STREQ(Profile().GetProfileString("DealMenu", "NumberOfCopies", ""), "3");

  Show(page);
  EXPECT_STREQ(Text(page, IDC_DEAL_COPIES), "3") << "the same file gets its saved count back";
  Hide(page);

  // A different file name now sits in the settings, so the copies go back to one and LastFile
  // changes to the new file.
  ChooseDeals(4, 1, 2, "second.bri");
  Show(page);
  EXPECT_STREQ(Text(page, IDC_DEAL_COPIES), "1");
  EXPECT_NE(std::string(Profile().GetProfileString("DealMenu", "LastFile", "")), first);
}

TEST_F(DealMenuTest, TypedCopiesSetTheTotalAndOnlyDigitsGetIn) {
  struct Case {
    const char* typed;
    const char* field;
    const char* information;
    BOOL start;
  };
  // The range holds three deals (ChooseDeals(5, 2, 3)), so the total is 3 × copies: 2 gives 6, 12
  // gives 36 and 123 gives 369. Letters are dropped and a fourth digit is refused. A 0 or an empty
  // field disables Start.
  const Case cases[] = {
      {"2", "2", "A total of 6 deal(s)", TRUE},
      {"x1y2", "12", "A total of 36 deal(s)", TRUE},
      {"1234", "123", "A total of 369 deal(s)", TRUE},  // at most three digits
      {"0", "0", "--", FALSE},
      {"", "", "--", FALSE},
  };
  ChooseDeals(5, 2, 3);
  Page_DealMenu& page = OpenPage();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    CWnd* field = page.GetDlgItem(IDC_DEAL_COPIES);
    // Emptied first so each case types into a blank field, not after the previous case's digits.
    field->SetWindowText("");
    Click(page, IDC_DEAL_COPIES);
    headless::Type(c.typed);
    Pump();
    EXPECT_STREQ(Text(page, IDC_DEAL_COPIES), c.field);
    EXPECT_STREQ(Text(page, IDC_DEAL_INFORMATION), c.information);
    EXPECT_EQ(Enabled(page, IDC_DEAL_START), c.start);
  }
}

TEST_F(DealMenuTest, RefusedStopcardLeavesThePageWithoutTimerAndTheSavedCopiesAlone) {
  ChooseDeals(4, 1, 2);
  CHklmProfile profile = Profile();
  // The saved count is tied to the same path ChooseDeals wrote, so a show that restored copies
  // would put 7 in the field.
  profile.WriteProfileString("DealMenu", "LastFile", (m_scratch / "boards.bri").c_str());
  profile.WriteProfileString("DealMenu", "NumberOfCopies", "7");
  // A coded refusal to STOPCARD. BARCODE, which follows it when a show goes on, must not arrive.
  StartMachine().ScriptReplies("STOPCARD", {termsim::Reply::Coded("20 illigal communication with machine")});
  Page_DealMenu& page = OpenPage();
  EXPECT_TRUE(Received("BARCODE").empty()) << "the show ends at the refusal";
  // Cleared so that only commands a timer would send are seen during the next 500 ms.
  m_machine->ClearRecords();
  Run(500);
  EXPECT_TRUE(m_machine->Commands().empty()) << "no timer runs";
  Hide(page);
  EXPECT_STREQ(Profile().GetProfileString("DealMenu", "NumberOfCopies", ""), "7")
      << "a show that never filled the copies must not overwrite the saved count";
}

TEST_F(DealMenuTest, RefusedSettingsShowThatNothingCanBeDealtNotTheLastShow) {
  // Each pass refuses one of the two settings. The expected warning quotes the full command, which
  // the default Parameters make STOPCARD OFF and BARCODE 7BAR.
  for (const auto& [refused, command] : {std::pair{"STOPCARD", "STOPCARD OFF"}, std::pair{"BARCODE", "BARCODE 7BAR"}}) {
    SCOPED_TRACE(refused);
    ChooseDeals(96, 1, 96);
    Page_DealMenu& page = OpenPage();
    page.GetDlgItem(IDC_DEAL_COPIES)->SetWindowText("3");
    // 96 deals times 3 copies. The successful deal below turns Start into Next, a state the
    // refused show must not keep.
    ASSERT_STREQ(Text(page, IDC_DEAL_INFORMATION), "A total of 288 deal(s)");
    DealOne(page);
    ASSERT_STREQ(Text(page, IDC_DEAL_START), "Next");
    Hide(page);

    m_machine->ScriptReplies(refused, {termsim::Reply::Coded("20 illigal communication with machine")});
    // Reset so the warnings compared are only those of the refused show.
    m_log.Reset();
    Show(page);
    EXPECT_EQ(m_log.Messages('W'), std::vector<std::string>{std::string("Command ") + command +
                                                            " failed: the machine answered \"20 illigal "
                                                            "communication with machine\"\n"});
    EXPECT_STREQ(Text(page, IDC_DEAL_INFORMATION), "--");
    EXPECT_FALSE(Enabled(page, IDC_DEAL_START));
    EXPECT_STREQ(Text(page, IDC_DEAL_START), "Start") << "no next deal is offered";
    EXPECT_FALSE(Enabled(page, IDC_DEAL_RESET));
    EXPECT_STREQ(Text(page, IDC_DEAL_COPIES), "");
    EXPECT_STREQ(Text(page, IDC_DEAL_LARGE_2), "DEAL --");
    EXPECT_STREQ(Text(page, IDC_DEAL_LARGE_3), "COPY --");
    EXPECT_STREQ(ViewerText(page, IDC_VIEWER_TEXT_1), "--");
    Hide(page);
    // Hiding after the refused show leaves alone the 3 saved by the earlier show.
    EXPECT_STREQ(Profile().GetProfileString("DealMenu", "NumberOfCopies", ""), "3") << "the saved count stays";
  }
}

TEST_F(DealMenuTest, StartClickedWhileThePageCouldNotDealIsForgotten) {
  ChooseDeals(4, 1, 2);
  StartMachine().ScriptReplies("STOPCARD", {termsim::Reply::Coded("20 illigal communication with machine")});
  Page_DealMenu& page = OpenPage();
  // Clicked while the show was refused and the page could not deal.
  Click(page, IDC_DEAL_START);
  Hide(page);
  Show(page);  // the machine takes the stop card this time
  Run(500);
  EXPECT_TRUE(Received("SORT").empty()) << "no deal starts without a request made while dealing was possible";
}

// The copies field stays as the last show left it; nothing is saved from it. Only a name
// with nothing under it is no file ("--"): a folder, a FIFO or a device under the name is a
// file that cannot be read, refused with its warning once.
TEST_F(DealMenuTest, MissingOrBadFileShowsNothingToDeal) {
  using Make = std::function<void(const std::string& path)>;
  struct Case {
    const char* name;
    Make make;
    const char* information;
    bool other_kind;  // not a regular file
  };
  const Make nothing = [](const std::string&) {};
  const Case cases[] = {
      {"gone.bri", nothing, "--", false},
      {"short.bri", [](const std::string& p) { test_support::ScratchDir::Write(p, std::string(100, '1')); },
       "Format error in file", false},
      {"folder.bri", [](const std::string& p) { ASSERT_EQ(::mkdir(p.c_str(), 0700), 0); }, "Format error in file", true},
      {"pipe.bri", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "Format error in file", true},
      {"zero.bri", [](const std::string& p) { ASSERT_EQ(::symlink("/dev/zero", p.c_str()), 0); }, "Format error in file",
       true},
  };
  // dealvisible makes the viewer show the hands, so it can be checked for a leftover deal.
  SetParameters({.dealvisible = 1});
  ChooseDeals(2, 1, 1);
  Page_DealMenu& shown = OpenPage();
  // Deal 1 holds codes 1 to 13, all North, in its first 13 positions.
  ASSERT_STREQ(ViewerText(shown, IDC_VIEWER_NORTH_FIRST), "AKQJT98765432");
  // Saved at the hide below. Each bad case then expects this 3 both in the field and in the
  // settings.
  shown.GetDlgItem(IDC_DEAL_COPIES)->SetWindowText("3");
  Hide(shown);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case uses its own name in the scratch folder, so the folder, FIFO and link from earlier
    // cases do not get in the way.
    const std::string path = m_scratch / c.name;
    // An ASSERT inside make returns from the lambda only, so the case's checks below still run.
    c.make(path);
    Profile().WriteProfileString("CardDistribution", "Filename", path.c_str());
    ChooseRange(1, 1);
    // Created per case so that Count sees only this show's warnings.
    test_support::DiagnosticCapture diagnostics;
    Page_DealMenu& page = OpenPage();
    EXPECT_STREQ(Text(page, IDC_DEAL_INFORMATION), c.information);
    // Exactly one warning each for the directory, the FIFO and the link to /dev/zero. There is
    // none for a missing name or for a short regular file.
    EXPECT_EQ(diagnostics.Count('W', path + " is not a regular file\n"), c.other_kind ? 1 : 0);
    EXPECT_FALSE(Enabled(page, IDC_DEAL_START));
    EXPECT_STREQ(Text(page, IDC_DEAL_COPIES), "3");
    EXPECT_STREQ(ViewerText(page, IDC_VIEWER_NORTH_FIRST), "--") << "no deal of the earlier file stays on show";
    m_machine->ClearRecords();
    Run(200);
    EXPECT_TRUE(m_machine->Commands().empty()) << "no timer runs";
    Hide(page);
    EXPECT_STREQ(Profile().GetProfileString("DealMenu", "NumberOfCopies", ""), "3");
  }
}

TEST_F(DealMenuTest, UnknownSortOrderEndsTheShowAtTheCriticalEntry) {
  ChooseDeals(4, 1, 4);
  // Sort order 3 matches none of the three known orders. Tray start is on, so a tray poll, if one
  // ran, would be recorded.
  SetParameters({.sortOrder = 3, .traystart = 1});
  OpenPage();
  EXPECT_EQ(m_log.Criticals(), 1);
  EXPECT_TRUE(m_log.Has('C', "Switch default\n"));
  Run(200);
  EXPECT_TRUE(m_machine->Commands().empty()) << "nothing after the critical entry may reach the machine";
}

}  // namespace
}  // namespace dealmenu_test
