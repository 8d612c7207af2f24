// The search for machines on the three transports and the connection list behind it.
#include <gmock/gmock.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <set>

#include "link_fixture.h"
#include "platform/clock/clock.h"
#include "platform/kernel/overlapped.h"

using termsim::Reply;
using termsim::TransportKind;
using test_support::ScratchDir;

namespace {

class DiscoveryTest : public LinkTest {
 protected:
  std::string UsbAttribute(const termsim::Machine& machine, const std::string& name) {
    return m_dir / ("root/sys/devices/termsim/usb1/1-" + std::to_string(machine.Number()) + "/" + name);
  }
  // The search hands out the machine with the id, and it answers.
  void ExpectFound(DWORD id) {
    UsbInterface* link = FindDevice(0);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->GetTerminalId(), id);
    ASSERT_TRUE(link->ClientInit());
    EXPECT_TRUE(Command(link, "FIRMWARE"));
  }
  // What a simulator killed with its machine plugged in leaves: its entries, and at its
  // node a socket that nothing listens on.
  static void LeaveNodeBehind(const std::string& node) {
    ::unlink(node.c_str());
    int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", node.c_str());
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
  }
};

TEST_F(DiscoveryTest, TwoUnclaimedMachinesAreHandedOutInTurn) {
  StartMachine(TransportKind::Hid, {.serial = "0000A1B2"});
  StartMachine(TransportKind::Hid, {.serial = "0000C3D4", .hid_product_id = 0x3151});
  UsbInterface* first = FindDevice(0);
  EXPECT_EQ(m_log.Count('I', "Found interrupt device(s)"), 2);
  UsbInterface* second = FindDevice(0);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(FindDevice(0), nullptr);
  EXPECT_EQ((std::set<DWORD>{first->GetTerminalId(), second->GetTerminalId()}), (std::set<DWORD>{0xA1B2, 0xC3D4}));
  EXPECT_STREQ(first->product, "Simulated dealing machine");
  // A machine asked for by its id is handed out again, claimed or not.
  EXPECT_EQ(FindDevice(second->GetTerminalId()), second);
  for (UsbInterface* link : {first, second}) {
    ASSERT_TRUE(link->ClientInit());
    std::string reply;
    EXPECT_TRUE(Command(link, "FIRMWARE", &reply));
  }
}

TEST_F(DiscoveryTest, ASerialThatIsNoHexadecimalNumberIsRefused) {
  termsim::Machine& machine = StartMachine(TransportKind::Hid);
  ScratchDir::Write(UsbAttribute(machine, "serial"), "XYZ00000\n");
  EXPECT_EQ(FindDevice(0), nullptr);
  EXPECT_TRUE(m_log.Has('W', "Illigal ID XYZ00000"));
  ScratchDir::Write(UsbAttribute(machine, "serial"), "000000FF\n");
  UsbInterface* link = FindDevice(0);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->GetTerminalId(), 0xFFu);
}

// HID devices listed before a machine, one that cannot be opened and one that is refused,
// hide it not.
TEST_F(DiscoveryTest, HidDevicesThatCannotBeOpenedOrAreRefusedHideNoMachine) {
  termsim::Machine& killed = StartMachine(TransportKind::Hid, {.number = 1, .serial = "00000001"});
  LeaveNodeBehind(killed.Where());
  termsim::Machine& refused = StartMachine(TransportKind::Hid, {.number = 2, .serial = "00000002"});
  ScratchDir::Write(UsbAttribute(refused, "serial"), "_1781\n");
  StartMachine(TransportKind::Hid, {.number = 3, .serial = "00000003"});
  ExpectFound(3);
  EXPECT_TRUE(m_log.Has('W', "Illigal ID _1781"));
}

TEST_F(DiscoveryTest, BulkMachinesAreOpenedOnceEach) {
  StartMachine(TransportKind::Bulk, {.serial = "12345678"});
  StartMachine(TransportKind::Bulk, {.serial = "0000BEEF"});
  UsbInterface* first = FindDevice(0);
  EXPECT_EQ(m_log.Count('I', "Found bulk device"), 2);
  m_log.Clear();
  UsbInterface* second = FindDevice(0);
  EXPECT_EQ(m_log.Count('I', "Found bulk device"), 0);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(first->IsBulk());
  EXPECT_EQ((std::set<DWORD>{first->GetTerminalId(), second->GetTerminalId()}), (std::set<DWORD>{0x12345678, 0xBEEF}));
  EXPECT_TRUE(Command(first, "FIRMWARE"));
  EXPECT_TRUE(Command(second, "FIRMWARE"));
}

// A bulk machine that is listed but cannot be opened (here a node left behind by a
// simulator that was killed; on real hardware a stale node or one without its access
// rights) hides no other, and its failure is told once, not on every pass of the search.
TEST_F(DiscoveryTest, ABulkMachineThatCannotBeOpenedHidesNoOther) {
  termsim::Machine& stale = StartMachine(TransportKind::Bulk, {.number = 1, .serial = "00000001"});
  StartMachine(TransportKind::Bulk, {.number = 2, .serial = "00000002"});
  const std::string node = stale.Where();
  LeaveNodeBehind(node);

  UsbInterface* link = FindDevice(0);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->GetTerminalId(), 2u);
  for (int pass = 0; pass < 5; ++pass) EXPECT_EQ(FindDevice(0), nullptr);
  EXPECT_EQ(m_log.Count('I', "Error opening write pipe"), 1);
  // Gone and back: told again.
  ::unlink(node.c_str());
  EXPECT_EQ(FindDevice(0), nullptr);
  LeaveNodeBehind(node);
  EXPECT_EQ(FindDevice(0), nullptr);
  EXPECT_EQ(m_log.Count('I', "Error opening write pipe"), 2);
  ASSERT_TRUE(link->ClientInit());
  EXPECT_TRUE(Command(link, "FIRMWARE"));
}

