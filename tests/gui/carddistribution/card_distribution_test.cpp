// The card-distribution page: a deal file chosen or remembered, the range fitted to the
// file when loaded, typed ranges checked against the whole file, browsing within the
// range, and what a hide stores. A file that cannot be read is an ordinary failure.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "app/resources/resource.h"
#include "card_distribution_fixture.h"
#include "support/diagnostic_capture.h"

namespace card_distribution_test {
namespace {

namespace headless = platform::display::headless;
// The background of a range field that holds an accepted value.
constexpr COLORREF kWhite = RGB(255, 255, 255);
// The background of a range field whose value was refused.
constexpr COLORREF kLightRed = RGB(255, 192, 192);

TEST_F(CardDistributionTest, AFileChosenInTheDialogIsLoadedWhole) {
  const std::string file = m_scratch / "three.bri";
  WriteBriFile(file, 3);
  Show(*m_page);
  char before[4096] = {};
  // The working directory is recorded before the dialog so the test can show that choosing a file
  // does not change it.
  ASSERT_NE(::getcwd(before, sizeof(before)), nullptr);

  headless::AnswerFileDialog(file);
  Click(*m_page, IDC_CARDS_LOAD_FILE);
  EXPECT_STREQ(Text(*m_page, IDC_CARDS_FILE_NAME), file.c_str());
  EXPECT_STREQ(Text(*m_page, IDC_CARDS_FILE_INFO), "File contains 3 deals");
  EXPECT_TRUE(Enabled(*m_page, IDC_CARDS_NUMBER_OF_DEALS));
  EXPECT_TRUE(Enabled(*m_page, IDC_CARDS_START_DEAL));
  EXPECT_STREQ(Text(*m_page, IDC_CARDS_START_DEAL), "1");
  EXPECT_STREQ(Text(*m_page, IDC_CARDS_NUMBER_OF_DEALS), "3");
  EXPECT_EQ(ViewerTexts(), "Deal # 1|of 3|(1-3)|");
  EXPECT_EQ(ViewerNorthSpades(), NorthSpadesOf(1));
  EXPECT_EQ(Boxes(), "");
  char after[4096] = {};
  ASSERT_NE(::getcwd(after, sizeof(after)), nullptr);
  EXPECT_STREQ(after, before);

  // Answering with no path acts as Cancel in the file dialog.
  headless::AnswerFileDialog(std::nullopt);
  Click(*m_page, IDC_CARDS_LOAD_FILE);
  EXPECT_STREQ(Text(*m_page, IDC_CARDS_FILE_NAME), file.c_str()) << "Cancel keeps the loaded file";
  EXPECT_STREQ(Text(*m_page, IDC_CARDS_FILE_INFO), "File contains 3 deals");
}

// Each case is checked against a 24-deal file and gives a range to remember. The page should keep
// that range only when start..start+number-1 lies inside 1..24 and otherwise show 1|24.
TEST_F(CardDistributionTest, ARememberedRangeStaysOnlyWhenAllOfItFitsTheFile) {
  const std::string file = m_scratch / "boards.bri";
  WriteBriFile(file, 24);
  struct Case {
    int start, number;
    const char* fields;  // start|number
    const char* texts;
    int shown;
  };
  // Some cases traced: 5/10 ends at 14 and 15/10 ends exactly at 24, so both are kept. 20/10 would
  // end at 29 and 3/25 asks for more deals than the file holds, so both fall back to the whole
  // file, as do -1/-1 and a start of 0. The North spade line always shows the range's first deal.
  const Case cases[] = {
      {5, 10, "5|10", "Deal # 1|of 10|(5-14)|", 5},   {20, 10, "1|24", "Deal # 1|of 24|(1-24)|", 1},
      {15, 10, "15|10", "Deal # 1|of 10|(15-24)|", 15}, {-1, -1, "1|24", "Deal # 1|of 24|(1-24)|", 1},
      {0, 5, "1|24", "Deal # 1|of 24|(1-24)|", 1},    {3, 25, "1|24", "Deal # 1|of 24|(1-24)|", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + "/" + std::to_string(c.number));
    Remember(file, c.start, c.number);
    Show(*m_page);
    EXPECT_EQ(std::string(Text(*m_page, IDC_CARDS_START_DEAL)) + "|" + std::string(Text(*m_page, IDC_CARDS_NUMBER_OF_DEALS)),
              c.fields);
    EXPECT_EQ(ViewerTexts(), c.texts);
    EXPECT_EQ(ViewerNorthSpades(), NorthSpadesOf(c.shown));
    EXPECT_EQ(Boxes(), "") << "a range that does not fit is replaced without a message";
    // Hiding between cases lets the next Show load the newly remembered settings.
    Hide(*m_page);
  }
}

// A good file is loaded first for each case, so that a failed load can be seen to clear the
// previous deals and not just leave them in place.
TEST_F(CardDistributionTest, AFileThatCannotBeReadIsAnOrdinaryFailure) {
  const std::string good = m_scratch / "good.bri";
  WriteBriFile(good, 4);
  std::filesystem::create_directory(m_scratch / "folder.bri");
  // One record of '9's holds the code 99 in every position, so it is the right size but its
  // content is invalid.
  test_support::ScratchDir::Write(m_scratch / "bad.bri", std::string(128, '9'));
  // One byte short of a single 128-byte record.
  test_support::ScratchDir::Write(m_scratch / "short.bri", std::string(127, ' '));
  ASSERT_EQ(::mkfifo((m_scratch / "pipe.bri").c_str(), 0600), 0);
  ASSERT_EQ(::symlink("/dev/zero", (m_scratch / "zero.bri").c_str()), 0);
  // deleted.bri and notes.txt are never written, so both paths are absent. The pipe, the folder
  // and the link to an endless device are the kinds that are not regular files.
  const std::string files[] = {m_scratch / "deleted.bri", m_scratch / "folder.bri", m_scratch / "bad.bri",
                               m_scratch / "short.bri",   m_scratch / "notes.txt",  m_scratch / "pipe.bri",
                               m_scratch / "zero.bri"};
  // Not regular files: each is refused with its warning, once, and a device is not read.
  const std::set<std::string> other_kinds = {m_scratch / "folder.bri", m_scratch / "pipe.bri", m_scratch / "zero.bri"};
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    Remember(good, 1, 4);
    Show(*m_page);
    ASSERT_EQ(ViewerNorthSpades(), NorthSpadesOf(1));
    Hide(*m_page);
    headless::ClearMessageBoxes();

    Remember(file, 1, 4);
    test_support::DiagnosticCapture diagnostics;
    Show(*m_page);
    // count gives 1 for the three kinds that are not regular files and 0 for the rest. The first
    // must warn exactly once and the others never.
    EXPECT_EQ(diagnostics.Count('W', file + " is not a regular file\n"), static_cast<int>(other_kinds.count(file)));
    EXPECT_EQ(Boxes(), "Could not load data from file");
    EXPECT_EQ(headless::ShownMessageBoxes()[0].caption, "Error");
    EXPECT_STREQ(Text(*m_page, IDC_CARDS_FILE_NAME), "");
    EXPECT_STREQ(Text(*m_page, IDC_CARDS_FILE_INFO), "Format error in file");
    EXPECT_FALSE(Enabled(*m_page, IDC_CARDS_NUMBER_OF_DEALS));
    EXPECT_FALSE(Enabled(*m_page, IDC_CARDS_START_DEAL));
    EXPECT_EQ(ViewerNorthSpades(), "--") << "the previous file's deals are gone";
    EXPECT_EQ(m_log.Criticals(), 0);
    Hide(*m_page);
    // After a failed load, hiding stores an empty file name, so the next session does not retry
    // the file.
    EXPECT_EQ(StoredFilename(), "");
    headless::ClearMessageBoxes();
  }
}

// The file holds 24 deals and the remembered range is 5..14. Every typed value is checked against
// the whole file, not against the earlier range.
TEST_F(CardDistributionTest, TypedNumbersAreCheckedAgainstTheWholeFile) {
  ShowRemembered(24, 5, 10);
  headless::ClearMessageBoxes();

  // 30 is more deals than the file holds, wherever the range starts.
  TypeInto(IDC_CARDS_NUMBER_OF_DEALS, "30");
  EXPECT_EQ(Boxes(), "More deals specified than found in file");
  EXPECT_EQ(FieldColour(IDC_CARDS_NUMBER_OF_DEALS), kLightRed);
  EXPECT_TRUE(m_log.Has('W', "More deals specified than found in file\n"));
  headless::ClearMessageBoxes();
  TypeInto(IDC_CARDS_NUMBER_OF_DEALS, "20");
  EXPECT_EQ(Boxes(), "") << "5 to 24 fits";
  EXPECT_EQ(FieldColour(IDC_CARDS_NUMBER_OF_DEALS), kWhite);
  EXPECT_EQ(ViewerTexts(), "Deal # 1|of 20|(5-24)|");

  // Typing "21" first passes "2", giving 5..6, which is accepted and shown. "21" would then end at
  // 25 and is refused.
  TypeInto(IDC_CARDS_NUMBER_OF_DEALS, "21");
  EXPECT_EQ(Boxes(), "Deal start is too big ") << "5 to 25 ends beyond the file";
  EXPECT_EQ(FieldColour(IDC_CARDS_NUMBER_OF_DEALS), kLightRed);
  EXPECT_EQ(ViewerTexts(), "Deal # 1|of 2|(5-6)|") << "the last range accepted while typing stays shown";
  headless::ClearMessageBoxes();

  TypeInto(IDC_CARDS_NUMBER_OF_DEALS, "10");
  // The number is already 10. Typing "16" first passes "1" (1..10), then "16" would end at 25,
  // beyond 24.
  TypeInto(IDC_CARDS_START_DEAL, "16");
  EXPECT_EQ(Boxes(), "Deal start is too big ");
  EXPECT_EQ(FieldColour(IDC_CARDS_START_DEAL), kLightRed);
  headless::ClearMessageBoxes();
  TypeInto(IDC_CARDS_START_DEAL, "15");
  EXPECT_EQ(Boxes(), "");
  EXPECT_EQ(ViewerTexts(), "Deal # 1|of 10|(15-24)|");
  EXPECT_EQ(ViewerNorthSpades(), NorthSpadesOf(15));

  // A start of 0 is not a valid position, so the viewer is emptied without a box.
  TypeInto(IDC_CARDS_START_DEAL, "0");
  EXPECT_EQ(Boxes(), "") << "a zero is not reported";
  EXPECT_EQ(ViewerTexts(), "--|--|--|");
  EXPECT_EQ(ViewerNorthSpades(), "--");
}

TEST_F(CardDistributionTest, ClearingTheNumberFieldRaisesNoBox) {
  ShowRemembered(24, 5, 10);
  headless::ClearMessageBoxes();
  // A backspace on the fully selected text deletes it and leaves the field empty.
  TypeInto(IDC_CARDS_NUMBER_OF_DEALS, "\b");
  EXPECT_STREQ(Text(*m_page, IDC_CARDS_NUMBER_OF_DEALS), "");
  EXPECT_EQ(Boxes(), "") << "no number (-1) is below the file's size, compared signed";
  EXPECT_EQ(ViewerTexts(), "--|--|--|");
}

TEST_F(CardDistributionTest, BrowsingStaysWithinTheRange) {
  // Three deals from deal 5, so the viewer browses positions 1..3, which stand for deals 5..7.
  ShowRemembered(24, 5, 3);
  CWnd* spin = m_page->Viewer().GetDlgItem(IDC_VIEWER_SPIN);
  ASSERT_NE(spin, nullptr);
  auto click = [&](bool right) {
    CRect r;
    spin->GetWindowRect(&r);
    headless::Click(POINT{right ? r.right - 3 : r.left + 3, r.top + r.Height() / 2});
    Pump();
  };
  struct Step {
    bool right;
    int current;
  };
  // The first left click at position 1 stays at 1. Two right clicks reach 3, a third right click
  // stays at 3, and the left clicks walk back down and stop at 1.
  const Step steps[] = {{false, 1}, {true, 2}, {true, 3}, {true, 3}, {false, 2}, {false, 1}, {false, 1}};
  for (const Step& s : steps) {
    click(s.right);
    EXPECT_EQ(ViewerTexts(), "Deal # " + std::to_string(s.current) + "|of 3|(5-7)|");
    EXPECT_EQ(ViewerNorthSpades(), NorthSpadesOf(5 + s.current - 1));
  }
  EXPECT_TRUE(m_log.Has('D', "Page 2 Spin right\n"));
  EXPECT_TRUE(m_log.Has('D', "Page 2 Spin left\n"));
}

TEST_F(CardDistributionTest, HideStoresTheFieldsAsNumbersOrMinusOne) {
  const std::string file = ShowRemembered(24, 5, 10);
  // The leading zero is parsed away, so the stored value is 8 and no warning is logged for the
  // deal count.
  m_page->GetDlgItem(IDC_CARDS_NUMBER_OF_DEALS)->SetWindowText("08");
  m_page->GetDlgItem(IDC_CARDS_START_DEAL)->SetWindowText("");
  Hide(*m_page);
  EXPECT_EQ(StoredFilename(), file);
  EXPECT_EQ(StoredInt("NumberOfDeal"), 8);
  // An empty field is stored as -1 and logs a warning for the start field only.
  EXPECT_EQ(StoredInt("StartDeal"), -1);
  EXPECT_TRUE(m_log.Has('W', " Illigal number in startdeals\n"));
  EXPECT_FALSE(m_log.Has('W', " Illigal number in deals\n"));

  Show(*m_page);
  // -1 is not a valid start, so the next Show fits the range to the whole 24-deal file.
  EXPECT_STREQ(Text(*m_page, IDC_CARDS_START_DEAL), "1") << "a stored -1 start is replaced by the whole file";
  EXPECT_STREQ(Text(*m_page, IDC_CARDS_NUMBER_OF_DEALS), "24");
}

TEST_F(CardDistributionTest, NoRememberedFileLeavesTheViewerEmpty) {
  Show(*m_page);
  // Nothing is remembered in the fixture's fresh profile, so the load on show fails quietly: a
  // warning is logged but no box is shown.
  EXPECT_TRUE(m_log.Has('W', "Recent load problem\n"));
  EXPECT_STREQ(Text(*m_page, IDC_CARDS_FILE_NAME), "");
  EXPECT_EQ(ViewerTexts(), "--|--|--|");
  EXPECT_EQ(ViewerNorthSpades(), "--");
  EXPECT_EQ(Boxes(), "");
}

TEST_F(CardDistributionTest, DealsStayHiddenUnlessTheParametersSayVisible) {
  // Overrides the 1 written in SetUp before the page is shown. The counters stay visible while the
  // cards are hidden.
  m_profile.WriteProfileInt("Parameters", "dealvisible", 0);
  ShowRemembered(2, 1, 2);
  EXPECT_EQ(ViewerTexts(), "Deal # 1|of 2|(1-2)|");
  EXPECT_EQ(ViewerNorthSpades(), "--");
}

}  // namespace
}  // namespace card_distribution_test
