// Which program opens a bitmap: the paint-program setting, then the desktop's associations.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/kernel/shell_find.h"
#include "platform/kernel/system_directory.h"
#include "support/diagnostic_capture.h"
#include "support/env_guard.h"
#include "support/fifo_guard.h"
#include "support/scratch_dir.h"

namespace {

using test_support::ScratchDir;

class FindExecutable : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* d : {"config", "sysconfig", "data/applications", "sysdata/applications", "bin", "pictures"})
      std::filesystem::create_directories(m_root / d);
    m_env.Set("XDG_CONFIG_HOME", m_root / "config");
    m_env.Set("XDG_CONFIG_DIRS", m_root / "sysconfig");
    m_env.Set("XDG_DATA_HOME", m_root / "data");
    m_env.Set("XDG_DATA_DIRS", m_root / "sysdata");
    m_env.Set("PATH", "relative:" + (m_root / "bin"));
    m_env.Set("TAVELON_PAINT_PROGRAM", std::nullopt);
    ScratchDir::Write(m_root / "pictures/a.bmp", "BM");
  }

  std::string Program(const std::string& name) {
    std::string path = m_root / ("bin/" + name);
    ScratchDir::Write(path, "#!/bin/sh\n");
    ::chmod(path.c_str(), 0755);
    return path;
  }
  void Desktop(const std::string& data_dir, const std::string& id, const std::string& exec) {
    ScratchDir::Write(m_root / (data_dir + "/applications/" + id), "[Desktop Entry]\nName=X\nExec=" + exec + "\n");
  }
  // The result code and the program found for the picture, as "code program".
  std::string Find(const char* file = "pictures\\a.bmp") {
    char result[MAX_PATH] = "junk";
    auto code = reinterpret_cast<std::intptr_t>(FindExecutableA(file, m_root.Path().c_str(), result));
    return (code > 32 ? std::string("ok") : std::to_string(code)) + " " + result;
  }

  ScratchDir m_root;
  test_support::EnvGuard m_env;
};

TEST_F(FindExecutable, TheUsersDefaultComesBeforeTheSystemsAndTheCache) {
  std::string mine = Program("mine"), system = Program("system"), cached = Program("cached");
  Desktop("data", "mine.desktop", "mine %f");
  Desktop("sysdata", "system.desktop", "\"" + system + "\" --new %U");
  Desktop("sysdata", "cached.desktop", "cached");
  ScratchDir::Write(m_root / "sysdata/applications/mimeinfo.cache", "[MIME Cache]\nimage/bmp=cached.desktop;\n");
  ScratchDir::Write(m_root / "sysconfig/mimeapps.list", "[Default Applications]\nimage/bmp=system.desktop\n");
  EXPECT_EQ(Find(), "ok " + system);
  // A missing entry, and one whose program is not on PATH, give way to the next one.
  Desktop("data", "gone.desktop", "not-installed %f");
  ScratchDir::Write(m_root / "config/mimeapps.list",
                    "[Added Associations]\nimage/bmp=cached.desktop\n"
                    "[Default Applications]\nimage/png=cached.desktop\n"
                    "image/bmp = absent.desktop;gone.desktop;mine.desktop;\n");
  EXPECT_EQ(Find(), "ok " + mine);
  std::filesystem::remove(m_root / "config/mimeapps.list");
  std::filesystem::remove(m_root / "sysconfig/mimeapps.list");
  EXPECT_EQ(Find(), "ok " + cached);
}

TEST_F(FindExecutable, TheSettingComesFirst) {
  std::string mine = Program("mine");
  std::string chosen = Program("chosen");
  Desktop("data", "mine.desktop", "mine");
  ScratchDir::Write(m_root / "config/mimeapps.list", "[Default Applications]\nimage/bmp=mine.desktop\n");
  m_env.Set("TAVELON_PAINT_PROGRAM", "chosen");
  EXPECT_EQ(Find(), "ok " + chosen);
  // A name that is not on PATH is handed on as it is.
  m_env.Set("TAVELON_PAINT_PROGRAM", "MSPAINT.EXE");
  EXPECT_EQ(Find(), "ok MSPAINT.EXE");
}

