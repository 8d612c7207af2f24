// Which program counts as installed, and so writes its crash report in the folder it
// started in rather than beside itself: one whose folder begins with /usr/ or /opt/.
#include <gtest/gtest.h>

#include "common/debug/installed_program.h"

namespace {

using __dbg_util::InstalledProgramFolder;

TEST(InstalledProgramTest, OnlyAFolderUnderUsrOrOptIsInstalled) {
  struct Case {
    const char* folder;
    bool installed;
  };
  const Case cases[] = {
      {"/usr/bin/", true},
      {"/usr/local/bin/", true},
      {"/usr/", true},
      {"/opt/tavelon/bin/", true},
      {"/opt/", true},
      // A build or a copy that merely has a "usr" or "opt" folder on its way.
      {"/home/ann/work/usr/build/", false},
      {"/home/ann/usr/bin/", false},
      {"/tmp/root/usr/bin/", false},
      {"/srv/opt/tavelon/", false},
      // Names that only begin like the two.
      {"/usr2/bin/", false},
      {"/optional/bin/", false},
      {"/users/ann/", false},
      {"usr/bin/", false},
      {"/", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(InstalledProgramFolder(c.folder), c.installed) << c.folder;
}

}  // namespace
