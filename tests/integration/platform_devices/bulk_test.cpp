// Bulk machines against a fake device tree: which devices enumerate, the interface paths,
// the pipes and their transfers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_device_tree.h"
#include "platform/clock/clock.h"
#include "platform/devices/device_classes.h"
#include "platform/devices/setupapi.h"
#include "platform/kernel/files.h"
#include "platform/kernel/overlapped.h"
#include "platform/kernel/sync.h"

namespace {

using platform::devices::kBulkInterfaceGuid;

// Appends the pipe name to the interface path and opens it overlapped with share mode 0. A second
// open of a pipe that is already open is therefore expected to fail with ERROR_SHARING_VIOLATION.
HANDLE OpenPipe(const std::string& path, const char* pipe, DWORD access) {
  return CreateFileA((path + pipe).c_str(), access, 0, nullptr, OPEN_EXISTING,
                     FILE_FLAG_OVERLAPPED | 0x20000000u /* no buffering: no effect here */, nullptr);
}

// Each test gets a fresh tree. Its destructor unsets TAVELON_BULK_USB_ID, so a value set by one
// test does not carry into the next.
class BulkTest : public ::testing::Test {
 protected:
  FakeDeviceTree m_tree;
};

TEST_F(BulkTest, TheIdSettingChoosesTheMachinesAndPathsCarryTheSerial) {
  m_tree.AddBulk(1, "1781:3152", "12345678");
  m_tree.AddBulk(2, "1781:3150", "0000AAAA");  // the HID product: not a bulk machine
  m_tree.AddBulk(3, "1234:5678", "00000001");
  m_tree.AddBulk(4, "1781:3153", "");          // no serial: an instance id the search refuses
  // Without the id setting, only the 1781:3152 and 1781:3153 machines are listed. The machine
  // without a serial still appears, with an instance id where the serial would be.
  std::vector<std::string> paths = BulkInterfacePaths();
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(paths[0], "\\\\?\\usb#vid_1781&pid_3152#12345678#{101f9e3f-8435-4872-bc21-07b27e2baadd}");
  EXPECT_EQ(paths[1], "\\\\?\\usb#vid_1781&pid_3153#5&1&0&6#{101f9e3f-8435-4872-bc21-07b27e2baadd}");

  // The setting replaces the default choice: only 1234:5678 is listed, and both 1781 machines drop
  // out.
  setenv("TAVELON_BULK_USB_ID", "1234:5678", 1);
  paths = BulkInterfacePaths();
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_NE(paths[0].find("vid_1234&pid_5678#00000001#"), std::string::npos);

  // A value missing a half, with non-hex digits, or with five digits makes the class search itself
  // fail with ERROR_INVALID_DATA, rather than list nothing.
  for (const char* malformed : {"1234", "xyz:5678", "1234:56789", "1234:"}) {
    setenv("TAVELON_BULK_USB_ID", malformed, 1);
    EXPECT_EQ(SetupDiGetClassDevsA(&kBulkInterfaceGuid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE),
              INVALID_HANDLE_VALUE)
        << malformed;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
  }
}

TEST_F(BulkTest, PipesOpenOnceAndTheDeviceOpensSharedForTheSearch) {
  m_tree.AddBulk(1, "1781:3152", "12345678");
  std::string path = BulkInterfacePaths().at(0);
  // The probe opens the device path itself with full sharing. It coexists with the open pipes and
  // with a second probe, while each pipe allows only one open.
  HANDLE probe = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(probe, INVALID_HANDLE_VALUE);
  HANDLE out = OpenPipe(path, "\\PIPE01", GENERIC_WRITE);
  HANDLE in = OpenPipe(path, "\\pipe00", GENERIC_READ);
  ASSERT_NE(out, INVALID_HANDLE_VALUE);
  ASSERT_NE(in, INVALID_HANDLE_VALUE);
  // "\\pipe00" was opened in lower case, so this clash shows that pipe names match regardless of
  // case.
  EXPECT_EQ(OpenPipe(path, "\\PIPE00", GENERIC_READ), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  HANDLE probe_again = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(probe_again, INVALID_HANDLE_VALUE);
  // A pipe name this machine does not have fails to open even while the device is reachable.
  EXPECT_EQ(OpenPipe(path, "\\PIPE02", GENERIC_READ), INVALID_HANDLE_VALUE);
  for (HANDLE h : {probe, probe_again, out, in}) CloseHandle(h);
}

// Nodes with one serial share one interface path; its pipes open on the first of them
// that opens, so a node left behind by a killed simulator hides no machine after it.
TEST_F(BulkTest, APathSharedByAStaleNodeOpensTheLiveMachine) {
  m_tree.AddStaleBulk(1, "1781:3152", "12345678");
  m_tree.AddBulk(2, "1781:3152", "12345678");
  m_tree.AddStaleBulk(3, "1781:3152", "12345678");
  std::vector<std::string> paths = BulkInterfacePaths();
  // Stale nodes 1 and 3 and live node 2 carry one serial, so they yield three entries whose paths
  // coincide.
  ASSERT_EQ(paths.size(), 3u);
  ASSERT_EQ(paths[0], paths[1]);
  HANDLE out = OpenPipe(paths[0], "\\PIPE01", GENERIC_WRITE);
  HANDLE in = OpenPipe(paths[0], "\\PIPE00", GENERIC_READ);
  ASSERT_NE(out, INVALID_HANDLE_VALUE);
  ASSERT_NE(in, INVALID_HANDLE_VALUE);
  // Machine 2's node is numbered number + 2, giving 004; the pipes opened on the shared path must
  // have connected here.
  int machine = m_tree.Accept("/dev/bus/usb/001/004");
  ASSERT_GE(machine, 0);
  // Both pipes reach the live machine.
  BYTE packet[64] = {0x42};
  DWORD done = 0;
  OVERLAPPED ov{};
  ov.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  // An overlapped write may complete directly or pend; a blocking GetOverlappedResult covers the
  // pending case.
  if (!WriteFile(out, packet, sizeof packet, &done, &ov)) {
    ASSERT_TRUE(GetOverlappedResult(out, &ov, &done, TRUE));
  }
  BYTE received[64] = {};
  EXPECT_EQ(recv(machine, received, sizeof received, 0), 64);
  EXPECT_EQ(received[0], 0x42);
  SendReport(machine, 7);
  // The event is manual-reset and still signalled by the write, so it must be cleared before the
  // read reuses it.
  ResetEvent(ov.hEvent);
  if (!ReadFile(in, packet, sizeof packet, &done, &ov)) {
    ASSERT_TRUE(GetOverlappedResult(in, &ov, &done, TRUE));
  }
  EXPECT_EQ(packet[0], 7);
  // A pipe already open is busy, not opened again on a stale node.
  EXPECT_EQ(OpenPipe(paths[0], "\\PIPE01", GENERIC_WRITE), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  close(machine);
  for (HANDLE h : {out, in, ov.hEvent}) CloseHandle(h);
}

// On the frozen clock: a wait's time-out passes only once nothing else can happen.
class BulkTransferTest : public BulkTest {
 protected:
  void SetUp() override {
    // Freezes the test clock, so short time-outs below pass only once nothing else can happen.
    // TearDown restores the mode.
    platform::clock::SetRate(0.0);
    m_tree.AddBulk(1, "1781:3152", "12345678");
    std::string path = BulkInterfacePaths().at(0);
    m_out = OpenPipe(path, "\\PIPE01", GENERIC_WRITE);
    m_in = OpenPipe(path, "\\PIPE00", GENERIC_READ);
    ASSERT_NE(m_in, INVALID_HANDLE_VALUE);
    // Machine 1's node is 1 + 2 = 003.
    m_machine = m_tree.Accept("/dev/bus/usb/001/003");
    ASSERT_GE(m_machine, 0);
    m_ov.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  }
  void TearDown() override {
    // A test that has already closed the machine sets -1, so the socket is not closed twice.
    if (m_machine >= 0) close(m_machine);
    CloseHandle(m_in);
    CloseHandle(m_out);
    CloseHandle(m_ov.hEvent);
    platform::clock::ResetTestMode();
  }

  HANDLE m_in = INVALID_HANDLE_VALUE;
  HANDLE m_out = INVALID_HANDLE_VALUE;
  int m_machine = -1;
  OVERLAPPED m_ov{};
  BYTE m_buffer[16384];
};

TEST_F(BulkTransferTest, AReadCompletesOnItsLengthOrAShortPacket) {
  DWORD done = 0;
  ASSERT_FALSE(ReadFile(m_in, m_buffer, 128, &done, &m_ov));
  ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_PENDING));
  SendReport(m_machine, 1);
  // One 64-byte packet fills only half of the 128 asked for, so the transfer stays pending.
  EXPECT_EQ(WaitForSingleObject(m_ov.hEvent, 30), WAIT_TIMEOUT);  // half of it
  SendReport(m_machine, 2);
  ASSERT_EQ(WaitForSingleObject(m_ov.hEvent, 5000), WAIT_OBJECT_0);
  ASSERT_TRUE(GetOverlappedResult(m_in, &m_ov, &done, FALSE));
  EXPECT_EQ(done, 128u);
  EXPECT_EQ(m_buffer[0], 1);
  // Packets fill the buffer in order: packet 1 at offset 0, packet 2 at offset 64.
  EXPECT_EQ(m_buffer[64], 2);

  // A short packet ends the transfer early, and the caller sees fewer bytes.
  ResetEvent(m_ov.hEvent);
  SendReport(m_machine, 3);
  // Packet 3 gives 64 bytes and packet 4 only 10. The short packet ends the transfer at 74 of the
  // 256 asked for, leaving packet 5 queued.
  SendReport(m_machine, 4, 10);
  SendReport(m_machine, 5);
  // Accepts either a pending read or a direct completion, as long as it is not a full 256 bytes.
  ASSERT_FALSE(ReadFile(m_in, m_buffer, 256, &done, &m_ov) && done == 256);
  ASSERT_EQ(WaitForSingleObject(m_ov.hEvent, 5000), WAIT_OBJECT_0);
  ASSERT_TRUE(GetOverlappedResult(m_in, &m_ov, &done, FALSE));
  EXPECT_EQ(done, 74u);

  // The packet after it is the next transfer's, read at once ("direct").
  ResetEvent(m_ov.hEvent);
  // Packet 5 is already waiting, so ReadFile completes synchronously and returns TRUE.
  ASSERT_TRUE(ReadFile(m_in, m_buffer, 64, &done, &m_ov));
  EXPECT_EQ(done, 64u);
  EXPECT_EQ(m_buffer[0], 5);
}

TEST_F(BulkTransferTest, WritesGoOutAsPacketsAndOnlyOnTheOutPipe) {
  std::memset(m_buffer, 0x5A, 130);
  DWORD done = 0;
  BOOL direct = WriteFile(m_out, m_buffer, 130, &done, &m_ov);
  if (!direct) {
    ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_PENDING));
    ASSERT_TRUE(GetOverlappedResult(m_out, &m_ov, &done, TRUE));
  }
  EXPECT_EQ(done, 130u);
  BYTE packet[256];
  // The socket keeps message boundaries, so 130 bytes arrive as three packets: 64, 64 and 2.
  EXPECT_EQ(recv(m_machine, packet, sizeof packet, 0), 64);
  EXPECT_EQ(recv(m_machine, packet, sizeof packet, 0), 64);
  EXPECT_EQ(recv(m_machine, packet, sizeof packet, 0), 2);
  // Each pipe has one direction; using the other direction fails with ERROR_INVALID_FUNCTION.
  EXPECT_FALSE(WriteFile(m_in, m_buffer, 64, &done, &m_ov));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FUNCTION));
  EXPECT_FALSE(ReadFile(m_out, m_buffer, 64, &done, &m_ov));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FUNCTION));
}

