// The bulk pipes of a real USB machine, through the device layer's libusb back-end and
// libusb itself, against a machine faked at the level of usbfs (usbfs_fake.h): the claim,
// transfers that stay pending until the machine acts, waits, cancels, closing with a
// transfer pending and an unplug, and the link's exchanges over it. On the frozen test
// clock, a wait's time-out passes only once nothing else can happen.
#include <gmock/gmock.h>

#include <cstring>
#include <string>

#include "integration/platform_devices/fake_device_tree.h"
#include "platform/clock/clock.h"
#include "platform/kernel/files.h"
#include "platform/kernel/overlapped.h"
#include "platform/kernel/sync.h"
#include "tools/termsim/lib/framing.h"
#include "tools/termsim/lib/responder.h"
#include "usbfs_fake.h"
#include "usbinterface.h"

namespace {

HANDLE OpenPipe(const std::string& path, const char* pipe, DWORD access) {
  return CreateFileA((path + pipe).c_str(), access, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
}

std::string Packet(unsigned char first, std::size_t length = 64) {
  std::string packet(length, '\0');
  packet[0] = static_cast<char>(first);
  return packet;
}

class LibusbBulkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::clock::SetRate(0.0);
    usbfs_fake::Plug(m_tree.AddUsbfsBulk(1, "1781:3152", "12345678"));
    m_path = BulkInterfacePaths().at(0);
    m_out = OpenPipe(m_path, "\\PIPE01", GENERIC_WRITE);
    m_in = OpenPipe(m_path, "\\PIPE00", GENERIC_READ);
    ASSERT_NE(m_out, INVALID_HANDLE_VALUE);
    ASSERT_NE(m_in, INVALID_HANDLE_VALUE);
    m_ov.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  }
  void TearDown() override {
    for (HANDLE handle : {m_in, m_out})
      if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    CloseHandle(m_ov.hEvent);
    EXPECT_TRUE(usbfs_fake::WaitForClose());
    usbfs_fake::Reset();
    platform::clock::ResetTestMode();
  }

  // Starts a read or write; true when it is left pending.
  bool Pending(BOOL started) {
    if (started) return false;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_PENDING));
    return true;
  }
  // The result of the transfer of m_ov: its bytes, or the error as a negative number.
  long Finish(HANDLE handle) {
    EXPECT_EQ(WaitForSingleObject(m_ov.hEvent, 5000), WAIT_OBJECT_0);
    DWORD done = 0;
    BOOL ok = GetOverlappedResult(handle, &m_ov, &done, FALSE);
    ResetEvent(m_ov.hEvent);
    return ok ? static_cast<long>(done) : -static_cast<long>(GetLastError());
  }

  FakeDeviceTree m_tree;
  std::string m_path;
  HANDLE m_in = INVALID_HANDLE_VALUE;
  HANDLE m_out = INVALID_HANDLE_VALUE;
  OVERLAPPED m_ov{};
  BYTE m_buffer[16384];
  DWORD m_done = 0;
};

TEST_F(LibusbBulkTest, BothPipesShareOneClaimOfTheMachine) {
  EXPECT_EQ(usbfs_fake::OpenCount(), 1);
  EXPECT_TRUE(usbfs_fake::Claimed());
  EXPECT_EQ(OpenPipe(m_path, "\\PIPE00", GENERIC_READ), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  // Writing goes only to the OUT pipe, reading only from the IN pipe.
  EXPECT_FALSE(WriteFile(m_in, m_buffer, 64, &m_done, &m_ov));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FUNCTION));
  CloseHandle(m_in);
  m_in = INVALID_HANDLE_VALUE;
  EXPECT_TRUE(usbfs_fake::Claimed());
  CloseHandle(m_out);
  m_out = INVALID_HANDLE_VALUE;
  EXPECT_FALSE(usbfs_fake::Claimed());
}

