// HID discovery and transfers against a fake device tree: the calls a HID search and a
// connection make, in the order they make them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "fake_device_tree.h"
#include "platform/clock/clock.h"
#include "platform/devices/hid.h"
#include "platform/devices/setupapi.h"
#include "platform/devices/wide_string.h"
#include "platform/kernel/files.h"
#include "platform/kernel/overlapped.h"
#include "platform/kernel/security_attributes.h"
#include "platform/kernel/sync.h"

namespace {

// The interface paths of a class, read as a search reads them (fixed 260-byte block).
std::vector<std::string> InterfacePaths(const GUID& guid) {
  std::vector<std::string> paths;
  HDEVINFO set = SetupDiGetClassDevsA(&guid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  EXPECT_NE(set, INVALID_HANDLE_VALUE);
  for (DWORD index = 0;; ++index) {
    SP_DEVICE_INTERFACE_DATA data{};
    data.cbSize = sizeof data;
    if (!SetupDiEnumDeviceInterfaces(set, nullptr, &guid, index, &data)) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_ITEMS));
      break;
    }
    alignas(8) char block[260];
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(block);
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A);
    EXPECT_TRUE(SetupDiGetDeviceInterfaceDetailA(set, &data, detail, sizeof block, nullptr, nullptr));
    paths.push_back(detail->DevicePath);
  }
  EXPECT_TRUE(SetupDiDestroyDeviceInfoList(set));
  return paths;
}

GUID HidGuid() {
  GUID guid;
  HidD_GetHidGuid(&guid);
  return guid;
}

HANDLE OpenExclusive(const std::string& path) {
  SECURITY_ATTRIBUTES attributes{12, nullptr, FALSE};
  return CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, &attributes, OPEN_EXISTING, FILE_FLAG_OVERLAPPED,
                     nullptr);
}

std::string ReadString(BOOLEAN (*get)(HANDLE, LPVOID, ULONG), HANDLE device) {
  char16_t wide[1024];
  if (!get(device, wide, sizeof wide)) return "<none>";
  char text[128];
  WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, nullptr, nullptr);
  return text;
}

class HidTest : public ::testing::Test {
 protected:
  FakeDeviceTree m_tree;
};

TEST_F(HidTest, EnumerationListsNodesInNumericOrderWithTheirDetails) {
  m_tree.AddHid({.number = 10});
  m_tree.AddHid({.number = 2});
  std::vector<std::string> paths = InterfacePaths(HidGuid());
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_NE(paths[0].find("hidraw2#"), std::string::npos);
  EXPECT_NE(paths[1].find("hidraw10#"), std::string::npos);

  // The size query of the detail call.
  GUID guid = HidGuid();
  HDEVINFO set = SetupDiGetClassDevsA(&guid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  SP_DEVICE_INTERFACE_DATA data{};
  data.cbSize = sizeof data;
  ASSERT_TRUE(SetupDiEnumDeviceInterfaces(set, nullptr, &guid, 0, &data));
  DWORD needed = 0;
  EXPECT_FALSE(SetupDiGetDeviceInterfaceDetailA(set, &data, nullptr, 0, &needed, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(needed, paths[0].size() + 1 + 4);
  SetupDiDestroyDeviceInfoList(set);
  EXPECT_FALSE(SetupDiDestroyDeviceInfoList(set));

  EXPECT_EQ(SetupDiGetClassDevsA(&guid, nullptr, nullptr, DIGCF_PRESENT), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));
}

TEST_F(HidTest, AttributesAndStringsComeFromSysfs) {
  m_tree.AddHid({.number = 0, .product = 0x3151});
  m_tree.Write("sys/devices/termsim/usb1/1-0/bcdDevice", "0102\n");
  m_tree.AddHid({.number = 1, .serial = "0000C3D4", .usb_strings = false});
  std::vector<std::string> paths = InterfacePaths(HidGuid());
  ASSERT_EQ(paths.size(), 2u);

  HANDLE first = OpenExclusive(paths[0]);
  ASSERT_NE(first, INVALID_HANDLE_VALUE);
  HIDD_ATTRIBUTES attributes{};
  ASSERT_TRUE(HidD_GetAttributes(first, &attributes));
  EXPECT_EQ(attributes.Size, sizeof attributes);
  EXPECT_EQ(attributes.VendorID, 6017);
  EXPECT_EQ(attributes.ProductID, 12625);
  EXPECT_EQ(attributes.VersionNumber, 0x0102);
  EXPECT_EQ(ReadString(HidD_GetProductString, first), "Dealer 4000");
  EXPECT_EQ(ReadString(HidD_GetManufacturerString, first), "Tavelon");
  EXPECT_EQ(ReadString(HidD_GetSerialNumberString, first), "0000A1B2");
  char16_t tiny[4];
  EXPECT_FALSE(HidD_GetProductString(first, tiny, sizeof tiny));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));

  // Without USB strings: the uevent's name and unique id stand in; no manufacturer.
  HANDLE second = OpenExclusive(paths[1]);
  ASSERT_NE(second, INVALID_HANDLE_VALUE);
  EXPECT_EQ(ReadString(HidD_GetProductString, second), "Tavelon Dealer 4000");
  EXPECT_EQ(ReadString(HidD_GetSerialNumberString, second), "0000C3D4");
  EXPECT_EQ(ReadString(HidD_GetManufacturerString, second), "<none>");
  CloseHandle(first);
  CloseHandle(second);

  // Not a HID handle.
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  EXPECT_FALSE(HidD_GetAttributes(event, &attributes));
  CloseHandle(event);
}

