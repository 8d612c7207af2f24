// Leaving the bus and coming back: reboots (also into the safe core), unplugging, and the
// emulator pipe, whose server is the program.
#include <fstream>
#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "pc_client.h"

namespace termsim {
namespace {

using test::MachineSession;
using test::PcClient;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

std::string SerialFile(const MachineSession& s) {
  // The serial comes from the device tree the machine builds under its root; >> stops at
  // whitespace, and a missing file gives an empty string.
  std::ifstream in(s.root.Path() + "/sys/devices/termsim/usb1/1-0/serial");
  std::string serial;
  in >> serial;
  return serial;
}

TEST(TermsimReboot, LeavesTheBusAndReturnsUnderItsSerialOrTheSafeCoreId) {
  MachineSession s(TransportKind::Hid, /*manual_clock=*/true);
  const std::string link = s.root.Path() + "/sys/class/hidraw/hidraw0";
  // Under the manual clock the machine stays away until the test moves now forward by away_ms.
  s.machine.Reboot({.away_ms = 3000, .safe_mode = true});
  // The old connection must see end of file before the device leaves the bus.
  EXPECT_TRUE(s.pc.ClosedByPeer());
  ASSERT_TRUE(s.machine.WaitForPlugged(false));
  EXPECT_FALSE(PathExists(link));
  EXPECT_FALSE(PathExists(s.root.Path() + "/dev/hidraw0"));

  s.clock.now += 3000;
  ASSERT_TRUE(s.machine.WaitForPlugged(true));
  EXPECT_TRUE(PathExists(link));
  // After a safe-mode reboot the serial differs from the one seen after the plain reboot below.
  EXPECT_EQ(SerialFile(s), "01234567");
  EXPECT_TRUE(s.machine.SafeMode());
  // The safe core takes an upload without a status.
  auto pc = PcClient::Open(s.machine.Where(), Framing::Hid);
  ASSERT_TRUE(s.machine.WaitForConnections(1));
  for (const auto& p : test::PcUpload(1, "\\tmp\\NiosCode.bin", "code")) pc.Send(p);
  // No reply comes within 100 ms, yet the file is stored.
  EXPECT_FALSE(pc.Receive(100));
  EXPECT_TRUE(s.machine.GetFile("\\tmp\\NiosCode.bin"));

  // A plain reboot brings back the other serial.
  s.machine.Reboot({.away_ms = 10});
  ASSERT_TRUE(s.machine.WaitForPlugged(false));
  s.clock.now += 10;
  ASSERT_TRUE(s.machine.WaitForPlugged(true));
  EXPECT_EQ(SerialFile(s), "0000A1B2");
}

TEST(TermsimReboot, ACommandHandlerRebootsAfterItsReply) {
  MachineSession s;
  s.machine.AddCommand("HWBOOT", [&s](const std::string&) {
    // The reboot is asked for inside the handler, yet the reply still reaches the PC before the
    // connection closes.
    s.machine.Reboot({.away_ms = 50});
    return Reply::Bare(0);
  });
  auto reply = s.pc.Command(1, "HWBOOT");
  ASSERT_TRUE(reply.status);
  EXPECT_EQ((*reply.status)[off::kStatus], 0);
  EXPECT_TRUE(s.pc.ClosedByPeer());
  // This session runs on the real clock, so the 50 ms absence is waited out for up to 5000 ms.
  ASSERT_TRUE(s.machine.WaitForPlugged(true, 5000));
  auto pc = PcClient::Open(s.machine.Where(), Framing::Hid);
  EXPECT_TRUE(pc.Command(1, "STAT").status);
}

TEST(TermsimReboot, UnplugStaysAwayUntilReplugged) {
  MachineSession s(TransportKind::Bulk);
  // Unplug has no away time: the device stays gone until Replug.
  s.machine.Unplug();
  EXPECT_TRUE(s.pc.ClosedByPeer());
  ASSERT_TRUE(s.machine.WaitForPlugged(false));
  EXPECT_FALSE(PathExists(s.root.Path() + "/sys/bus/usb/devices/1-0"));
  // While unplugged, Where() is empty.
  EXPECT_EQ(s.machine.Where(), "");
  s.machine.Replug();
  ASSERT_TRUE(s.machine.WaitForPlugged(true));
  EXPECT_TRUE(PathExists(s.root.Path() + "/sys/bus/usb/devices/1-0"));
}

TEST(TermsimPipe, ReconnectsAfterARebootAndWaitsForTheServer) {
  MachineSession s(TransportKind::Pipe, /*manual_clock=*/true);
  ASSERT_TRUE(s.pc.Valid());
  s.machine.Reboot({.away_ms = 200});
  EXPECT_TRUE(s.pc.ClosedByPeer());
  ASSERT_TRUE(s.machine.WaitForPlugged(false));
  s.clock.now += 200;
  // After the clock passes away_ms the machine connects again to the same listening socket.
  auto again = s.server->Accept();
  ASSERT_TRUE(again.Valid());
  EXPECT_EQ(again.Command(1, "FIRMWARE").Text(), "00 1.30 08.09.01.10:00.00");
}

TEST(TermsimPipe, StartsBeforeTheProgramAndConnectsWhenItComes) {
  test::TempDir root;
  MachineConfig config;
  config.transport = TransportKind::Pipe;
  config.pipe_dir = root.Path() + "/pipes";
  config.pipe_name = "tppipe07";
  Machine machine(config);
  ASSERT_TRUE(machine.Start());
  // With no server yet, Start still succeeds and there is simply no connection.
  EXPECT_EQ(machine.ConnectionCount(), 0u);
  test::PipeServer server(config.pipe_dir, "tppipe07");
  auto pc = server.Accept(3000);
  ASSERT_TRUE(pc.Valid());
  EXPECT_TRUE(pc.Command(1, "STAT").status);
  EXPECT_THAT(machine.Errors(), IsEmpty());
}

TEST(TermsimPipe, RefusesAFolderOpenToOthers) {
  test::TempDir root;
  const std::string dir = root.Path() + "/pipes";
  test::PipeServer server(dir, "tppipe00");
  ::chmod(dir.c_str(), 0755);
  MachineConfig config;
  config.transport = TransportKind::Pipe;
  config.pipe_dir = dir;
  Machine machine(config);
  ASSERT_TRUE(machine.Start());
  EXPECT_TRUE(machine.WaitUntil([&] { return !machine.Errors().empty(); }, 2000));
  EXPECT_THAT(machine.Errors(), Contains(HasSubstr("open to other users")));
  // The refused folder means the machine never connects.
  EXPECT_FALSE(server.Accept(100).Valid());

  MachineConfig bad = config;
  // A name that leaves the folder fails at Start itself, with an error text.
  bad.pipe_name = "../elsewhere";
  std::string error;
  EXPECT_FALSE(Machine(bad).Start(&error));
  EXPECT_THAT(error, HasSubstr("invalid pipe name"));
}

}  // namespace
}  // namespace termsim
