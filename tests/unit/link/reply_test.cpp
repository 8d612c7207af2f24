// The command layer's reading of the machine's replies and the words of the reply codes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/terminal/terminal_command.h"
#include "platform/afx/cstring.h"

namespace {

TEST(ReplyParseTest, SplitsCodeAndText) {
  struct Case {
    std::string reply;
    int code;
    std::string text;
  };
  // Exactly two decimal digits followed by a blank or tab give the code, and the text after the
  // blanks and tabs is kept. Any other shape returns 90 and leaves the raw reply as the text.
  const Case cases[] = {
      {"00 text", 0, "text"},
      {"40 YES", 40, "YES"},
      {"08 a", 8, "a"},  // decimal, not octal
      {"09 b", 9, "b"},
      {"07 \t ", 7, ""},
      {"14\tS10 already read in pocket 2", 14, "S10 already read in pocket 2"},
      {"1 x", 90, "1 x"},  // the raw reply stays
      {"12x", 90, "12x"},
      {"123 x", 90, "123 x"},
      {"12", 90, "12"},
      {"", 90, ""},  // a bare status: no text
  };
  // The buffer is filled with 'z', so the reply carries no terminator of its own. The parse must
  // stop at the given length and write the zero that std::string(buffer) reads up to.
  for (const Case& c : cases) {
    char buffer[280];
    std::memset(buffer, 'z', sizeof buffer);
    std::memcpy(buffer, c.reply.data(), c.reply.size());
    EXPECT_EQ(ParseTerminalReply(buffer, sizeof buffer, static_cast<DWORD>(c.reply.size())), c.code) << c.reply;
    EXPECT_EQ(std::string(buffer), c.text) << c.reply;
  }
}

// With no terminal, the preset "Test return" is copied and cut to fit: a 5-byte buffer holds
// "Test" and its zero. A size of 0 returns 90 and writes nothing.
TEST(ReplyParseTest, WithoutAMachineEveryCommandGets91AndThePreset) {
  g_pTerminal = nullptr;
  char buffer[280];
  EXPECT_EQ(SendTerminalCommand("STAT", buffer, sizeof buffer), ReplyNoDevice);
  EXPECT_STREQ(buffer, "Test return");
  char small[5];
  EXPECT_EQ(SendTerminalCommand("STAT", small, sizeof small), ReplyNoDevice);
  EXPECT_STREQ(small, "Test");
  char untouched[1] = {'q'};
  EXPECT_EQ(SendTerminalCommand("STAT", untouched, 0), ReplyUsbError);
  EXPECT_EQ(untouched[0], 'q');
}

TEST(ReplyCodeTextTest, GivesTheMachinesWords) {
  struct Case {
    int code;
    const char* text;
  };
  // Codes 0, 2 and 99 have no words, so the string passed in stays as it was.
  const Case cases[] = {
      {1, "busy"},
      {13, "missing joker)"},
      {20, "illigal communication with machine"},
      {41, "NO"},
      {90, "internal USB error"},
      {91, "No device or device disconneted"},
      {0, "unchanged"},
      {99, "unchanged"},
      {2, "unchanged"},
  };
  for (const Case& c : cases) {
    CString text("unchanged");
    GetReplyCodeText(c.code, text);
    EXPECT_STREQ(text, c.text) << c.code;
  }
}

}  // namespace