TEST_F(LibusbBulkTest, AReadWaitsForItsLengthOrAShortPacket) {
  ASSERT_TRUE(Pending(ReadFile(m_in, m_buffer, 128, &m_done, &m_ov)));
  usbfs_fake::SendPacket(Packet(1));
  EXPECT_EQ(WaitForSingleObject(m_ov.hEvent, 100), WAIT_TIMEOUT);  // half of it
  usbfs_fake::SendPacket(Packet(2));
  ASSERT_EQ(Finish(m_in), 128);
  EXPECT_EQ(m_buffer[0], 1);
  EXPECT_EQ(m_buffer[64], 2);

  // A short packet ends the transfer early; the packet after it is the next read's.
  usbfs_fake::SendPacket(Packet(3));
  usbfs_fake::SendPacket(Packet(4, 10));
  usbfs_fake::SendPacket(Packet(5));
  Pending(ReadFile(m_in, m_buffer, 256, &m_done, &m_ov));
  ASSERT_EQ(Finish(m_in), 74);
  Pending(ReadFile(m_in, m_buffer, 64, &m_done, &m_ov));
  ASSERT_EQ(Finish(m_in), 64);
  EXPECT_EQ(m_buffer[0], 5);
}

TEST_F(LibusbBulkTest, AWriteIsPendingUntilTheMachineTakesIt) {
  usbfs_fake::HoldWrites(true);
  std::memset(m_buffer, 0x5A, 130);
  ASSERT_TRUE(Pending(WriteFile(m_out, m_buffer, 130, &m_done, &m_ov)));
  EXPECT_EQ(WaitForSingleObject(m_ov.hEvent, 100), WAIT_TIMEOUT);
  EXPECT_EQ(usbfs_fake::PendingWrites(), 1);
  usbfs_fake::HoldWrites(false);
  ASSERT_EQ(Finish(m_out), 130);
  EXPECT_THAT(usbfs_fake::Written(), ::testing::ElementsAre(std::string(130, 0x5A)));
}

TEST_F(LibusbBulkTest, ACancelledTransferEndsAbortedAndLosesNothingThatComesLater) {
  std::memset(m_buffer, 0xEE, 64);
  ASSERT_TRUE(Pending(ReadFile(m_in, m_buffer, 64, &m_done, &m_ov)));
  ASSERT_TRUE(CancelIo(m_in));
  EXPECT_FALSE(GetOverlappedResult(m_in, &m_ov, &m_done, FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_OPERATION_ABORTED));
  EXPECT_EQ(usbfs_fake::Discards(), 1);
  EXPECT_EQ(usbfs_fake::PendingReads(), 0);
  // What the machine sends now is the next read's, and never lands in the cancelled one's buffer.
  usbfs_fake::SendPacket(Packet(8));
  EXPECT_EQ(m_buffer[0], 0xEE);
  ResetEvent(m_ov.hEvent);
  Pending(ReadFile(m_in, m_buffer, 64, &m_done, &m_ov));
  ASSERT_EQ(Finish(m_in), 64);
  EXPECT_EQ(m_buffer[0], 8);

  // A write the machine never took goes nowhere once cancelled.
  usbfs_fake::HoldWrites(true);
  ASSERT_TRUE(Pending(WriteFile(m_out, m_buffer, 64, &m_done, &m_ov)));
  ASSERT_TRUE(CancelIo(m_out));
  EXPECT_FALSE(GetOverlappedResult(m_out, &m_ov, &m_done, FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_OPERATION_ABORTED));
  usbfs_fake::HoldWrites(false);
  EXPECT_THAT(usbfs_fake::Written(), ::testing::IsEmpty());
}

