// A connection's own bookkeeping, without a machine: the ticket lock, progress reports,
// user status, the deadline and the machine log, and the state after closing.
#include <gtest/gtest.h>

#include <vector>

#include "integration/link/log_capture.h"
#include "platform/afx/cstring.h"
#include "platform/clock/clock.h"
#include "usbinterface.h"

namespace {

// Every test brackets UsbGlobalInit and UsbGlobalCleanup, with the clock rate set to 0 and test
// mode reset afterwards. Each test therefore starts with an empty g_DeviceList and fresh clock
// state.
class ConnectionStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::clock::SetRate(0.0);
    UsbGlobalInit();
  }
  void TearDown() override {
    UsbGlobalCleanup();
    platform::clock::ResetTestMode();
  }
  // Finds the list entry whose connection is this one. 0xFFFFFFFF means no entry, which keeps it
  // apart from ticket 0, a released lock.
  static DWORD TicketOf(const UsbInterface& connection) {
    for (const Device& entry : g_DeviceList)
      if (entry.connection == &connection) return entry.ticket;
    return 0xFFFFFFFF;
  }
  LogCapture m_log;
};

TEST_F(ConnectionStateTest, TwoMachinesBothGoAheadAndTicketsMoveDownOnRelease) {
  Device a(1), b(2);
  UsbInterface first(&a), second(&b);
  // The outer lock lives in a unique_ptr so it can be released while the inner lock is still held.
  auto outer = std::make_unique<HardwareLock>(&first);
  ASSERT_TRUE(outer->Lock());
  HardwareLock inner(&second);
  ASSERT_TRUE(inner.Lock());
  EXPECT_EQ(TicketOf(first), 1u);
  EXPECT_EQ(TicketOf(second), 2u);
  // Destroying the outer lock sets the first connection's ticket to 0 and moves the second
  // connection down from 2 to 1.
  outer.reset();
  EXPECT_EQ(TicketOf(first), 0u);
  EXPECT_EQ(TicketOf(second), 1u);
}

// Both machines report id 42, yet each connection keeps its own entry. Closing one removes only
// that entry, and the other keeps ticket 2 and gets a new lock with no ticks passing.
TEST_F(ConnectionStateTest, MachinesWithOneIdKeepTheirOwnEntriesAndTickets) {
  Device a(42), b(42);
  auto first = std::make_unique<UsbInterface>(&a);
  UsbInterface second(&b);
  HardwareLock held(first.get());
  ASSERT_TRUE(held.Lock());
  HardwareLock other(&second);
  ASSERT_TRUE(other.Lock());
  EXPECT_EQ(TicketOf(*first), 1u);
  EXPECT_EQ(TicketOf(second), 2u);
  first->CloseDevice();  // leaves the other machine's entry in the list
  EXPECT_EQ(g_DeviceList.Count(), 1u);
  EXPECT_EQ(TicketOf(second), 2u);
  HardwareLock again(&second);
  DWORD start = GetTickCount();
  EXPECT_TRUE(again.Lock());
  EXPECT_EQ(GetTickCount() - start, 0u);
}

// Ten holders on one connection are all granted. After SetTerminate, the eleventh gives up within
// 1000 ticks and logs no 'C' timeout.
TEST_F(ConnectionStateTest, NestedHoldersAreGrantedUntilTenAreAhead) {
  Device a(7);
  UsbInterface connection(&a);
  std::vector<std::unique_ptr<HardwareLock>> held;
  for (int i = 0; i < 10; ++i) {
    held.push_back(std::make_unique<HardwareLock>(&connection));
    ASSERT_TRUE(held.back()->Lock()) << i;
  }
  // The eleventh waits; a terminating connection gives up at once.
  connection.SetTerminate();
  HardwareLock eleventh(&connection);
  DWORD start = GetTickCount();
  EXPECT_FALSE(eleventh.Lock());
  EXPECT_LT(GetTickCount() - start, 1000u);
  EXPECT_FALSE(m_log.Has('C', "HardwareLock timeout"));
}

// After CloseDevice the connection has no list entry. Lock then fails only after 120000 to 121000
// ticks and logs the timeout under 'C'.
TEST_F(ConnectionStateTest, ALockWithoutAnEntryTimesOutAfter120Seconds) {
  Device a(9);
  UsbInterface connection(&a);
  connection.CloseDevice();
  HardwareLock lock(&connection);
  DWORD start = GetTickCount();
  EXPECT_FALSE(lock.Lock());
  EXPECT_GE(GetTickCount() - start, 120000u);
  EXPECT_LT(GetTickCount() - start, 121000u);
  EXPECT_TRUE(m_log.Has('C', "HardwareLock timeout"));
}

struct ProgressRecord {
  std::vector<DWORD> reported;
  // The context pointer passed at registration is cast back here to collect each reported
  // percentage.
  static void Note(void* context, DWORD percent) { static_cast<ProgressRecord*>(context)->reported.push_back(percent); }
};

