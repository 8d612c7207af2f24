// File upload and download with their CRC checks, on every transport.
#include <gmock/gmock.h>
#include <sys/stat.h>

#include <filesystem>

#include "link_fixture.h"
#include "support/file_kinds.h"
#include "tools/termsim/lib/packet.h"

using termsim::Fault;
using termsim::FaultSpec;
using test_support::ScratchDir;

namespace {

// A pattern of (i * 7 + 3) mod 256, so a lost, doubled or shifted packet changes the content;
// bytes 0, 1, 2 are 3, 10, 17.
std::string Bytes(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + 3) & 0xFF);
  return bytes;
}

class TransferTest : public TransportTest {
 protected:
  // The packets the PC sent since the records were cleared.
  std::size_t PcPackets() {
    std::size_t count = 0;
    // Only packets from the PC are counted, so the machine's replies don't change the count.
    for (const auto& r : Machine().Records())
      if (r.from == termsim::PacketRecord::From::Pc) ++count;
    return count;
  }
};

TEST_P(TransferTest, FilesRoundTripWithTheirCrc) {
  // Sizes chosen to cover an empty file, one byte, exactly one data packet, one byte more than a
  // packet, and many packets.
  for (std::size_t size : {0, 1, 60, 61, 6000}) {
    std::string bytes = Bytes(size);
    ScratchDir::Write(PcPath("out.bin"), bytes);
    Machine().ClearRecords();
    // For 61 bytes the count checked below is 2 + (61 + 59) / 60 = 4; for 0 bytes only the header
    // and file information go out.
    ASSERT_EQ(Link()->UploadFile(PcPath("out.bin").c_str(), "\\tmp\\flash.bin"), kTransferOk) << size;
    // Header, file information and one data packet per 60 bytes.
    EXPECT_EQ(PcPackets(), 2 + (size + 59) / 60) << size;
    auto stored = Machine().GetFile("\\tmp\\flash.bin");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->bytes, bytes) << size;
    EXPECT_EQ(Link()->DownloadFile("\\tmp\\flash.bin", PcPath("back.bin").c_str(), 0), kTransferOk) << size;
    EXPECT_EQ(ScratchDir::Read(PcPath("back.bin")), bytes) << size;
  }
  // throughput is read only after several transfers have run.
  EXPECT_GT(Link()->throughput, 0.0);
  std::string part;
  // Offset 100, length 70, from the file last uploaded in the loop, which has 6000 bytes; hence
  // the comparison with Bytes(6000).
  EXPECT_EQ(Link()->DownloadFilePart("\\tmp\\flash.bin", PcPath("part.bin").c_str(), 100, 70, 0), kTransferOk);
  EXPECT_EQ(ScratchDir::Read(PcPath("part.bin")), Bytes(6000).substr(100, 70));
  EXPECT_THAT(Machine().Violations(), ::testing::IsEmpty());
}

TEST_P(TransferTest, MachineNamesOfMoreThan41CharactersAreRefusedBeforeSending) {
  ScratchDir::Write(PcPath("out.bin"), "abc");
  // 41 characters is the longest name accepted; 42 is one over.
  std::string name41(41, 'n'), name42(42, 'n');
  Machine().ClearRecords();
  EXPECT_EQ(Link()->UploadFile(PcPath("out.bin").c_str(), name42.c_str()), kTransferNameTooLong);
  EXPECT_EQ(Link()->DownloadFile(name42.c_str(), PcPath("in.bin").c_str(), 0), kTransferNameTooLong);
  // Neither refused name caused a packet to be sent.
  EXPECT_EQ(PcPackets(), 0u);
  EXPECT_EQ(Link()->UploadFile(PcPath("out.bin").c_str(), name41.c_str()), kTransferOk);
  // A missing PC file gives a local error, not a name error.
  EXPECT_EQ(Link()->UploadFile(PcPath("missing.bin").c_str(), "x"), kTransferLocalError);
}

