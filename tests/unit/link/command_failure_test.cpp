// The warning entry the pages write for a command the machine refused or failed.
#include "app/terminal/command_failure.h"

#include <gtest/gtest.h>

#include <string>

#include "common/usb/command_text.h"
#include "support/log_capture.h"

namespace {

// Builds an answer that carries the raw reply bytes, their form and whether they filled the reply
// buffer; status and text keep their defaults.
MachineAnswer Data(ReplyForm form, std::string bytes, bool filled = false) {
  MachineAnswer answer;
  answer.form = form;
  answer.bytes = std::move(bytes);
  answer.filled = filled;
  return answer;
}

// Builds an answer that carries a status number and text instead of raw bytes.
MachineAnswer Said(ReplyForm form, int status, std::string text) {
  MachineAnswer answer;
  answer.form = form;
  answer.status = status;
  answer.text = std::move(text);
  return answer;
}

TEST(CommandFailureTest, NamesTheCommandAndWhatCameBack) {
  struct Case {
    const char* command;
    int code;
    MachineAnswer answer;
    const char* entry;
  };
  // Only a default answer, meaning no reply, puts the code and its words in the entry, as in 90
  // and 91. For every other form the code argument does not appear. Bytes outside plain text are
  // shown as \xNN in uppercase hex, and quotes and backslashes get a backslash.
  const Case cases[] = {
      {"SPLIT CONTINUE", 20, Data(ReplyFormCoded, "20 Illegal command"),
       "Command SPLIT CONTINUE failed: the machine answered \"20 Illegal command\"\n"},
      {"FEEDFEEDER", 1, Data(ReplyFormCoded, "01 Busy"), "Command FEEDFEEDER failed: the machine answered \"01 Busy\"\n"},
      {"SERVICEINFO", 0, Data(ReplyFormCoded, "00 12345,"),
       "Command SERVICEINFO failed: the machine answered \"00 12345,\"\n"},
      // As it came: blanks and tabs after the code are the machine's.
      {"STAT", 14, Data(ReplyFormCoded, "14\tS10 read twice"),
       "Command STAT failed: the machine answered \"14\\x09S10 read twice\"\n"},
      {"SPLIT 13", 90, Data(ReplyFormUncoded, ""),
       "Command SPLIT 13 failed: the machine answered \"\", which has no reply code\n"},
      // A reply that starts with NUL is no empty one.
      {"SPLIT 13", 90, Data(ReplyFormUncoded, std::string("\0" "00 OK", 6)),
       "Command SPLIT 13 failed: the machine answered \"\\x0000 OK\", which has no reply code\n"},
      // One that filled the buffer keeps its code.
      {"TERMINFO", 90, Data(ReplyFormCoded, "20 " + std::string(20, 'f'), true),
       "Command TERMINFO failed: the machine answered \"20 ffffffffffffffffffff\", which fills the reply buffer\n"},
      {"Q", 90, Data(ReplyFormUncoded, "xyz", true),
       "Command Q failed: the machine answered \"xyz\", which has no reply code and fills the reply buffer\n"},
      {"FIRMWARE", 90, MachineAnswer{ReplyFormBareStatus},
       "Command FIRMWARE failed: the machine answered with a bare status and no reply\n"},
      {"SPLIT 13", 90, Said(ReplyFormRefused, 3, "Error"),
       "Command SPLIT 13 failed: the machine answered with status 3 \"Error\"\n"},
      {"SERVICEINFO", 90, Said(ReplyFormRefused, 255, ""),
       "Command SERVICEINFO failed: the machine answered with status 255 \"\"\n"},
      {"STAT", 90, Said(ReplyFormFaulty, 0, "transaction number 8, not 7"),
       "Command STAT failed: faulty reply (transaction number 8, not 7)\n"},
      {"STAT", 90, MachineAnswer{}, "Command STAT failed: no reply (90 internal USB error)\n"},
      {"BARCODE 7BAR", 91, MachineAnswer{},
       "Command BARCODE 7BAR failed: no reply (91 No device or device disconneted)\n"},
      // What the machine sends cannot start lines of its own or hide where its text ends.
      {"STAT", 25, Data(ReplyFormCoded, "25 Jam\nW forged \"entry\" \\ \x01\xFF"),
       "Command STAT failed: the machine answered \"25 Jam\\x0AW forged \\\"entry\\\" \\\\ \\x01\\xFF\"\n"},
      {"STAT", 90, Said(ReplyFormRefused, 7, "a\r\nb\""),
       "Command STAT failed: the machine answered with status 7 \"a\\x0D\\x0Ab\\\"\"\n"},
  };
  // Each case gets its own LogCapture, so only its warning entries are compared; SCOPED_TRACE
  // labels any failure with the expected entry.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    test_support::LogCapture log;
    LogCommandFailure(c.command, c.code, c.answer);
    EXPECT_EQ(log.Messages('W'), std::vector<std::string>{c.entry}) << log.Dump();
  }
}