// At tick 1000, with no total, 5 is dropped but 0 and 0xFFFFFFFF report 0 and 100 back to back.
// After 200 ticks with a total of 10, 5 reports 50 and 6 is dropped within 100 ms. After 101 more
// ticks, 7 reports 70.
TEST_F(ConnectionStateTest, ProgressIsReportedAtMostEvery100Ms) {
  Device a(3);
  UsbInterface connection(&a);
  ProgressRecord record;
  connection.SetProgressCallback(&record, ProgressRecord::Note);
  platform::clock::Advance(1000);
  connection.ReportProgress(5);  // no total: only 0 and -1 report
  connection.ReportProgress(0);
  connection.ReportProgress(0xFFFFFFFF);
  platform::clock::Advance(200);
  connection.SetProgressTotal(10);
  connection.ReportProgress(5);
  connection.ReportProgress(6);
  platform::clock::Advance(101);
  connection.ReportProgress(7);
  EXPECT_EQ(record.reported, (std::vector<DWORD>{0, 100, 50, 70}));
}

TEST_F(ConnectionStateTest, UserStatusReportsOneChangeAfterInit) {
  Device a(4);
  UsbInterface connection(&a);
  connection.Init(INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(connection.HasUserStatus());
  EXPECT_TRUE(connection.UserStatusChanged(0));  // 0 of the cleared packet against -1
  EXPECT_TRUE(connection.UserStatusChanged(1));
  EXPECT_FALSE(connection.UserStatusChanged(1));
}

// As the test expects, passing 100 arms a deadline 100 ticks ahead and passing 0 only checks it.
// The deadline counts as passed at tick 101, not at 100.
TEST_F(ConnectionStateTest, DeadlinePassesOnlyAfterItIsSet) {
  Device a(5);
  UsbInterface connection(&a);
  EXPECT_FALSE(connection.DeadlinePassed(0));
  EXPECT_FALSE(connection.DeadlinePassed(100));
  platform::clock::Advance(100);
  EXPECT_FALSE(connection.DeadlinePassed(0));
  platform::clock::Advance(1);
  EXPECT_TRUE(connection.DeadlinePassed(0));
}

// GetTerminalLog returns true and leaves out as it was. Transfers and commands on an unarmed
// connection return false, and closing twice leaves the list empty.
TEST_F(ConnectionStateTest, ClosedConnectionRefusesTransfersAndClosesTwiceHarmlessly) {
  Device a(6);
  UsbInterface connection(&a);
  connection.Init(INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE);
  CString out("kept");
  EXPECT_TRUE(connection.GetTerminalLog(out));
  EXPECT_STREQ(out, "kept");
  t_usbpacket packet;
  packet.Clear();
  EXPECT_FALSE(connection.SendBuffer(&packet, 1, 0xFFFFFFFF, 0xFFFFFFFF));  // not armed
  EXPECT_FALSE(connection.ReceiveBuffer(&packet, 1, 10, 0xFFFFFFFF));
  EXPECT_FALSE(connection.SendCommand("STAT", 1000, nullptr, 0xFFFFFFFF, nullptr));
  connection.CloseDevice();
  connection.CloseDevice();
  EXPECT_EQ(g_DeviceList.Count(), 0u);
}

TEST_F(ConnectionStateTest, SafeCoreIds) {
  for (DWORD id : {DWORD{1}, DWORD{0x1234567}, DWORD{2}, DWORD{0x12345678}}) {
    Device d(id);
    UsbInterface connection(&d);
    EXPECT_EQ(connection.IsSafeMode(), id == 1 || id == 0x1234567) << id;
  }
}

// Find copies the matching entry into found; a connection never locked shows unclaimed 1.
// DumpDeviceList logs each id as 8 hex digits under 'D', or "No devices in list" when the list is
// empty.
TEST_F(ConnectionStateTest, ListFindsCountsAndDumps) {
  Device a(0xA1B2), b(0xC3D4);
  UsbInterface first(&a), second(&b);
  Device found;
  ASSERT_TRUE(g_DeviceList.Find(&found, 0xC3D4));
  EXPECT_EQ(found.connection, &second);
  EXPECT_EQ(found.unclaimed, 1u);
  EXPECT_FALSE(g_DeviceList.Find(&found, 5));
  EXPECT_EQ(GetDeviceCount(), 2u);
  EXPECT_EQ(GetConnectionById(0xA1B2), &first);
  DumpDeviceList();
  EXPECT_TRUE(m_log.Has('D', "0000A1B2"));
  first.CloseDevice();
  second.CloseDevice();
  DumpDeviceList();
  EXPECT_TRUE(m_log.Has('D', "No devices in list"));
}

}  // namespace
