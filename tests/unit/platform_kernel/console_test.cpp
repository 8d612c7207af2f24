/*
 * Checks that console writes reach the installed sink with text attributes turned into SGR escape
 * sequences, and that with no sink the output handle is null and writes fail.
 */
#include "platform/kernel/console.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Clearing the sink keeps this test apart from one a previous test left; the failed write still
// zeroes the count.
TEST(Console, WithoutAConsoleWritesFailSilently) {
  platform::kernel::SetConsoleSink(nullptr);
  EXPECT_EQ(GetStdHandle(STD_OUTPUT_HANDLE), nullptr);
  DWORD written = 5;
  EXPECT_FALSE(WriteConsoleA(GetStdHandle(STD_OUTPUT_HANDLE), "x", 1, &written, nullptr));
  EXPECT_EQ(written, 0u);
  EXPECT_FALSE(SetConsoleTextAttribute(nullptr, 12));
}

TEST(Console, CapturedConsoleGetsTextAndColours) {
  std::string out;
  platform::kernel::SetConsoleSink([&out](const std::string& bytes) { out += bytes; });
  HANDLE console = GetStdHandle(STD_OUTPUT_HANDLE);
  ASSERT_NE(console, nullptr);
  EXPECT_EQ(GetStdHandle(STD_INPUT_HANDLE), nullptr);
  EXPECT_FALSE(AllocConsole()) << "already allocated";
  DWORD written = 0;
  SetConsoleTextAttribute(console, FOREGROUND_RED | FOREGROUND_INTENSITY);
  EXPECT_TRUE(WriteConsoleA(console, "alarm\n", 6, &written, nullptr));
  EXPECT_EQ(written, 6u);
  SetConsoleTextAttribute(console, 7);
  // Attribute 7 maps to a bare reset, so the sink sees the bright-red switch, the text, then the
  // reset.
  EXPECT_EQ(out, "\x1b[0;91malarm\n\x1b[0m");
  platform::kernel::SetConsoleSink(nullptr);
  EXPECT_FALSE(WriteConsoleA(console, "x", 1, &written, nullptr)) << "the old handle went with the console";
}

TEST(Console, AttributesBecomeSgrSequences) {
  struct Case {
    WORD attributes;
    const char* sequence;
  };
  // Each sequence resets with 0, then sets the foreground and, when nonzero, the background: 0x1F
  // gives 97 with 44, and 0xC0 gives 30 with 101.
  const Case cases[] = {
      {7, "\x1b[0m"},          {12, "\x1b[0;91m"},  {10, "\x1b[0;92m"},
      {6, "\x1b[0;33m"},       {1, "\x1b[0;34m"},   {FOREGROUND_INTENSITY | 7, "\x1b[0;97m"},
      {0x1F, "\x1b[0;97;44m"}, {0xC0, "\x1b[0;30;101m"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::kernel::ConsoleColourSequence(c.attributes), c.sequence) << c.attributes;
}

}  // namespace