// A long command costs the entry no room the machine's words need: its long arguments are
// shortened, and the reply is cut only where the entry ends, with a mark.
TEST(CommandFailureTest, ShortensLongArgumentsAndKeepsTheReplyAsFarAsTheEntryAllows) {
  // The 52-digit argument is over the 16 kept whole, so it shows as its first 8 digits and the
  // mark.
  const std::string sort = "SORT " + std::string("1234123412341234123412341234123412341234123412341234");
  const std::string words = "20 Illegal sort string: pocket 3 holds 14 cards";
  struct Case {
    const char* name;
    std::string command;
    MachineAnswer answer;
    std::string entry;
  };
  // The entry is capped at 127 bytes. The quoted-reply prefix takes 43 and the closing quote and
  // newline 2, leaving 82 for the reply. "20 " plus 79 w fits exactly; a longer reply keeps 79
  // bytes and adds the 3-byte mark.
  const std::string longReply = "20 " + std::string(200, 'w');
  // Each newline is shown as the 4-byte \x0A, so the cut has to land between escapes.
  const std::string escapes(100, '\n');
  const Case cases[] = {
      {"a sort's digits", sort, Data(ReplyFormCoded, words),
       "Command SORT 12341234\u2026 failed: the machine answered \"" + words + "\"\n"},
      {"a reply that fills the room exactly", "STAT", Data(ReplyFormCoded, "20 " + std::string(79, 'w')),
       "Command STAT failed: the machine answered \"20 " + std::string(79, 'w') + "\"\n"},
      {"a reply longer than the room", "STAT", Data(ReplyFormCoded, longReply),
       "Command STAT failed: the machine answered \"20 " + std::string(76, 'w') + "\u2026\"\n"},
      // Never inside one byte's \xNN.
      {"escapes at the cut", "STAT", Data(ReplyFormUncoded, escapes),
       "Command STAT failed: the machine answered \"" + [] {
         // Thirteen escapes take 52 bytes. With the prefix, the mark and the 27-byte ", which has
         // no reply code" ending, the entry is 43 + 52 + 3 + 27 = 125 bytes; a fourteenth escape
         // would need 129.
         std::string shown;
         for (int i = 0; i < 13; ++i) shown += "\\x0A";
         return shown;
       }() + "\u2026\", which has no reply code\n"},
      // The link's own words are cut with the mark too.
      {"a long fault", "SPLIT CONTINUE", Said(ReplyFormFaulty, 0, std::string(100, 'f')),
       "Command SPLIT CONTINUE failed: faulty reply (" + std::string(77, 'f') + "\u2026)\n"},
      {"a refusal's long text", "SPLIT 13", Said(ReplyFormRefused, 20, std::string(57, 't')),
       "Command SPLIT 13 failed: the machine answered with status 20 \"" + std::string(57, 't') + "\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::LogCapture log;
    LogCommandFailure(c.command.c_str(), 20, c.answer);
    const std::vector<std::string> entries = log.Messages('W');
    ASSERT_EQ(entries.size(), 1u) << log.Dump();
    EXPECT_EQ(entries[0], c.entry);
    // size() counts UTF-8 bytes, so each mark counts as 3 toward the 127.
    EXPECT_LE(entries[0].size(), 127u);
  }
}

// Each argument longer than 16 characters becomes its first 8 plus the mark, independently of the
// others. The first word is never cut, and both an empty and a null command give an empty string.
TEST(ShortenedCommandTest, ShortensOnlyLongArguments) {
  struct Case {
    const char* command;
    const char* shown;
  };
  const Case cases[] = {
      {"STAT", "STAT"},
      {"SPLIT CONTINUE", "SPLIT CONTINUE"},
      {"ERASE 1234567890123456", "ERASE 1234567890123456"},  // 16: kept
      {"ERASE 12345678901234567", "ERASE 12345678\u2026"},
      {"A 12345678901234567 b 12345678901234567", "A 12345678\u2026 b 12345678\u2026"},
      {"VERYLONGVERBOFTWENTYCHARS x", "VERYLONGVERBOFTWENTYCHARS x"},  // a verb is never cut
      {"", ""},
      {nullptr, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ShortenedCommand(c.command), c.shown) << (c.command ? c.command : "null");
}

}  // namespace