// Only a regular file is uploaded: a FIFO or a folder is refused, and a device (also
// through a link) is never sent as an empty file over the machine's file.
TEST_P(TransferTest, OnlyRegularFilesAreUploaded) {
  // The helper supplies paths of different file kinds; the lambda checks that nothing was sent or
  // stored, and reports whether the upload got past the local checks.
  test_support::ExpectOnlyRegularFilesRead(
      {{"UploadFile",
        [this](const std::string& path) {
          Machine().ClearRecords();
          const DWORD result = Link()->UploadFile(path.c_str(), "up.bin");
          EXPECT_EQ(PcPackets(), 0u);
          EXPECT_FALSE(Machine().GetFile("up.bin").has_value());
          // True means the upload did not stop with a local error.
          return result != kTransferLocalError;
        }}},
      ".bin");
}

TEST_P(TransferTest, DownloadFailuresLeaveNoPcFile) {
  Machine().PutFile("data.bin", Bytes(500));
  struct Case {
    const char* name;
    std::optional<FaultSpec> fault;
    const char* machineFile;
    DWORD result;
  };
  // Only this case arms no fault: the result 2 is the machine's own status, passed through.
  const Case cases[] = {
      {"refused", std::nullopt, "nothing.bin", 2},  // the machine's own status: no such file
      {"bare status", FaultSpec{.fault = Fault::StatusForDownloadHeader}, "data.bin", kTransferProtocolError},
      {"bad crc", FaultSpec{.fault = Fault::BadCrc}, "data.bin", kTransferProtocolError},
      {"count against size", FaultSpec{.fault = Fault::SizeMismatch}, "data.bin", kTransferProtocolError},
      {"huge count", FaultSpec{.fault = Fault::HugeCount}, "data.bin", kTransferProtocolError},
      {"sequence", FaultSpec{.fault = Fault::WrongSequence}, "data.bin", kTransferProtocolError},
      {"transaction", FaultSpec{.fault = Fault::WrongTransaction}, "data.bin", kTransferCommError},
  };
  for (const Case& c : cases) {
    if (c.fault) {
      FaultSpec spec = *c.fault;
      spec.exchange = "DOWNLOAD";
      Machine().Arm(spec);
    }
    std::string target = PcPath(std::string("in-") + c.name);
    EXPECT_EQ(Link()->DownloadFile(c.machineFile, target.c_str(), 0), c.result) << c.name;
    // No case may leave a target file behind.
    EXPECT_FALSE(std::filesystem::exists(target)) << c.name;
    // Faults are cleared so the follow-up download shows the link still works.
    Machine().ClearFaults();
    // The link stays usable.
    EXPECT_EQ(Link()->DownloadFile("data.bin", PcPath("good.bin").c_str(), 0), kTransferOk) << c.name;
  }
  // A file that is there already is left as it was.
  ScratchDir::Write(PcPath("kept.bin"), "old");
  // A failed download over an existing file must leave its contents as they were.
  Machine().Arm({.fault = Fault::BadCrc, .exchange = "DOWNLOAD"});
  EXPECT_EQ(Link()->DownloadFile("data.bin", PcPath("kept.bin").c_str(), 0), kTransferProtocolError);
  EXPECT_EQ(ScratchDir::Read(PcPath("kept.bin")), "old");
}