TEST_F(FindExecutable, FailsWithAnEmptyResult) {
  Program("mine");
  Desktop("data", "mine.desktop", "mine");
  ScratchDir::Write(m_root / "data/applications/mimeinfo.cache", "[MIME Cache]\nimage/bmp=../mine.desktop;\n");
  EXPECT_EQ(Find(), "31 ");                       // nothing associated (a path as id is no id)
  EXPECT_EQ(Find("pictures\\missing.bmp"), "2 ");  // no such file
  ScratchDir::Write(m_root / "pictures/notes.txt", "x");
  m_env.Set("TAVELON_PAINT_PROGRAM", "mine");
  EXPECT_EQ(Find("pictures\\notes.txt"), "31 ");  // the setting is for bitmaps only
  EXPECT_EQ(Find("pictures\\a.BMP"), "2 ");
  std::rename((m_root / "pictures/a.bmp").c_str(), (m_root / "pictures/a.BMP").c_str());
  EXPECT_EQ(Find("pictures\\a.BMP"), "ok " + (m_root / "bin/mine"));
}

// The association files are found where the XDG variables say, so anything may stand
// under their names: each is read only as a regular file, with a warning entry for
// anything else. A FIFO is never waited on and a device never read; the next file counts.
TEST_F(FindExecutable, OnlyRegularAssociationFilesAreRead) {
  const std::string system = Program("system");
  Program("mine");
  Desktop("sysdata", "system.desktop", "system");
  ScratchDir::Write(m_root / "sysconfig/mimeapps.list", "[Default Applications]\nimage/bmp=system.desktop\n");
  const std::string user_list = m_root / "config/mimeapps.list";
  const std::string user_entry = m_root / "data/applications/mine.desktop";
  struct Case {
    const char* what;
    std::string path;            // where the FIFO, folder or link is put
    const char* user_list_text;  // or null
  };
  const Case cases[] = {
      {"the user's list", user_list, nullptr},
      {"the first desktop entry", user_entry, "[Default Applications]\nimage/bmp=mine.desktop;system.desktop\n"},
  };
  struct Kind {
    const char* name;
    int (*make)(const char* path);  // 0 when made
  };
  const Kind kinds[] = {
      {"FIFO", [](const char* path) { return ::mkfifo(path, 0600); }},
      {"folder", [](const char* path) { return ::mkdir(path, 0700); }},
      {"link to a device", [](const char* path) { return ::symlink("/dev/null", path); }},
  };
  for (const Case& c : cases) {
    for (const Kind& kind : kinds) {
      SCOPED_TRACE(std::string(c.what) + " is a " + kind.name);
      if (c.user_list_text) ScratchDir::Write(user_list, c.user_list_text);
      ASSERT_EQ(kind.make(c.path.c_str()), 0);
      test_support::DiagnosticCapture diagnostics;
      std::string found;
      EXPECT_TRUE(test_support::ReturnsWithoutWaitingOn(c.path, [&] { found = Find(); }));
      EXPECT_EQ(found, "ok " + system);
      EXPECT_EQ(diagnostics.Count('W', c.path + " is not a regular file\n"), 1);
      std::filesystem::remove(c.path);
    }
  }
}

TEST(GetSystemDirectory, GivesTheSettingOrUsrBin) {
  test_support::EnvGuard env;
  env.Set("TAVELON_SYSTEM_DIRECTORY", std::nullopt);
  char buffer[16] = "";
  EXPECT_EQ(GetSystemDirectoryA(buffer, sizeof buffer), 8u);
  EXPECT_STREQ(buffer, "/usr/bin");
  env.Set("TAVELON_SYSTEM_DIRECTORY", "/opt/paint/bin");
  EXPECT_EQ(GetSystemDirectoryA(buffer, sizeof buffer), 14u);
  EXPECT_STREQ(buffer, "/opt/paint/bin");
  char small[14] = "untouched";
  EXPECT_EQ(GetSystemDirectoryA(small, sizeof small), 15u);  // the size it needs
  EXPECT_STREQ(small, "untouched");
}

}  // namespace