TEST_F(LibusbBulkTest, AnUnplugEndsPendingTransfersAndRefusesNewOnes) {
  OVERLAPPED write{};
  write.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  usbfs_fake::HoldWrites(true);
  ASSERT_TRUE(Pending(ReadFile(m_in, m_buffer, 64, &m_done, &m_ov)));
  ASSERT_TRUE(Pending(WriteFile(m_out, m_buffer, 64, &m_done, &write)));
  usbfs_fake::Unplug();
  EXPECT_EQ(Finish(m_in), -static_cast<long>(ERROR_DEVICE_NOT_CONNECTED));
  ASSERT_EQ(WaitForSingleObject(write.hEvent, 5000), WAIT_OBJECT_0);
  EXPECT_FALSE(GetOverlappedResult(m_out, &write, &m_done, FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
  // A transfer started afterwards fails the same way.
  EXPECT_FALSE(ReadFile(m_in, m_buffer, 64, &m_done, &m_ov));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
  CloseHandle(write.hEvent);
}

TEST_F(LibusbBulkTest, ClosingAPipeWithAReadPendingCancelsItAndTheMachineOpensAgain) {
  ASSERT_TRUE(Pending(ReadFile(m_in, m_buffer, 64, &m_done, &m_ov)));
  CloseHandle(m_in);
  m_in = INVALID_HANDLE_VALUE;
  EXPECT_EQ(usbfs_fake::PendingReads(), 0);
  usbfs_fake::SendPacket(Packet(9));  // comes after the close: read by nobody
  CloseHandle(m_out);
  m_out = INVALID_HANDLE_VALUE;
  // The machine is let go once libusb has reaped the cancelled read.
  EXPECT_TRUE(usbfs_fake::WaitForClose());
  EXPECT_FALSE(usbfs_fake::Claimed());

  m_in = OpenPipe(m_path, "\\PIPE00", GENERIC_READ);
  ASSERT_NE(m_in, INVALID_HANDLE_VALUE);
  EXPECT_EQ(usbfs_fake::OpenCount(), 2);
  ResetEvent(m_ov.hEvent);
  Pending(ReadFile(m_in, m_buffer, 64, &m_done, &m_ov));
  ASSERT_EQ(Finish(m_in), 64);
  EXPECT_EQ(m_buffer[0], 9);
}

// The link over libusb: the search opens the machine, the flush of Init reads until a read
// stays pending and leaves it so (the standing read), and commands go out and come back; a
// machine that does not answer fails the command after its time-out, and the read that
// waited for its reply stays pending.
class LibusbLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::clock::SetRate(0.0);
    usbfs_fake::Plug(m_tree.AddUsbfsBulk(1, "1781:3152", "12345678"));
    UsbGlobalInit();
  }
  void TearDown() override {
    UsbGlobalCleanup();
    EXPECT_TRUE(usbfs_fake::WaitForClose());
    usbfs_fake::Reset();
    platform::clock::ResetTestMode();
  }

  // Answers each command as the machine does: "FIRMWARE" with its version, "QUIET" not at all.
  static std::string Answer(const std::string& written) {
    std::string reply;
    for (std::size_t at = 0; at + 2 * 64 <= written.size(); at += 64) {
      termsim::Packet header{}, command{};
      std::memcpy(header.data() + 1, written.data() + at, 64);
      std::memcpy(command.data() + 1, written.data() + at + 64, 64);
      if (termsim::TypeOf(header) != termsim::type::kHeader || termsim::TypeOf(command) != termsim::type::kCommand)
        continue;
      std::string text = termsim::GetText(command, termsim::off::kText, termsim::off::kCommandSize);
      if (text == "QUIET") continue;
      termsim::Reply answer = text == "FIRMWARE" ? termsim::Reply::Coded("00 1.30 08.09.01.10:00.00") : termsim::Reply::Bare(0);
      for (const termsim::OutPacket& out : termsim::CommandReply(answer, termsim::Get32(header, termsim::off::kTransaction))) {
        std::vector<std::uint8_t> unit = termsim::Encode(termsim::Framing::Bulk, out);
        reply.append(unit.begin(), unit.end());
      }
    }
    return reply;
  }

  FakeDeviceTree m_tree;
};

