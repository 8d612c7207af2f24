// The one way programs are started: what a started program gets of this process.
#include "platform/kernel/spawn.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace {

using platform::kernel::SpawnProgram;
using platform::kernel::SpawnStdio;
using test_support::ScratchDir;

// A descriptor opened as a careless library might: without close-on-exec.
constexpr int kLeakyDescriptor = 77;

class SpawnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int fd = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::dup2(fd, kLeakyDescriptor), kLeakyDescriptor);
    ::close(fd);
  }
  void TearDown() override { ::close(kLeakyDescriptor); }

  // Runs the shell command through the helper and waits for it; its exit status.
  static int Run(const std::string& command, SpawnStdio stdio) {
    pid_t child = 0;
    EXPECT_EQ(SpawnProgram("/bin/sh", {"sh", "-c", command}, stdio, &child), 0);
    int status = -1;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
  }

  ScratchDir m_dir;
};

TEST_F(SpawnTest, AStartedProgramHasOnlyItsStandardDescriptors) {
  struct Case {
    const char* name;
    SpawnStdio stdio;
    const char* input;  // what its standard input is, or "" for this process's
  };
  const Case cases[] = {
      {"inherited", SpawnStdio::Inherited, ""},
      {"detached", SpawnStdio::Detached, "/dev/null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = m_dir / "fds";
    // A second shell lists the started one's descriptors: a shell running a pipeline or a
    // redirection itself holds extra descriptors for a moment (the pipe's ends, a saved
    // copy of its output), and a listing made from inside can see them.
    // The ": " after it keeps the started shell from replacing itself by the second.
    EXPECT_EQ(Run("sh -c 'ls /proc/$1/fd | tr \"\\n\" \" \" > \"$2\"; readlink /proc/$1/fd/0 >> \"$2\"' _ $$ " + out +
                      "; :",
                  c.stdio),
              0);
    std::string report = ScratchDir::Read(out);
    EXPECT_EQ(report.substr(0, 6), "0 1 2 ") << report;
    if (*c.input) {
      EXPECT_EQ(report.substr(6), std::string(c.input) + "\n");
    }
  }
}

TEST_F(SpawnTest, ADetachedProgramLeadsASessionOfItsOwnWithDefaultSignals) {
  const std::string out = m_dir / "session";
  // Field 6 of /proc/PID/stat is the session id; SigBlk and SigIgn are the blocked and
  // ignored signals as hexadecimal masks.
  EXPECT_EQ(Run("set -- $(cut -d' ' -f6 /proc/$$/stat); [ \"$1\" = \"$$\" ] && echo leader > " + out +
                    "; grep -E '^Sig(Blk|Ign)' /proc/$$/status | cut -f2 >> " + out,
                SpawnStdio::Detached),
            0);
  std::istringstream report(ScratchDir::Read(out));
  std::string leader;
  unsigned long long blocked = 1, ignored = 1;
  report >> leader >> std::hex >> blocked >> ignored;
  EXPECT_EQ(leader, "leader");
  EXPECT_EQ(blocked, 0u);
  // Of the standard signals none is ignored (the C library keeps its own two above them).
  EXPECT_EQ(ignored & 0x7FFFFFFFu, 0u);
}

TEST_F(SpawnTest, OnlyTheExactPathIsStarted) {
  ScratchDir::Write(m_dir / "no-interpreter", "touch " + (m_dir / "ran") + "\n");
  ::chmod((m_dir / "no-interpreter").c_str(), 0755);
  pid_t child = 0;
  EXPECT_EQ(SpawnProgram(m_dir / "no-interpreter", {"x"}, SpawnStdio::Detached, &child), ENOEXEC);
  EXPECT_EQ(SpawnProgram("sh", {"sh", "-c", "true"}, SpawnStdio::Detached, &child), ENOENT) << "no search of PATH";
  EXPECT_EQ(SpawnProgram("/bin/sh", std::vector<std::string>{}, SpawnStdio::Detached, &child), EINVAL);
  EXPECT_FALSE(std::filesystem::exists(m_dir / "ran"));
}

}  // namespace
