/*
 * Checks that OutputDebugStringA passes its text unchanged to a sink installed with
 * SetDebugOutputSink, and that a null string adds nothing. Without a sink, a child process sends
 * its text to the file named by TAVELON_DEBUG_OUTPUT and appends it after what the file already
 * holds.
 */
#include "platform/kernel/debug_output.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "support/scratch_dir.h"

namespace {

TEST(DebugOutput, TextArrivesExactlyAsGiven) {
  std::string out;
  platform::kernel::SetDebugOutputSink([&out](const std::string& text) { out += text; });
  OutputDebugStringA("location: ");
  OutputDebugStringA("text\r\n");
  OutputDebugStringA(nullptr);
  // The sink captures the local string by reference, so it is cleared before that string goes out
  // of scope.
  platform::kernel::SetDebugOutputSink(nullptr);
  EXPECT_EQ(out, "location: text\r\n");
}

// The destination is chosen once per process, so a child process tries the file.
TEST(DebugOutput, EnvironmentNamesAFileThatIsAppendedTo) {
  test_support::ScratchDir dir;
  std::string file = dir / "debug.txt";
  test_support::ScratchDir::Write(file, "before\n");
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setenv("TAVELON_DEBUG_OUTPUT", file.c_str(), 1);
    OutputDebugStringA("one ");
    OutputDebugStringA("two\n");
    // _exit ends the child without running the parent's gtest teardown or exit handlers a second
    // time.
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(test_support::ScratchDir::Read(file), "before\none two\n");
}

}  // namespace