TEST_F(LibusbLinkTest, CommandsGoOutAndComeBackAndASilentMachineFailsAtItsTimeOut) {
  usbfs_fake::SetResponder(Answer);
  UsbInterface* link = FindDevice(0);
  ASSERT_NE(link, nullptr);
  EXPECT_TRUE(link->IsBulk());
  EXPECT_EQ(link->GetTerminalId(), 0x12345678u);
  EXPECT_EQ(usbfs_fake::PendingReads(), 1);  // the flush's last read, left standing

  char reply[280] = {};
  DWORD bytes = 0;
  ASSERT_TRUE(link->SendCommand("FIRMWARE", 1000, reply, sizeof reply, &bytes));
  EXPECT_EQ(std::string(reply, bytes), "00 1.30 08.09.01.10:00.00");
  EXPECT_TRUE(link->SendCommand("SETACTIVE 1", 1000, reply, sizeof reply, &bytes));
  EXPECT_EQ(bytes, 0u);
  EXPECT_TRUE(link->Ping());

  const int discards = usbfs_fake::Discards();
  const DWORD start = GetTickCount();
  EXPECT_FALSE(link->SendCommand("QUIET", 1000, reply, sizeof reply, &bytes));
  EXPECT_LT(GetTickCount() - start, 1200u);
  // The read that waited for the reply is not cancelled: it stays, to take in what comes late.
  EXPECT_EQ(usbfs_fake::Discards(), discards);
  EXPECT_EQ(usbfs_fake::PendingReads(), 1);
  ASSERT_TRUE(link->SendCommand("FIRMWARE", 1000, reply, sizeof reply, &bytes));
  EXPECT_EQ(std::string(reply, bytes), "00 1.30 08.09.01.10:00.00");

  // Unplugged, the machine fails the next command at once.
  usbfs_fake::Unplug();
  EXPECT_FALSE(link->SendCommand("FIRMWARE", 1000, reply, sizeof reply, &bytes));
  delete link;
}

// What the machine sends unasked between two commands waits in the machine until a read
// asks for it: the standing read takes it in, and it is discarded before the next command
// goes out, so that command gets its own reply.
TEST_F(LibusbLinkTest, APacketSentUnaskedBetweenCommandsIsNotTakenForTheNextReply) {
  usbfs_fake::SetResponder(Answer);
  UsbInterface* link = FindDevice(0);
  ASSERT_NE(link, nullptr);
  char reply[280] = {};
  DWORD bytes = 0;
  ASSERT_TRUE(link->SendCommand("FIRMWARE", 1000, reply, sizeof reply, &bytes));
  auto units = [](const std::vector<termsim::OutPacket>& packets) {
    std::string bytes;
    for (const termsim::OutPacket& out : packets) {
      std::vector<std::uint8_t> unit = termsim::Encode(termsim::Framing::Bulk, out);
      bytes.append(unit.begin(), unit.end());
    }
    return bytes;
  };
  const std::pair<const char*, std::string> strays[] = {
      {"a bare status", units(termsim::CommandReply(termsim::Reply::Bare(0), 1))},
      {"an earlier reply", units(termsim::CommandReply(termsim::Reply::Coded("00 stale"), 1))},
      {"a log line with a bare status right behind it",
       units({{termsim::MakeLogLine("unasked"), 0}}) + units(termsim::CommandReply(termsim::Reply::Bare(0), 1))},
  };
  for (const auto& [name, stray] : strays) {
    SCOPED_TRACE(name);
    usbfs_fake::Send(stray);
    Sleep(5);  // on the frozen clock: until the link's side has nothing left to do
    ASSERT_TRUE(link->SendCommand("FIRMWARE", 1000, reply, sizeof reply, &bytes));
    EXPECT_EQ(std::string(reply, bytes), "00 1.30 08.09.01.10:00.00");
  }
  delete link;
}

}  // namespace