// A simulator killed and started again: the new machine has the old one's serial, so both
// nodes have one interface path, and the node left behind is listed first.
TEST_F(DiscoveryTest, ANodeLeftBehindHidesNoMachineWithItsSerial) {
  termsim::Machine& killed = StartMachine(TransportKind::Bulk, {.number = 1, .serial = "0000ABCD"});
  LeaveNodeBehind(killed.Where());
  for (int pass = 0; pass < 3; ++pass) EXPECT_EQ(FindDevice(0), nullptr);
  EXPECT_EQ(m_log.Count('I', "Error opening write pipe"), 1);

  StartMachine(TransportKind::Bulk, {.number = 2, .serial = "0000ABCD"});
  ExpectFound(0xABCD);
  EXPECT_EQ(FindDevice(0), nullptr);
  EXPECT_EQ(m_log.Count('I', "Error opening write pipe"), 1);
}

// A serial the path pattern takes but that holds no hexadecimal number refuses that device
// only: the machines listed after it are still found.
TEST_F(DiscoveryTest, ABulkSerialThatIsNoHexadecimalNumberHidesNoOtherMachine) {
  termsim::Machine& refused = StartMachine(TransportKind::Bulk, {.number = 1, .serial = "00000001"});
  ScratchDir::Write(UsbAttribute(refused, "serial"), "_1781\n");
  StartMachine(TransportKind::Bulk, {.number = 2, .serial = "00000002"});
  ExpectFound(2);
  EXPECT_TRUE(m_log.Has('D', "Scanf err"));
}

TEST_F(DiscoveryTest, AnUnpluggedMachineIsFoundAgainWhenItReturns) {
  for (TransportKind kind : {TransportKind::Hid, TransportKind::Bulk, TransportKind::Pipe}) {
    SCOPED_TRACE(TransportName(kind));
    termsim::Machine& machine = StartMachine(kind);
    UsbInterface* link = Connect();
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(Command(link, "FIRMWARE"));
    machine.Unplug();
    ASSERT_TRUE(machine.WaitForPlugged(false));
    // The owner's watch: the ping fails and the connection is dropped.
    bool pinged = true;
    for (int i = 0; i < 100 && pinged; ++i) {
      pinged = link->Ping();
      SleepEx(10, TRUE);
    }
    EXPECT_FALSE(pinged);
    Drop(link);
    EXPECT_EQ(FindDevice(0), nullptr);
    machine.Replug();
    link = Connect();
    ASSERT_NE(link, nullptr);
    std::string reply;
    EXPECT_TRUE(Command(link, "FIRMWARE", &reply));
    EXPECT_EQ(reply, "00 1.30 08.09.01.10:00.00");
    if (kind == TransportKind::Pipe) {
      EXPECT_TRUE(m_log.Has('I', "Peek 0 fail"));
    }
    Drop(link);
    m_machines.clear();
  }
}

TEST_F(DiscoveryTest, TheEmulatorPipesAreProbedOnlyOnceSwitchedOn) {
  termsim::MachineConfig config;
  config.transport = TransportKind::Pipe;
  config.pipe_name = "tppipe03";
  config.pipe_dir = m_dir / "pipes";
  termsim::Machine emulator(config);
  ASSERT_TRUE(emulator.Start());
  StartMachine(TransportKind::Hid);
  UsbInterface* hid = FindDevice(0);
  ASSERT_NE(hid, nullptr);
  EXPECT_EQ(FindDevice(0), nullptr);
  EXPECT_FALSE(m_log.Has('I', "Found EMU device(s)"));

  ASSERT_TRUE(StartEmulatorPipes());
  m_pipesOn = true;
  ASSERT_TRUE(emulator.WaitForConnections(1));
  UsbInterface* pipe = FindDevice(0);
  ASSERT_NE(pipe, nullptr);
  EXPECT_EQ(pipe->GetTerminalId(), 45u);  // pipe 3
  EXPECT_TRUE(pipe->IsEmulator());
  ASSERT_TRUE(pipe->ClientInit());
  EXPECT_TRUE(Command(pipe, "FIRMWARE"));
  Drop(pipe);
  emulator.Stop();
}

// Two machines that show the same id on different transports: dropping one leaves the
// other's entry, so its lock is granted at once and it keeps working.
TEST_F(DiscoveryTest, MachinesWithOneIdOnTwoTransportsAreToldApart) {
  StartMachine(TransportKind::Hid, {.serial = "0000002A"});
  StartMachine(TransportKind::Pipe);  // pipe 0: id 42 as well
  UsbInterface* first = Connect();
  UsbInterface* second = Connect();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->GetTerminalId(), 42u);
  EXPECT_EQ(second->GetTerminalId(), 42u);
  EXPECT_EQ(GetDeviceCount(), 2u);
  Drop(first);
  EXPECT_EQ(GetDeviceCount(), 1u);
  EXPECT_TRUE(g_DeviceList.Contains(second->GetDevice()));
  EXPECT_TRUE(Command(second, "FIRMWARE"));
  EXPECT_FALSE(m_log.Has('C', "HardwareLock timeout"));
}

}  // namespace
