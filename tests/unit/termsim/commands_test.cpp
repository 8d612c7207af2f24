// The dealing machine's default replies, and how a test replaces them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tools/termsim/lib/dealing_commands.h"

namespace termsim {
namespace {

// A reply as one line: the text of a coded reply, or "status N text".
std::string Say(const Reply& r) {
  switch (r.form) {
    case Reply::Form::Text: return r.text;
    case Reply::Form::Status: return "status " + std::to_string(r.status) + (r.status_text.empty() ? "" : " " + r.status_text);
    case Reply::Form::Silent: break;
  }
  return "silent";
}

// A valid deal of 52 characters: 13 cards for each of the pockets 1 to 4, in pocket order.
const std::string kDeal = std::string(13, '1') + std::string(13, '2') + std::string(13, '3') + std::string(13, '4');

struct Dealer {
  // The dealing commands are registered on the table with this fixture's own state and file store,
  // so a test can set fields in state or files before dispatching and read them back afterwards.
  Dealer() { AddDealingCommands(table, state, files); }
  // Sends each command in turn and checks its reply.
  void Expect(const std::vector<std::pair<std::string, std::string>>& steps) {
    // The command is streamed into the failure message, so a mismatch names the step that failed.
    for (const auto& [command, reply] : steps) EXPECT_EQ(Say(table.Dispatch(command)), reply) << command;
  }
  CommandTable table;
  DealerState state;
  FileStore files;
};

// With no deck in the tray and no button pressed, TRAYSTAT and BUTSTAT both answer 41 NO. A bad
// argument, an argument on STAT, an unknown command and an empty line all get the same code 20
// reply.
TEST(TermsimCommands, PageCommands) {
  Dealer d;
  d.Expect({
      {"BUTTONSTART OFF", "00 OK"},
      {"TRAYSTART OFF", "00 OK"},
      {"STOPCARD ON", "00 OK"},
      {"STOPCARD MAYBE", "20 illigal communication with machine"},
      {"BARCODE 5BAR", "00 OK"},
      {"BARCODE 6BAR", "20 illigal communication with machine"},
      {"TRAYSTAT", "41 NO"},
      {"BUTSTAT", "41 NO"},
      {"STAT", "00 Ready"},
      {"STAT NOW", "20 illigal communication with machine"},
      {"FEEDFEEDER", "00 OK"},
      {"EXERCISE ON", "00 OK"},
      {"EXERCISE OFF", "00 OK"},
      {"FIRMWARE", "00 1.30 08.09.01.10:00.00"},
      {"SERVICEINFO", "00 12345,1200,87,0,0,0"},
      {"TERMINFO", "20 illigal communication with machine"},
      {"", "20 illigal communication with machine"},
  });
  // The settings hold the last accepted value of each switch. BARCODE stays 5BAR because the
  // refused 6BAR never overwrites it, and EXERCISE ends OFF because OFF came after ON.
  EXPECT_EQ(d.state.settings["STOPCARD"], "ON");
  EXPECT_EQ(d.state.settings["BARCODE"], "5BAR");
  EXPECT_EQ(d.state.settings["EXERCISE"], "OFF");
}

TEST(TermsimCommands, SortIsBusyThenDoneAndCounted) {
  Dealer d;
  // By default one sort is polled busy twice, then reports done once, then the machine is Ready
  // again. The second and third SERVICEINFO fields each go up by one, from 1200 to 1201 and from
  // 87 to 88.
  d.Expect({{"SORT " + kDeal, "00 OK"},
            {"STAT", "01 busy"},
            {"STAT", "01 busy"},
            {"STAT", "00 done"},
            {"STAT", "00 Ready"},
            {"SERVICEINFO", "00 12345,1201,88,0,0,0"}});
  EXPECT_EQ(d.state.pockets, kDeal);

  // An injected sort error replaces the done report. With no busy polls it is the very first STAT
  // reply after SORT. It is used once: the next sort finishes with done.
  d.state.next_sort_error = "14 S10 already read in pocket 2";
  d.state.sort_busy_polls = 0;
  d.Expect({{"SORT " + kDeal, "00 OK"}, {"STAT", "14 S10 already read in pocket 2"}, {"SORT " + kDeal, "00 OK"}, {"STAT", "00 done"}});
}

TEST(TermsimCommands, PocketStringNeeds13CardsInEachPocket) {
  // Changing index 13, the first '2', into '1' gives 14 ones and 12 twos at the right length, so
  // only the per-pocket count can reject it.
  std::string fourteen_ones = kDeal;
  fourteen_ones[13] = '1';
  std::string with_zero = kDeal;
  // The last card is given pocket 0, outside 1 to 4.
  with_zero[51] = '0';
  // The other cases cover 51 characters, 53 characters, and 52 cards that all name pocket 5.
  const std::pair<std::string, bool> cases[] = {
      {kDeal, true}, {kDeal.substr(1), false}, {kDeal + "4", false}, {fourteen_ones, false}, {with_zero, false},
      {std::string(52, '5'), false},
  };
  for (const auto& [pockets, valid] : cases) EXPECT_EQ(ValidPocketString(pockets), valid) << pockets;
  Dealer d;
  // A refused SORT starts nothing: the next STAT is Ready, not busy.
  d.Expect({{"SORT " + with_zero, "20 illigal communication with machine"}, {"STAT", "00 Ready"}});
}

TEST(TermsimCommands, TrayReportsTheDeckAndTheButtonAPressOnce) {
  Dealer d;
  d.state.deck_in_tray = true;
  d.state.button_pressed = true;
  // The deck in the tray is a lasting state and reads YES every time. The button press is consumed
  // by the first BUTSTAT, which clears it.
  d.Expect({{"TRAYSTAT", "40 YES"}, {"TRAYSTAT", "40 YES"}, {"BUTSTAT", "40 YES"}, {"BUTSTAT", "41 NO"}});
}

TEST(TermsimCommands, SplitWithRemovalPromptsInBothReplyModes) {
  Dealer coded;
  // CONTINUE is refused while no split is waiting. The split goes busy once and then repeats its
  // removal prompt on every STAT until CONTINUE. With the default pockets the only prompt names
  // pocket 2. SPLIT 12 is refused, while 13 and 26 are accepted.
  coded.Expect({{"SPLIT CONTINUE", "20 illigal communication with machine"},
                {"SPLIT 13", "00 OK"},
                {"STAT", "01 busy"},
                {"STAT", "00 Remove 13 cards from 2"},
                {"STAT", "00 Remove 13 cards from 2"},
                {"SPLIT CONTINUE", "00 OK"},
                {"STAT", "01 busy"},
                {"STAT", "00 Done"},
                {"SPLIT 12", "20 illigal communication with machine"}});

  Dealer bare;
  // In the bare-status mode SPLIT and CONTINUE answer with a bare status 0, while STAT keeps its
  // coded text. Setting the busy polls to 0 makes the first STAT show the prompt directly.
  bare.state.split_replies = DealerState::SplitReplies::BareStatus;
  // Pockets are prompted in this order, one CONTINUE per pocket. Done comes only after the last
  // one.
  bare.state.split_pockets = {1, 3};
  bare.state.split_busy_polls = 0;
  bare.Expect({{"SPLIT 26", "status 0"},
               {"STAT", "00 Remove 26 cards from 1"},
               {"SPLIT CONTINUE", "status 0"},
               {"STAT", "00 Remove 26 cards from 3"},
               {"SPLIT CONTINUE", "status 0"},
               {"STAT", "00 Done"}});
}

TEST(TermsimCommands, ServiceCommandsOfTheLink) {
  Dealer d;
  d.state.log_lines = {"first", "second"};
  // SETTIME needs two-digit fields and SETACTIVE needs a number. ATTENTION accepts a negative
  // number. Refusals are bare statuses whose text names the problem.
  d.Expect({{"SETTIME 2024 02 29 23 59 59 0999", "status 0"},
            {"SETTIME 2024 2 29 23 59 59 0999", "status 20 bad time"},
            {"SETACTIVE 1", "status 0"},
            {"ATTENTION -1", "status 0"},
            {"SETACTIVE on", "status 20 bad value"},
            {"ERASE log.tmp", "status 2 no such file"},
            {"SWAPLOG", "status 0"}});
  auto log = d.files.Get("log.tmp");
  ASSERT_TRUE(log);
  // SWAPLOG writes each pending log line followed by a newline into log.tmp, then empties the
  // pending lines.
  EXPECT_EQ(log->bytes, "first\nsecond\n");
  EXPECT_TRUE(d.state.log_lines.empty());
  // The first ERASE removes the file, so a repeat finds nothing and fails again with status 2.
  d.Expect({{"ERASE log.tmp", "status 0"}, {"ERASE log.tmp", "status 2 no such file"}});
  // Only the accepted SETTIME text is stored. The later refused SETTIME did not overwrite it.
  EXPECT_EQ(d.state.settings["SETTIME"], "2024 02 29 23 59 59 0999");
}

TEST(TermsimCommands, SetTimeFormat) {
  const std::pair<const char*, bool> cases[] = {
      {"2024 02 29 23 59 59 0999", true},  {"2023 02 29 12 00 00 0000", false}, {"2024 13 01 12 00 00 0000", false},
      {"2024 04 31 12 00 00 0000", false}, {"2024 01 01 24 00 00 0000", false}, {"2024 01 01 12 60 00 0000", false},
      {"2024 01 01 12 00 00 1000", false}, {"2024 01 01 12 00 00 0000 ", false}, {"2024  01 01 12 00 00 000", false},
      {"1979 12 31 23 59 59 0000", false}, {"", false},
  };
  for (const auto& [text, valid] : cases) EXPECT_EQ(ValidSetTime(text), valid) << text;
}

TEST(TermsimCommands, ScriptsComeFirstThenOverridesThenTheMachine) {
  Dealer d;
  // Scripted replies are used first, one per dispatch in the order given, until they run out.
  // Overrides then take the command, and the fallback answers commands that no entry handles.
  d.table.Script("STAT", {Reply::Coded("01 busy"), Reply::Bare(5, "jam")});
  d.table.Override("STAT", [](const std::string& c) { return Reply::Coded("00 override of " + c); });
  d.table.SetFallback([](const std::string&) { return Reply::Silent(); });
  d.Expect({{"STAT", "01 busy"}, {"STAT", "status 5 jam"}, {"STAT", "00 override of STAT"}, {"NOSUCH", "silent"}});
  d.table.ClearOverrides();
  // Clearing the overrides brings back the built-in STAT reply. The script is already used up at
  // this point.
  d.Expect({{"STAT", "00 Ready"}});
}

}  // namespace
}  // namespace termsim