// Replies with a packet of the wrong kind, or a wrong number, in one place: each is refused
// with its own message, and the link goes on.
TEST_P(TransferTest, ScrambledRepliesAreRefusedWithTheirOwnMessage) {
  using termsim::type::kData;
  using termsim::type::kFileInfo;
  using termsim::type::kHeader;
  using termsim::type::kStatus;
  // 500 bytes come back as a header, file information, nine data packets (2 to 10) and a status (11).
  Machine().PutFile("data.bin", Bytes(500));
  ScratchDir::Write(PcPath("out.bin"), Bytes(100));
  // The value a failed command row gets, so command rows and transfer rows share one result
  // column.
  constexpr DWORD kCommandFailed = 1;  // for the command row: the exchange's FALSE
  struct Case {
    const char* name;
    const char* exchange;
    FaultSpec fault;
    DWORD result;
    char type;
    const char* logged;
  };
  // The packet numbers follow the layout above: 1 is the file information, 3 the second data
  // packet, 11 the status.
  const Case cases[] = {
      {"a command reply opening with data", "FIRMWARE", {.fault = Fault::Retype, .type = kData}, kCommandFailed, 'W',
       "Unexpected DATA packet #0"},
      {"an upload answered by no status", "UPLOAD", {.fault = Fault::Retype, .type = kHeader}, kTransferProtocolError,
       'I', "Wrong packet type returned"},
      {"a download opening with data", "DOWNLOAD", {.fault = Fault::Retype, .type = kData}, kTransferProtocolError, 'W',
       "Wrong packet type returned (D#00) #0"},
      {"a download without file information", "DOWNLOAD", {.fault = Fault::Retype, .packet = 1, .type = kStatus},
       kTransferProtocolError, 'W', "Wrong packet type returned (S) #"},
      {"a download with another packet among its data", "DOWNLOAD",
       {.fault = Fault::Retype, .packet = 3, .type = kFileInfo}, kTransferProtocolError, 'I',
       "Wrong packettype expected DATA got F"},
      {"a download ending without status", "DOWNLOAD", {.fault = Fault::Retype, .packet = 11, .type = kHeader},
       kTransferProtocolError, 'W', "Last package was not a status package"},
      {"a download of another transaction", "DOWNLOAD", {.fault = Fault::WrongTransaction}, kTransferCommError, 'W',
       "Wrong transnum"},
      {"a download with a wrong CRC", "DOWNLOAD", {.fault = Fault::BadCrc}, kTransferProtocolError, 'W', "Local CRC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FaultSpec spec = c.fault;
    spec.exchange = c.exchange;
    Machine().Arm(spec);
    m_log.Clear();
    const std::string exchange = c.exchange;
    // Picks the call by exchange name; the command row maps TRUE to kTransferOk and FALSE to
    // kCommandFailed.
    DWORD result = exchange == "UPLOAD"     ? Link()->UploadFile(PcPath("out.bin").c_str(), "up.bin")
                   : exchange == "DOWNLOAD" ? Link()->DownloadFile("data.bin", PcPath("in.bin").c_str(), 0)
                   : Command(Link(), exchange) ? kTransferOk
                                               : kCommandFailed;
    EXPECT_EQ(result, c.result);
    EXPECT_TRUE(m_log.Has(c.type, c.logged)) << ::testing::PrintToString(m_log.Entries());
    // After every case, a command and a download must both succeed again.
    EXPECT_TRUE(Command(Link(), "FIRMWARE"));
    EXPECT_EQ(Link()->DownloadFile("data.bin", PcPath("in.bin").c_str(), 0), kTransferOk);
  }
  EXPECT_THAT(Machine().Violations(), ::testing::IsEmpty());
}

TEST_P(TransferTest, UploadStatusMustMatch) {
  ScratchDir::Write(PcPath("out.bin"), Bytes(100));
  // A bad CRC or a wrong transaction in the upload's status gives a mismatch; silence below gives
  // a communication error instead.
  for (Fault fault : {Fault::BadCrc, Fault::WrongTransaction}) {
    Machine().Arm({.fault = fault, .exchange = "UPLOAD"});
    EXPECT_EQ(Link()->UploadFile(PcPath("out.bin").c_str(), "up.bin"), kTransferMismatch);
  }
  Machine().Arm({.fault = Fault::Silence, .exchange = "UPLOAD"});
  EXPECT_EQ(Link()->UploadFile(PcPath("out.bin").c_str(), "up.bin"), kTransferCommError);
  EXPECT_EQ(Link()->UploadFile(PcPath("out.bin").c_str(), "up.bin"), kTransferOk);
}

TEST_P(TransferTest, DownloadFlagsSetTheWriteTime) {
  // 2010-06-15 12:00:00 as terminal time.
  const DWORD writeTime = 30 * 365 * 86400u + 7 * 86400u + 165 * 86400u + 12 * 3600u;
  Machine().PutFile("dated.bin", "x", writeTime);
  ASSERT_EQ(Link()->DownloadFile("dated.bin", PcPath("dated3.bin").c_str(), 3), kTransferOk);
  ASSERT_EQ(Link()->DownloadFile("dated.bin", PcPath("dated0.bin").c_str(), 0), kTransferOk);
  struct stat with {}, without {};
  ASSERT_EQ(::stat(PcPath("dated3.bin").c_str(), &with), 0);
  ASSERT_EQ(::stat(PcPath("dated0.bin").c_str(), &without), 0);
  // The copy taken with flags 3 carries the machine's write time, more than a day older than the
  // copy taken with flags 0.
  EXPECT_LT(with.st_mtime, without.st_mtime - 86400);
  std::tm local{};
  time_t t = with.st_mtime;
  // Read as local time, the stamp must fall in 2010 at 12 o'clock.
  localtime_r(&t, &local);
  EXPECT_EQ(local.tm_year + 1900, 2010);
  EXPECT_EQ(local.tm_hour, 12);
}

TEST_P(TransferTest, ARefusedLockEndsATransferWithACommunicationError) {
  ScratchDir::Write(PcPath("out.bin"), "abc");
  // Marked terminating before the locks are taken, so its next draw gives up.
  Link()->SetTerminate();
  // Ten holders ahead: a terminating connection's next draw gives up.
  auto holdTen = [this] {
    std::vector<std::unique_ptr<HardwareLock>> held;
    for (int i = 0; i < 10; ++i) {
      held.push_back(std::make_unique<HardwareLock>(Link()));
      EXPECT_TRUE(held.back()->Lock());
    }
    return held;
  };
  {
    // The ten locks are held through the upload and released at the closing brace, before the
    // download's own ten.
    auto held = holdTen();
    EXPECT_EQ(Link()->UploadFile(PcPath("out.bin").c_str(), "x"), kTransferCommError);
  }
  {
    auto held = holdTen();
    EXPECT_EQ(Link()->DownloadFile("x", PcPath("in.bin").c_str(), 0), kTransferCommError);
  }
  // One "Hardware TO" warning for each of the two refused transfers.
  EXPECT_EQ(m_log.Count('W', "Hardware TO"), 2);
}

}  // namespace