TEST_F(HidTest, ASecondExclusiveOpenIsASharingViolation) {
  m_tree.AddHid({.number = 3});
  std::string path = InterfacePaths(HidGuid()).at(0);
  HANDLE device = OpenExclusive(path);
  ASSERT_NE(device, INVALID_HANDLE_VALUE);
  EXPECT_EQ(OpenExclusive(path), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  CloseHandle(device);
  HANDLE again = OpenExclusive(path);
  EXPECT_NE(again, INVALID_HANDLE_VALUE);
  CloseHandle(again);
  EXPECT_EQ(OpenExclusive("\\\\?\\hid#hidraw9#{4d1e55b2-f16f-11cf-88cb-001111000030}"), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

struct Received {
  DWORD error = 0xFFFFFFFF;
  DWORD bytes = 0;
  int calls = 0;
};
Received g_received;
void OnReceived(DWORD error, DWORD bytes, LPOVERLAPPED) {
  g_received = {error, bytes, g_received.calls + 1};
}

// On the frozen clock: a wait's time-out passes only once nothing else can happen, so the
// waits below end on their routine however busy the machine.
class HidTransferTest : public HidTest {
 protected:
  void SetUp() override {
    platform::clock::SetRate(0.0);
    m_tree.AddHid({.number = 0});
    m_device = OpenExclusive(InterfacePaths(HidGuid()).at(0));
    ASSERT_NE(m_device, INVALID_HANDLE_VALUE);
    m_machine = m_tree.Accept("/dev/hidraw0");
    ASSERT_GE(m_machine, 0);
    g_received = Received{};
  }
  void TearDown() override {
    if (m_machine >= 0) close(m_machine);
    CloseHandle(m_device);
    SleepEx(0, TRUE);
    platform::clock::ResetTestMode();
  }

  // Alertable waits until done() holds, or until a wait passes with nothing left to run.
  template <class Done>
  static void WaitAlertablyUntil(Done done) {
    while (!done() && SleepEx(60000, TRUE) == WAIT_IO_COMPLETION) {
    }
  }

  bool ReadAlertably(DWORD length) {
    g_received = Received{};
    if (!ReadFileEx(m_device, m_buffer, length, &m_ov, OnReceived)) return false;
    WaitAlertablyUntil([] { return g_received.calls > 0; });
    return g_received.calls == 1;
  }

  HANDLE m_device = INVALID_HANDLE_VALUE;
  int m_machine = -1;
  BYTE m_buffer[6500];
  OVERLAPPED m_ov{};
};

TEST_F(HidTransferTest, ReportsGetTheirIdByteBackAndBatchUpToTheBuffer) {
  SendReport(m_machine, 0x01);
  ASSERT_TRUE(ReadAlertably(65));  // the first read after arming takes one report
  EXPECT_EQ(g_received.error, 0u);
  EXPECT_EQ(g_received.bytes, 65u);
  EXPECT_EQ(m_buffer[0], 0);
  EXPECT_EQ(m_buffer[1], 0x01);

  for (unsigned char i = 2; i <= 4; ++i) SendReport(m_machine, i);
  Sleep(30);
  ASSERT_TRUE(ReadAlertably(sizeof m_buffer));
  EXPECT_EQ(g_received.bytes, 3u * 65);
  EXPECT_EQ(m_buffer[0 * 65 + 1], 2);
  EXPECT_EQ(m_buffer[2 * 65 + 1], 4);
  EXPECT_EQ(m_buffer[2 * 65], 0);

  // A buffer smaller than one report is refused at once.
  EXPECT_FALSE(ReadFileEx(m_device, m_buffer, 64, &m_ov, OnReceived));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_USER_BUFFER));
}

TEST_F(HidTransferTest, WritesTakeExactlyOneReportWithItsIdByte) {
  BYTE report[65] = {0, 0x34, 0x12, 'P'};
  ASSERT_TRUE(WriteFileEx(m_device, report, sizeof report, &m_ov, OnReceived));
  WaitAlertablyUntil([] { return g_received.calls > 0; });
  EXPECT_EQ(g_received.error, 0u);
  EXPECT_EQ(g_received.bytes, 65u);
  BYTE received[200];
  ASSERT_EQ(recv(m_machine, received, sizeof received, 0), 65);
  EXPECT_EQ(received[0], 0);
  EXPECT_EQ(received[1], 0x34);
  EXPECT_FALSE(WriteFileEx(m_device, report, 64, &m_ov, OnReceived));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(HidTransferTest, TheInputRingKeepsTheNewestReports) {
  ULONG count = 0;
  ASSERT_TRUE(HidD_GetNumInputBuffers(m_device, &count));
  EXPECT_EQ(count, 32u);
  EXPECT_FALSE(HidD_SetNumInputBuffers(m_device, 1));
  EXPECT_FALSE(HidD_SetNumInputBuffers(m_device, 513));
  ASSERT_TRUE(HidD_SetNumInputBuffers(m_device, 3));
  ASSERT_TRUE(HidD_GetNumInputBuffers(m_device, &count));
  EXPECT_EQ(count, 3u);

  // The ring fills while nobody reads (the service thread drains the node meanwhile). A
  // thread whose read finished at once, but which ended before its routine could run, is
  // no reader any more.
  for (bool after_an_ended_reader : {false, true}) {
    SCOPED_TRACE(after_an_ended_reader ? "after a reader thread ended" : "nobody read before");
    if (after_an_ended_reader) {
      SendReport(m_machine, 0x10);
      Sleep(50);  // in the ring, so the read finishes at once
      std::thread([this] {
        BYTE buffer[65];
        OVERLAPPED ov{};
        EXPECT_TRUE(ReadFileEx(m_device, buffer, sizeof buffer, &ov, OnReceived));
        EXPECT_TRUE(HasOverlappedIoCompleted(&ov));
      }).join();
    }
    for (unsigned char i = 1; i <= 5; ++i) SendReport(m_machine, i);
    Sleep(50);
    ASSERT_TRUE(ReadAlertably(sizeof m_buffer));
    ASSERT_EQ(g_received.bytes, 3u * 65);
    EXPECT_EQ(m_buffer[1], 3);
    EXPECT_EQ(m_buffer[65 + 1], 4);
    EXPECT_EQ(m_buffer[130 + 1], 5);
  }
}

// A reader that chains its reads, as the link's completion routine does.
struct ReadChain {
  HANDLE device = INVALID_HANDLE_VALUE;
  BYTE buffer[6500];
  OVERLAPPED ov{};
  std::vector<int> firsts;  // the first data byte of every report taken
  DWORD error = 0;
};
ReadChain* g_chain = nullptr;
void OnChainedRead(DWORD error, DWORD bytes, LPOVERLAPPED) {
  if (!g_chain) return;
  if (error) {
    g_chain->error = error;
    return;
  }
  for (DWORD at = 0; at + 65 <= bytes; at += 65) g_chain->firsts.push_back(g_chain->buffer[at + 1]);
  if (!ReadFileEx(g_chain->device, g_chain->buffer, sizeof g_chain->buffer, &g_chain->ov, OnChainedRead)) {
    g_chain->error = GetLastError();
  }
}

// A burst far larger than the ring, sent at once and followed by a hang-up, reaches a
// reader that keeps reading whole and in order, and only then does the read fail.
TEST_F(HidTransferTest, AReaderThatKeepsReadingGetsAWholeBurstBeforeAHangUp) {
  ASSERT_TRUE(HidD_SetNumInputBuffers(m_device, 3));
  ReadChain chain;
  chain.device = m_device;
  g_chain = &chain;
  ASSERT_TRUE(ReadFileEx(m_device, chain.buffer, 65, &chain.ov, OnChainedRead));
  std::vector<int> sent;
  for (int i = 1; i <= 40; ++i) {
    SendReport(m_machine, static_cast<unsigned char>(i));
    sent.push_back(i);
  }
  close(m_machine);
  m_machine = -1;
  Sleep(50);  // not alertable: the whole burst is in before the reader gets to it
  WaitAlertablyUntil([&chain] { return chain.error != 0; });
  g_chain = nullptr;
  EXPECT_EQ(chain.firsts, sent);
  EXPECT_EQ(chain.error, static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
}

TEST_F(HidTransferTest, UnplugFailsReadsAndWritesWithDeviceNotConnected) {
  SendReport(m_machine, 0x07);
  ASSERT_TRUE(ReadFileEx(m_device, m_buffer, sizeof m_buffer, &m_ov, OnReceived));  // takes the report
  ASSERT_TRUE(ReadFileEx(m_device, m_buffer, sizeof m_buffer, &m_ov, OnReceived));  // stays pending
  close(m_machine);
  m_machine = -1;
  m_tree.RemoveHid(0);
  WaitAlertablyUntil([] { return g_received.calls >= 2; });
  ASSERT_EQ(g_received.calls, 2);
  EXPECT_EQ(g_received.error, static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
  EXPECT_EQ(g_received.bytes, 0u);

  EXPECT_FALSE(ReadFileEx(m_device, m_buffer, sizeof m_buffer, &m_ov, OnReceived));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
  BYTE report[65] = {};
  EXPECT_FALSE(WriteFileEx(m_device, report, sizeof report, &m_ov, OnReceived));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
  EXPECT_TRUE(InterfacePaths(HidGuid()).empty());
}

TEST_F(HidTransferTest, WaitsUnderTheTestClockDoNotDependOnRealTime) {
  platform::clock::SetRate(0.0);
  ASSERT_TRUE(ReadFileEx(m_device, m_buffer, sizeof m_buffer, &m_ov, OnReceived));
  DWORD start = GetTickCount();
  EXPECT_EQ(SleepEx(60000, TRUE), 0u);  // a minute of silence, passed at once
  EXPECT_GE(GetTickCount() - start, 60000u);
  SendReport(m_machine, 0x09);
  // A report that is there ends the wait at once.
  start = GetTickCount();
  EXPECT_EQ(SleepEx(60000, TRUE), WAIT_IO_COMPLETION);
  EXPECT_LT(GetTickCount() - start, 60000u);
  EXPECT_EQ(g_received.bytes, 65u);
  platform::clock::ResetTestMode();
}

}  // namespace
