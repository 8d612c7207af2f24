// The emulator pipes in a socket folder that cannot be used: a warning entry names the
// folder and the reason, and the search goes on without the pipes.
#include <sys/stat.h>

#include <filesystem>

#include "link_fixture.h"

namespace {

TEST_F(LinkTest, EmulatorPipesInARefusedFolderAreAWarning) {
  const std::string pipes = m_dir / "pipes";
  std::filesystem::create_directories(pipes);
  ASSERT_EQ(chmod(pipes.c_str(), 0750), 0);
  EXPECT_FALSE(StartEmulatorPipes());
  m_pipesOn = true;
  EXPECT_TRUE(
      m_log.Has('W', "Socket folder " + pipes + " refused (open to other users, mode 0750): no emulator pipes"));

  // The machines on USB are still found, and the search does not warn again.
  StartMachine(termsim::TransportKind::Hid);
  UsbInterface* hid = Connect();
  EXPECT_NE(hid, nullptr);
  Drop(hid);
  EXPECT_EQ(m_log.Count('W', "Socket folder"), 1);
}

}  // namespace