// Placed after the namespace; the test below runs once, on HID only.
LINK_ON_EVERY_TRANSPORT(TransferTest);

namespace {

// The safe core takes an upload without a status; the upload ends right after the send.
TEST_F(LinkTest, UploadToASafeCoreEndsAfterTheSend) {
  termsim::Machine& machine = StartMachine(termsim::TransportKind::Hid);
  // The machine is unplugged and waited for, then plugged back in safe mode and waited for before
  // the search.
  machine.Unplug();
  ASSERT_TRUE(machine.WaitForPlugged(false));
  machine.Replug(/*safe_mode=*/true);
  ASSERT_TRUE(machine.WaitForPlugged(true));
  ASSERT_NE(m_link = Connect(), nullptr);
  EXPECT_EQ(m_link->GetTerminalId(), 0x1234567u);
  EXPECT_TRUE(m_link->IsSafeMode());
  ScratchDir::Write(PcPath("out.bin"), Bytes(200));
  EXPECT_EQ(m_link->UploadFile(PcPath("out.bin").c_str(), "\\tmp\\NiosCode.bin"), kTransferOk);
  // The file can appear on the machine after UploadFile has returned, so it is polled for up to
  // 2000 ms.
  EXPECT_TRUE(machine.WaitUntil([&] { return machine.GetFile("\\tmp\\NiosCode.bin").has_value(); }, 2000));
  std::string reply;
  // A command still works after the upload that had no status.
  EXPECT_TRUE(Command(m_link, "FIRMWARE", &reply));
  EXPECT_EQ(reply, "00 1.30 08.09.01.10:00.00");
}

}  // namespace
