// Command lines split into program arguments, and what a started program gets and gives back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/kernel/handles.h"
#include "platform/kernel/process.h"
#include "support/scratch_dir.h"

namespace {

using platform::kernel::SplitCommandLine;
using Words = std::vector<std::string>;

// Backslashes are literal unless they come before a quote. The case "" inside quotes gives one
// quote. An unclosed quote runs to the end of the line. A null line and a line of only blanks both
// give no words.
TEST(SplitCommandLine, FollowsThePlatformsQuotingRules) {
  struct Case {
    const char* line;
    Words words;
  };
  const Case cases[] = {
      {nullptr, {}},
      {"", {}},
      {" \t ", {}},
      {"dummy ./tmp/tmp.bmp", {"dummy", "./tmp/tmp.bmp"}},
      {"  dummy\t a   b  ", {"dummy", "a", "b"}},
      // The program name keeps its backslashes and loses its quotes.
      {"\"C:\\Program Files\\x.exe\" a", {"C:\\Program Files\\x.exe", "a"}},
      {"p \"two words\" x\"y z\"w", {"p", "two words", "xy zw"}},
      {"p \"\" end", {"p", "", "end"}},
      {"p a\\\\b a\\\\\\\"b", {"p", "a\\\\b", "a\\\"b"}},     // backslashes not before a quote stay
      {"p a\\\\\"b c\"", {"p", "a\\b c"}},                     // 2n backslashes: n, and the quote groups
      {"p \"say \"\"hi\"\"\"", {"p", "say \"hi\""}},          // "" inside quotes is a quote
      {"p \"open to the end", {"p", "open to the end"}},
      {"p * $HOME `x` ;rm", {"p", "*", "$HOME", "`x`", ";rm"}},  // nothing is expanded
  };
  // A null line is printed as "(null)" because a null char pointer cannot be streamed.
  for (const Case& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.words) << (c.line ? c.line : "(null)");
}

class StartedProgram : public ::testing::Test {
 protected:
  // Starts /bin/sh with the command line; the test fails when it does not start.
  PROCESS_INFORMATION Start(std::string line) {
    STARTUPINFOA startup;
    // This passes this process's own start-up information on to the child unchanged.
    GetStartupInfoA(&startup);
    PROCESS_INFORMATION info{};
    EXPECT_TRUE(CreateProcessA("/bin/sh", line.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr, nullptr,
                               &startup, &info))
        << GetLastError();
    return info;
  }
  // Each Start must be paired with one call to this function, since it closes both handles that
  // Start returned.
  static DWORD ExitCodeAfterEnd(const PROCESS_INFORMATION& info) {
    // The wait is at most 10000 ms. A program still running by then fails this expectation, but
    // its handles are still closed.
    EXPECT_EQ(WaitForSingleObject(info.hProcess, 10000), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return code;
  }
  test_support::ScratchDir m_dir;
};

TEST_F(StartedProgram, GetsTheWordsAfterTheFirstAsArgumentsWithTheFirstAsItsName) {
  std::string out = m_dir / "args";
  PROCESS_INFORMATION info =
      Start("dummy -c \"tr '\\000' '|' < /proc/$$/cmdline > " + out + "; true\" * \"two words\" $HOME");
  EXPECT_EQ(ExitCodeAfterEnd(info), 0u);
  EXPECT_EQ(test_support::ScratchDir::Read(out),
            "dummy|-c|tr '\\000' '|' < /proc/$$/cmdline > " + out + "; true|*|two words|$HOME|");
}

TEST_F(StartedProgram, ExitCodeIsStillActiveUntilTheProgramEnds) {
  std::string stop = m_dir / "stop";
  // The child waits for the stop file, so the first exit code is read while it certainly still
  // runs.
  PROCESS_INFORMATION info = Start("sh -c \"while [ ! -e " + stop + " ]; do sleep 0.01; done; exit 3\"");
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeProcess(info.hProcess, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  test_support::ScratchDir::Write(stop, "");
  EXPECT_EQ(ExitCodeAfterEnd(info), 3u);
}

TEST_F(StartedProgram, AProgramEndedBySignalGives128PlusTheSignal) {
  // The shell kills itself with signal 9, so the expected code is 128 + 9 = 137.
  EXPECT_EQ(ExitCodeAfterEnd(Start("sh -c \"kill -9 $$\"")), 128u + 9u);
}

TEST(GetExitCodeProcess, RefusesHandlesThatNameNoProgram) {
  DWORD code = 77;
  // A null handle fails with ERROR_INVALID_HANDLE, and the output is left at 77.
  EXPECT_FALSE(GetExitCodeProcess(nullptr, &code));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(code, 77u);
}

}  // namespace
