// The warning entry the pages write for a command the machine refused or failed.
#include "app/terminal/command_failure.h"

#include <gtest/gtest.h>

#include <string>

#include "support/log_capture.h"

namespace {

TEST(CommandFailureTest, NamesTheCommandAndWhatCameBack) {
  struct Case {
    const char* command;
    int code;
    const char* text;
    ReplyForm form;
    const char* entry;
  };
  const Case cases[] = {
      {"SPLIT CONTINUE", 20, "Illegal command", ReplyFormCoded,
       "Command SPLIT CONTINUE failed: the machine answered \"20 Illegal command\"\n"},
      {"FEEDFEEDER", 1, "Busy", ReplyFormCoded, "Command FEEDFEEDER failed: the machine answered \"01 Busy\"\n"},
      {"SERVICEINFO", 0, "12345,", ReplyFormCoded,
       "Command SERVICEINFO failed: the machine answered \"00 12345,\"\n"},
      {"SPLIT 13", 90, "", ReplyFormUncoded,
       "Command SPLIT 13 failed: the machine answered \"\", which has no reply code\n"},
      {"FIRMWARE", 90, "", ReplyFormBareStatus,
       "Command FIRMWARE failed: the machine answered with a bare status and no reply\n"},
      {"STAT", 90, "Test return", ReplyFormNone, "Command STAT failed: no reply (90 internal USB error)\n"},
      {"BARCODE 7BAR", 91, "Test return", ReplyFormNone,
       "Command BARCODE 7BAR failed: no reply (91 No device or device disconneted)\n"},
      // What the machine sends cannot start lines of its own or hide where its text ends.
      {"STAT", 25, "Jam\nW forged \"entry\" \\ \x01\xFF", ReplyFormCoded,
       "Command STAT failed: the machine answered \"25 Jam\\x0AW forged \\\"entry\\\" \\\\ \\x01\\xFF\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    test_support::LogCapture log;
    LogCommandFailure(c.command, c.code, c.text, c.form);
    EXPECT_EQ(log.Messages('W'), std::vector<std::string>{c.entry}) << log.Dump();
  }
}

}  // namespace
