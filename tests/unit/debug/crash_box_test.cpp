// Where a crashed program finds the helper that shows its crash box: beside it, else in
// the installed helper folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/debug/crash_box.h"
#include "support/scratch_dir.h"

namespace {

using platform::debug::FindCrashBoxHelper;
using test_support::ScratchDir;

void PutFile(const std::string& path, mode_t mode) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  ScratchDir::Write(path, "#!/bin/sh\n");
  ::chmod(path.c_str(), mode);
}

std::string Found(const std::string& program) {
  char path[4096];
  if (!FindCrashBoxHelper(program.c_str(), path, sizeof path)) return "(none)";
  return path;
}

TEST(CrashBoxHelperTest, BesideTheProgramThenTheInstalledHelperFolder) {
  ScratchDir root;
  const std::string program = root / "usr/bin/tavelon";
  PutFile(program, 0755);
  EXPECT_EQ(Found(program), "(none)") << "an installed program runs no helper of a build folder";

  PutFile(root / "usr/libexec/tavelon/tavelon-crashbox", 0644);
  EXPECT_EQ(Found(program), "(none)") << "a helper that cannot be run is passed over";

  ::chmod((root / "usr/libexec/tavelon/tavelon-crashbox").c_str(), 0755);
  EXPECT_EQ(Found(program), root / "usr/bin/../libexec/tavelon/tavelon-crashbox");

  PutFile(root / "usr/bin/tavelon-crashbox", 0755);
  EXPECT_EQ(Found(program), root / "usr/bin/tavelon-crashbox");
}

// No folder of the build is compiled into the program: the build puts the helper beside it.
TEST(CrashBoxHelperTest, TheBuildTreesProgramFindsTheBuildsHelperBesideIt) {
  ASSERT_EQ(::access(CRASHBOX_BUILD_PATH, X_OK), 0);
  EXPECT_EQ(std::filesystem::canonical(Found(PROGRAM_BUILD_PATH)), std::filesystem::canonical(CRASHBOX_BUILD_PATH));
}

TEST(CrashBoxHelperTest, RefusedArguments) {
  char small[8];
  EXPECT_FALSE(FindCrashBoxHelper("relative/tavelon", small, sizeof small));
  EXPECT_STREQ(small, "");
  EXPECT_FALSE(FindCrashBoxHelper(nullptr, small, sizeof small));
  // A program whose helper path would not fit the buffer.
  ScratchDir root;
  PutFile(root / "bin/tavelon-crashbox", 0755);
  EXPECT_FALSE(FindCrashBoxHelper((root / "bin/tavelon").c_str(), small, sizeof small));
}

}  // namespace