TEST_F(BulkTransferTest, CancelledReadsLoseNoLaterPacketAndUnplugIsAnError) {
  DWORD done = 0;
  std::memset(m_buffer, 0xEE, 64);
  ASSERT_FALSE(ReadFile(m_in, m_buffer, 64, &done, &m_ov));
  ASSERT_TRUE(CancelIo(m_in));
  EXPECT_FALSE(GetOverlappedResult(m_in, &m_ov, &done, FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_OPERATION_ABORTED));
  // This report is sent after the cancel. It must neither land in the cancelled read's buffer (the
  // 0xEE stays) nor be lost, and the next read returns it directly.
  SendReport(m_machine, 8);
  Sleep(20);
  EXPECT_EQ(m_buffer[0], 0xEE);
  ResetEvent(m_ov.hEvent);
  ASSERT_TRUE(ReadFile(m_in, m_buffer, 64, &done, &m_ov));
  EXPECT_EQ(m_buffer[0], 8);

  ResetEvent(m_ov.hEvent);
  ASSERT_FALSE(ReadFile(m_in, m_buffer, 64, &done, &m_ov));
  // Closing the machine's end stands for unplugging. The pending read then fails with
  // ERROR_DEVICE_NOT_CONNECTED, and -1 stops TearDown from closing the socket again.
  close(m_machine);
  m_machine = -1;
  ASSERT_EQ(WaitForSingleObject(m_ov.hEvent, 5000), WAIT_OBJECT_0);
  EXPECT_FALSE(GetOverlappedResult(m_in, &m_ov, &done, FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
  // After the unplug, a new write fails at once rather than pending.
  EXPECT_FALSE(WriteFile(m_out, m_buffer, 64, &done, &m_ov));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
}

}  // namespace
