/*
 * Exercises the split page against the simulated terminal. Showing the page sends BUTTONSTART OFF,
 * TRAYSTART OFF and a BARCODE command. Clicking Start sends SPLIT with a count taken from the list
 * box, after which the page's timer polls STAT, and also BUTSTAT or TRAYSTAT when button or tray
 * start is set in the profile. The page moves between kIdle, kSplitting and kAwaitingRemoval. Each
 * state is checked through the Start button's text, which buttons are enabled, the pocket labels,
 * status-bar pane 0, message boxes and log entries. SetUp resets the split unit's state and sets
 * the profile's registry key, so values written through m_profile reach pages created afterwards.
 * RunUntil advances the timer in 10 ms steps until a condition holds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "app/pages/split/page_split.h"
#include "app/resources/resource.h"
#include "mfcctrls/profile/hklm_profile.h"
#include "support/page_test_host.h"
#include "tests/support/split/split_test_support.h"

namespace page_test {
namespace {

using termsim::Reply;

// The four pocket labels in order: pocket n is kPockets[n-1], so pocket 2 is index 1.
constexpr int kPockets[] = {IDC_SPLIT_POCKET_1, IDC_SPLIT_POCKET_2, IDC_SPLIT_POCKET_3, IDC_SPLIT_POCKET_4};

class SplitPageTest : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    ResetSplitUnitStateForTest();
    m_profile.SetRegistryKey("Tavelon");
  }

  // Each call creates a fresh page; the loops below make one per case and hide it at the end of
  // the case.
  Page_Split& NewPage() { return CreatePage<Page_Split>("Split"); }
  termsim::Machine& StartFrozen() {
    termsim::Machine& machine = StartMachine();
    platform::clock::SetRate(0);
    return machine;
  }
  // Runs the page's timer until pred holds; false when it did not within ms.
  static bool RunUntil(const std::function<bool()>& pred, DWORD ms = 3000) {
    // Checks pred before each 10 ms step and once more at the end. With the 3000 ms default that
    // is at most 300 steps, and a pred already true returns true without running.
    for (DWORD done = 0; done < ms && !pred(); done += 10) Run(10);
    return pred();
  }
  static long Count(const std::vector<std::string>& commands, const std::string& command) {
    // Counts exact matches only, so "SPLIT 13" never counts "SPLIT CONTINUE".
    return std::count(commands.begin(), commands.end(), command);
  }
  std::vector<std::string> Boxes() const {
    std::vector<std::string> out;
    // Each shown box becomes "caption: text", the form the expected vectors use.
    for (const auto& box : platform::display::headless::ShownMessageBoxes()) out.push_back(box.caption + ": " + box.text);
    return out;
  }

  // Pane 0 of the bar the pages write to.
  static CString StatusText() {
    CStatusBar* bar = CStatusDialog::GetGlobalStatusBar();
    // Gives "(no bar)" when no global bar exists, so the comparison fails instead of reading
    // through null.
    return bar ? bar->GetPaneText(0) : CString("(no bar)");
  }

  CHklmProfile m_profile;
};

TEST_F(SplitPageTest, SplitStopsForRemovalContinuesAndEnds) {
  termsim::Machine& machine = StartFrozen();
  Page_Split& page = NewPage();
  EXPECT_FALSE(Enabled(page, IDC_SPLIT_CONTINUE));
  for (int id : kPockets) EXPECT_FALSE(Enabled(page, id));
  Show(page);
  // Exactly these three commands on show. Without the CardBarcode setting the barcode command is
  // 7BAR; compare 5BAR when that setting is 1.
  EXPECT_EQ(machine.Commands(), (std::vector<std::string>{"BUTTONSTART OFF", "TRAYSTART OFF", "BARCODE 7BAR"}));

  Click(page, IDC_SPLIT_START);
  // One click sends SPLIT 13 once, the command that list-box selection 0 chooses.
  ASSERT_TRUE(RunUntil([&] { return page.GetState() == Page_Split::kSplitting; }));
  EXPECT_EQ(Count(machine.Commands(), "SPLIT 13"), 1);
  EXPECT_STREQ(Text(page, IDC_SPLIT_START), "Restart split");
  // While splitting, Start reads "Restart split" but is disabled, as Continue is.
  EXPECT_FALSE(Enabled(page, IDC_SPLIT_START));
  EXPECT_FALSE(Enabled(page, IDC_SPLIT_CONTINUE));

  // The machine asks for pocket 2 ("DECK 2") to be emptied.
  ASSERT_TRUE(RunUntil([&] { return page.GetState() == Page_Split::kAwaitingRemoval; }));
  EXPECT_STREQ(Text(page, IDC_SPLIT_POCKET_2), "REMOVE");
  for (int id : {IDC_SPLIT_POCKET_1, IDC_SPLIT_POCKET_3, IDC_SPLIT_POCKET_4}) EXPECT_STREQ(Text(page, id), "");
  EXPECT_STREQ(StatusText(), "Remove cards");
  // At the removal prompt both buttons are enabled and Continue holds the focus.
  EXPECT_TRUE(Enabled(page, IDC_SPLIT_START));
  EXPECT_TRUE(Enabled(page, IDC_SPLIT_CONTINUE));
  EXPECT_EQ(CWnd::GetFocus(), page.GetDlgItem(IDC_SPLIT_CONTINUE));
  EXPECT_TRUE(m_log.Has('I', "Pocket 2\n")) << m_log.Dump();
  // Half a second at the prompt sends no SPLIT CONTINUE: continuing waits for the click.
  Run(500);
  EXPECT_EQ(Count(machine.Commands(), "SPLIT CONTINUE"), 0);

  Click(page, IDC_SPLIT_CONTINUE);
  ASSERT_TRUE(RunUntil([&] { return page.GetState() == Page_Split::kSplitting; }));
  EXPECT_EQ(Count(machine.Commands(), "SPLIT CONTINUE"), 1);
  EXPECT_STREQ(Text(page, IDC_SPLIT_POCKET_2), "");

  // When the split ends, all four pockets read REMOVE, Start is back to "Start split", and a
  // single Congratulations box is shown.
  ASSERT_TRUE(RunUntil([&] { return page.GetState() == Page_Split::kIdle; }));
  EXPECT_STREQ(StatusText(), "Done splitting");
  for (int id : kPockets) EXPECT_STREQ(Text(page, id), "REMOVE");
  EXPECT_STREQ(Text(page, IDC_SPLIT_START), "Start split");
  EXPECT_TRUE(Enabled(page, IDC_SPLIT_START));
  EXPECT_FALSE(Enabled(page, IDC_SPLIT_CONTINUE));
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Congratulations: Done splitting"}));
}

TEST_F(SplitPageTest, WhileSplittingStatIsAskedAtMostEveryHundredMilliseconds) {
  termsim::Machine& machine = StartFrozen();
  std::mutex lock;
  std::vector<std::uint64_t> asked;
  // Every STAT answer is "01 busy", so the split never ends and the page keeps polling for the
  // whole 3000 ms.
  machine.OnCommand("STAT", [&](const std::string&) {
    std::lock_guard<std::mutex> hold(lock);
    asked.push_back(platform::clock::NowMs());
    return Reply::Coded("01 busy");
  });
  Page_Split& page = NewPage();
  Show(page);
  Click(page, IDC_SPLIT_START);
  Run(3000);
  EXPECT_EQ(page.GetState(), Page_Split::kSplitting);
  EXPECT_STREQ(StatusText(), "busy");
  // Busy is what a split says while it runs: no warning.
  EXPECT_TRUE(m_log.Messages('W').empty()) << m_log.Dump();
  std::lock_guard<std::mutex> hold(lock);
  ASSERT_GE(asked.size(), 10u);
  // Measured where the machine receives them, after a send that itself takes a little
  // time, so single gaps may look shorter; over many the pace must hold.
  const std::uint64_t span = asked.back() - asked.front();
  // For example, 31 queries over 3000 ms average 100 ms and pass; the 90 ms floor leaves room for
  // send time.
  EXPECT_GE(span / (asked.size() - 1), 90u) << asked.size() << " queries in " << span << " ms";
}

TEST_F(SplitPageTest, SplitCommandAcceptedOnCodeZeroOrBareSuccessOnly) {
  struct Case {
    const char* name;
    Reply reply;
    const char* refusal;  // the warning entry; null when the split is accepted
  };
  const char* const kNoReply = "Command SPLIT 13 failed: no reply (90 internal USB error)\n";
  const char* const kNoCode = "Command SPLIT 13 failed: the machine answered \"\", which has no reply code\n";
  // Only a coded 00 or a bare status 0 is accepted. Any refusal leaves the page idle with one
  // "Error sending split command" box and Start reading "Start split".
  const Case cases[] = {
      {"coded OK", Reply::Coded("00 OK"), nullptr},
      {"bare success status", Reply::Bare(0), nullptr},
      {"refused status", Reply::Bare(20, "no"), "Command SPLIT 13 failed: the machine answered with status 20 \"no\"\n"},
      {"machine error", Reply::Coded("20 illigal communication with machine"),
       "Command SPLIT 13 failed: the machine answered \"20 illigal communication with machine\"\n"},
      {"no reply", Reply::Silent(), kNoReply},
      // Data that reads as no text at all is no bare status.
      {"data starting with NUL", Reply::Coded(std::string("\0" "00 OK", 6)),
       "Command SPLIT 13 failed: the machine answered \"\\x0000 OK\", which has no reply code\n"},
      {"data of 0 bytes", Reply::Coded(""), kNoCode},
  };
  termsim::Machine& machine = StartFrozen();
  // STAT always answers busy, so an accepted split is still kSplitting after 2500 ms.
  machine.OnCommand("STAT", [](const std::string&) { return Reply::Coded("01 busy"); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool accepted = c.refusal == nullptr;
    // Boxes from the previous case are cleared so each case sees only its own.
    platform::display::headless::ClearMessageBoxes();
    machine.ScriptReplies("SPLIT", {c.reply});
    Page_Split& page = NewPage();
    Show(page);
    m_log.Reset();
    Click(page, IDC_SPLIT_START);
    Run(2500);
    EXPECT_EQ(page.GetState(), accepted ? Page_Split::kSplitting : Page_Split::kIdle);
    EXPECT_EQ(Boxes(), accepted ? std::vector<std::string>{}
                                : std::vector<std::string>{"Tavelon: Error sending split command"});
    EXPECT_STREQ(Text(page, IDC_SPLIT_START), accepted ? "Restart split" : "Start split");
    if (accepted) {
      EXPECT_TRUE(m_log.Messages('W').empty()) << m_log.Dump();
    } else {
      EXPECT_TRUE(m_log.Has('W', c.refusal)) << m_log.Dump();
    }
    Hide(page);
  }
}

TEST_F(SplitPageTest, RefusedContinueOrRestartLeavesThePageShowingIdle) {
  struct Case {
    int button;
    const char* command;
    const char* box;
  };
  const Case cases[] = {
      {IDC_SPLIT_CONTINUE, "SPLIT CONTINUE", "Tavelon: Error sending split continue command"},
      {IDC_SPLIT_START, "SPLIT 13", "Tavelon: Error sending split command"},
  };
  // With buttonstart set the page polls the machine's button, which the end of each case relies
  // on.
  m_profile.WriteProfileInt("Parameters", "buttonstart", 1);
  termsim::Machine& machine = StartFrozen();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    platform::display::headless::ClearMessageBoxes();
    Page_Split& page = NewPage();
    Show(page);
    Click(page, IDC_SPLIT_START);
    ASSERT_TRUE(RunUntil([&] { return page.GetState() == Page_Split::kAwaitingRemoval; }));
    ASSERT_STREQ(Text(page, IDC_SPLIT_POCKET_2), "REMOVE");

    // The next SPLIT-prefixed command, whichever button sends it, is refused with code 20.
    machine.ScriptReplies("SPLIT", {Reply::Coded("20 Illegal command")});
    m_log.Reset();
    machine.ClearRecords();
    Click(page, c.button);
    // Waits for the error box, the visible outcome of the refusal, before checking state.
    ASSERT_TRUE(RunUntil([&] { return !Boxes().empty(); }));
    EXPECT_EQ(Boxes(), std::vector<std::string>{c.box});
    EXPECT_EQ(Count(machine.Commands(), c.command), 1);
    EXPECT_TRUE(m_log.Has('W', std::string("Command ") + c.command +
                                   " failed: the machine answered \"20 Illegal command\"\n"))
        << m_log.Dump();
    // Idle, and it looks it: nothing offers to continue what the machine is not doing.
    EXPECT_EQ(page.GetState(), Page_Split::kIdle);
    EXPECT_FALSE(Enabled(page, IDC_SPLIT_CONTINUE));
    EXPECT_TRUE(Enabled(page, IDC_SPLIT_START));
    EXPECT_STREQ(Text(page, IDC_SPLIT_START), "Start split");
    for (int id : kPockets) EXPECT_STREQ(Text(page, id), "") << id;
    // The status pane shows the page's words for code 20, not the reply text: "20 Illegal command"
    // becomes "illigal communication with machine".
    EXPECT_STREQ(StatusText(), "illigal communication with machine");

    // Continue is disabled, so this click sends nothing new. The count stays at the one refused
    // send in the Continue case and at zero in the Start case.
    Click(page, IDC_SPLIT_CONTINUE);
    Run(200);
    EXPECT_EQ(Count(machine.Commands(), "SPLIT CONTINUE"), c.button == IDC_SPLIT_CONTINUE ? 1 : 0);
    // The machine's button starts a new split, as the page now offers.
    machine.PressButton();
    ASSERT_TRUE(RunUntil([&] { return page.GetState() == Page_Split::kSplitting; }));
    // In the Start case the refused SPLIT 13 plus the button's one make two; in the Continue case
    // only the button's counts.
    EXPECT_EQ(Count(machine.Commands(), "SPLIT 13"), c.button == IDC_SPLIT_START ? 2 : 1);
    EXPECT_TRUE(m_log.Has('I', "Starting split due to button\n")) << m_log.Dump();
    Hide(page);
  }
}

TEST_F(SplitPageTest, FailedStatEndsTheSplitWithTheCodeWordsAndABox) {
  termsim::Machine& machine = StartFrozen();
  // The first STAT says busy and keeps the split running; the second, code 25, ends it.
  machine.ScriptReplies("STAT", {Reply::Coded("01 busy"), Reply::Coded("25 paper in the roller")});
  Page_Split& page = NewPage();
  Show(page);
  Click(page, IDC_SPLIT_START);
  ASSERT_TRUE(RunUntil([&] { return page.GetState() == Page_Split::kSplitting; }));
  ASSERT_TRUE(RunUntil([&] { return page.GetState() == Page_Split::kIdle; }));
  // Code 25 shows as "jam" in the status pane, not the reply's own words.
  EXPECT_STREQ(StatusText(), "jam");
  EXPECT_STREQ(Text(page, IDC_SPLIT_START), "Start split");
  EXPECT_TRUE(Enabled(page, IDC_SPLIT_START));
  EXPECT_FALSE(Enabled(page, IDC_SPLIT_CONTINUE));
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Tavelon: split failed"}));
  // Only the failing STAT is logged; the busy reply adds no warning.
  EXPECT_EQ(m_log.Messages('W'),
            std::vector<std::string>{"Command STAT failed: the machine answered \"25 paper in the roller\"\n"});
}

TEST_F(SplitPageTest, TicksWhileTheFailureBoxIsOpenReturnAtOnce) {
  m_profile.WriteProfileInt("Parameters", "buttonstart", 1);
  termsim::Machine& machine = StartFrozen();
  std::mutex lock;
  std::uint64_t failedAt = 0;
  std::vector<std::uint64_t> buttonPolls;
  machine.OnCommand("STAT", [&](const std::string&) {
    std::lock_guard<std::mutex> hold(lock);
    failedAt = platform::clock::NowMs();
    return Reply::Coded("25 jam");
  });
  machine.OnCommand("BUTSTAT", [&](const std::string&) {
    std::lock_guard<std::mutex> hold(lock);
    buttonPolls.push_back(platform::clock::NowMs());
    return Reply::Coded("41 NO");
  });
  // Boxes are answered IDOK after 500 ms. BUTSTAT polls must stop while the failure box is open
  // and resume once it closes.
  platform::display::headless::AnswerMessageBox(IDOK, 500);
  Page_Split& page = NewPage();
  Show(page);
  Click(page, IDC_SPLIT_START);
  ASSERT_TRUE(RunUntil([&] { return !Boxes().empty(); }));
  Run(200);
  EXPECT_EQ(page.GetState(), Page_Split::kIdle);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Tavelon: split failed"}));
  std::lock_guard<std::mutex> hold(lock);
  ASSERT_NE(failedAt, 0u);
  // Polls strictly after the failing STAT and before its box closes, 500 ms later, count as
  // during.
  const auto during = std::count_if(buttonPolls.begin(), buttonPolls.end(),
                                    [&](std::uint64_t t) { return t > failedAt && t < failedAt + 500; });
  const auto after = std::count_if(buttonPolls.begin(), buttonPolls.end(), [&](std::uint64_t t) { return t >= failedAt + 500; });
  EXPECT_EQ(during, 0);
  EXPECT_GT(after, 0);
}

TEST_F(SplitPageTest, TrayStartsOnlyAfterFiveEmptyPollsAndContinuesTheSameWay) {
  m_profile.WriteProfileInt("Parameters", "traystart", 1);
  termsim::Machine& machine = StartFrozen();
  const Reply full = Reply::Coded("40 YES");
  const Reply empty = Reply::Coded("41 NO");
  // A deck already there, then four empty polls: not enough; then five.
  machine.ScriptReplies("TRAYSTAT", {full, full, full, empty, empty, empty, empty, full, empty, empty, empty, empty,
                                     empty, full});
  Page_Split& page = NewPage();
  Show(page);
  // Trace of the script: three full polls show a deck already present, four empties are too few,
  // and the full poll after them restarts the wait. Five empties and then a full start the split,
  // which makes 14 TRAYSTAT polls before SPLIT 13, the last one right before it.
  ASSERT_TRUE(RunUntil([&] { return Count(machine.Commands(), "SPLIT 13") == 1; }));
  std::vector<std::string> commands = machine.Commands();
  auto split = std::find(commands.begin(), commands.end(), "SPLIT 13");
  EXPECT_EQ(std::count(commands.begin(), split, "TRAYSTAT"), 14);
  EXPECT_EQ(*(split - 1), "TRAYSTAT");
  EXPECT_TRUE(m_log.Has('I', "Starting split due to tray\n")) << m_log.Dump();

  // The deck stays in the tray at the removal prompt: no continue until it went and came back.
  machine.SetDeckInTray(true);
  ASSERT_TRUE(RunUntil([&] { return page.GetState() == Page_Split::kAwaitingRemoval; }));
  Run(500);
  EXPECT_EQ(Count(machine.Commands(), "SPLIT CONTINUE"), 0);
  // The deck leaves and comes back; only that round trip brings the single SPLIT CONTINUE.
  machine.SetDeckInTray(false);
  Run(200);
  machine.SetDeckInTray(true);
  ASSERT_TRUE(RunUntil([&] { return Count(machine.Commands(), "SPLIT CONTINUE") == 1; }));
  EXPECT_TRUE(m_log.Has('I', "Continuing split due to tray\n")) << m_log.Dump();
}

TEST_F(SplitPageTest, MachineButtonStartsASplit) {
  m_profile.WriteProfileInt("Parameters", "buttonstart", 1);
  termsim::Machine& machine = StartFrozen();
  Page_Split& page = NewPage();
  Show(page);
  // Without a press, 200 ms of polling sends BUTSTAT more than three times and no SPLIT.
  Run(200);
  EXPECT_EQ(Count(machine.Commands(), "SPLIT 13"), 0);
  EXPECT_GT(Count(machine.Commands(), "BUTSTAT"), 3);
  machine.PressButton();
  ASSERT_TRUE(RunUntil([&] { return Count(machine.Commands(), "SPLIT 13") == 1; }));
  EXPECT_TRUE(m_log.Has('I', "Starting split due to button\n")) << m_log.Dump();
}

TEST_F(SplitPageTest, SplitCountIsReadAndStoredAndChoosesTheCommand) {
  struct Case {
    DWORD stored;
    int selected;
    const char* command;
  };
  termsim::Machine& machine = StartFrozen();
  machine.OnCommand("STAT", [](const std::string&) { return Reply::Coded("01 busy"); });
  // Stored 7 selects entry 0, as stored 0 does, and sends SPLIT 13; stored 1 selects entry 1 and
  // sends SPLIT 26.
  for (const Case& c : {Case{7, 0, "SPLIT 13"}, Case{1, 1, "SPLIT 26"}, Case{0, 0, "SPLIT 13"}}) {
    SCOPED_TRACE(c.stored);
    m_profile.WriteProfileInt("Split", "SplitCount", static_cast<int>(c.stored));
    Page_Split& page = NewPage();
    Show(page);
    auto* list = static_cast<CListBox*>(page.GetDlgItem(IDC_SPLIT_COUNT));
    EXPECT_EQ(list->GetCurSel(), c.selected);
    machine.ClearRecords();
    Click(page, IDC_SPLIT_START);
    Run(100);
    EXPECT_EQ(Count(machine.Commands(), c.command), 1);
    Hide(page);
    // After Hide the stored value equals the selection, so stored 7 reads back as 0.
    EXPECT_EQ(m_profile.GetProfileInt("Split", "SplitCount", 99), static_cast<UINT>(c.selected));
  }
}

TEST_F(SplitPageTest, WithoutTheBarcodeSettingThePageStaysInertAndForgetsClicks) {
  // CardBarcode 1 makes the show send BARCODE 5BAR instead of 7BAR.
  m_profile.WriteProfileInt("Parameters", "CardBarcode", 1);
  termsim::Machine& machine = StartFrozen();
  // One scripted refusal, so only the first show's BARCODE is refused and later shows are answered
  // normally.
  machine.ScriptReplies("BARCODE", {termsim::IllegalCommand()});
  Page_Split& page = NewPage();
  Show(page);
  // Inert: neither button offers what the page would not do.
  EXPECT_FALSE(Enabled(page, IDC_SPLIT_START));
  EXPECT_FALSE(Enabled(page, IDC_SPLIT_CONTINUE));
  Click(page, IDC_SPLIT_START);
  Run(300);
  EXPECT_EQ(machine.Commands(), (std::vector<std::string>{"BUTTONSTART OFF", "TRAYSTART OFF", "BARCODE 5BAR"}));
  // The refused barcode is only logged: no box is shown, and the Start click is ignored.
  EXPECT_TRUE(platform::display::headless::ShownMessageBoxes().empty());
  EXPECT_TRUE(
      m_log.Has('W', "Command BARCODE 5BAR failed: the machine answered \"20 illigal communication with machine\"\n"))
      << m_log.Dump();

  // Shown again with the machine agreeing, nothing starts until the operator asks.
  Hide(page);
  Show(page);
  EXPECT_TRUE(Enabled(page, IDC_SPLIT_START));
  EXPECT_FALSE(Enabled(page, IDC_SPLIT_CONTINUE));
  Run(300);
  EXPECT_EQ(Count(machine.Commands(), "SPLIT 13"), 0);

  // A click the page had no tick to serve before it was hidden is forgotten as well.
  Click(page, IDC_SPLIT_START);
  Hide(page);
  Show(page);
  Run(300);
  EXPECT_EQ(Count(machine.Commands(), "SPLIT 13"), 0);
  EXPECT_EQ(page.GetState(), Page_Split::kIdle);

  Click(page, IDC_SPLIT_START);
  // Clicked while shown, with no hide before the page's timer runs, Start does send SPLIT 13.
  ASSERT_TRUE(RunUntil([&] { return Count(machine.Commands(), "SPLIT 13") == 1; }));
}

}  // namespace
}  // namespace page_test
