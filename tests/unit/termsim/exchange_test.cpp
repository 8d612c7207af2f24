// The exchanges the machine serves, seen from a raw PC client: commands with data and
// status replies, pings, uploads, downloads and unasked packets, on every transport.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "pc_client.h"
#include "tools/termsim/lib/crc32.h"

namespace termsim {
namespace {

using test::MachineSession;
using test::PcCommand;
using test::PcFileInfo;
using test::PcHeader;
using ::testing::IsEmpty;

// Deterministic filler of n bytes cycling through 'a' to 'z', so each packet boundary falls on
// known bytes.
std::string Bytes(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>('a' + i % 26));
  return s;
}

class TermsimTransports : public ::testing::TestWithParam<TransportKind> {};

TEST_P(TermsimTransports, CommandWithDataReply) {
  MachineSession s(GetParam());
  ASSERT_TRUE(s.pc.Valid());
  // The number passed here is the transaction number. The reply header echoes it back.
  auto reply = s.pc.Command(1, "FIRMWARE");
  ASSERT_TRUE(reply.header && reply.status);
  EXPECT_EQ(reply.Text(), "00 1.30 08.09.01.10:00.00");
  EXPECT_EQ(Get32(*reply.header, off::kTransaction), 1u);
  EXPECT_EQ((*reply.status)[off::kStatus], 0);
  // The machine records each command text it received, so a test can check what reached it.
  EXPECT_EQ(s.machine.Commands(), std::vector<std::string>{"FIRMWARE"});
  EXPECT_THAT(s.machine.Violations(), IsEmpty());
}

// Every test in this suite runs once for each of the three transports.
INSTANTIATE_TEST_SUITE_P(, TermsimTransports,
                         ::testing::Values(TransportKind::Hid, TransportKind::Bulk, TransportKind::Pipe));

TEST(TermsimExchange, DataReplyIsCutInto60BytePackets) {
  // The sizes 0, 60 and 130 give 0, 1 and 3 data packets: an empty reply, exactly one full packet,
  // and a last packet that is partly filled.
  for (std::size_t size : {0u, 60u, 130u}) {
    MachineSession s;
    std::string text = Bytes(size);
    s.machine.OnCommand("LONG", [text](const std::string&) { return Reply::Coded(text); });
    auto reply = s.pc.Command(1, "LONG");
    ASSERT_TRUE(reply.header && reply.status) << size;
    // The header carries both the packet count and the exact byte count, so the last packet's
    // padding is not counted as text.
    EXPECT_EQ(Get32(*reply.header, off::kCount), DataPacketCount(size));
    EXPECT_EQ(Get32(*reply.header, off::kByteCount), size);
    ASSERT_EQ(reply.body.size(), DataPacketCount(size));
    // Data packets are numbered from 0 in the order they are sent.
    for (std::size_t i = 0; i < reply.body.size(); ++i) EXPECT_EQ(Get16(reply.body[i], off::kSequence), i);
    EXPECT_EQ(reply.Text(), text);
  }
}

TEST(TermsimExchange, StatusAloneAndItsRefusal) {
  MachineSession s;
  auto accepted = s.pc.Command(1, "SETACTIVE 1");
  // A command that returns only a status gets no header at all, just the status packet.
  EXPECT_FALSE(accepted.header);
  ASSERT_TRUE(accepted.status);
  EXPECT_EQ((*accepted.status)[off::kStatus], 0);
  auto refused = s.pc.Command(2, "SETTIME 2024 13 01 00 00 00 0000");
  ASSERT_TRUE(refused.status);
  EXPECT_EQ((*refused.status)[off::kStatus], 20);
  // The text is read from the status text field with at most 19 characters.
  EXPECT_EQ(GetText(*refused.status, off::kStatusText, 19), "bad time");
  EXPECT_THAT(s.machine.Violations(), IsEmpty());
}

TEST(TermsimExchange, PingIsNeverAnswered) {
  MachineSession s;
  s.pc.Send(test::PcPing());
  // The 100 is a receive timeout. The ping must produce no packet within it.
  EXPECT_FALSE(s.pc.Receive(100));
  // The ping took no transaction number: the next exchange is number 1.
  EXPECT_TRUE(s.pc.Command(1, "STAT").status);
  EXPECT_THAT(s.machine.Violations(), IsEmpty());
  auto records = s.machine.Records();
  ASSERT_FALSE(records.empty());
  // Even though it went unanswered, the ping is still the first recorded packet.
  EXPECT_EQ(TypeOf(records[0].packet), type::kPing);
}

TEST(TermsimExchange, RecordsEveryPacketBothWays) {
  MachineSession s;
  s.pc.Command(1, "STAT");
  auto records = s.machine.Records();
  std::vector<std::pair<PacketRecord::From, std::string>> seen;
  for (const auto& r : records) seen.emplace_back(r.from, ShortName(r.packet));
  using F = PacketRecord::From;
  EXPECT_EQ(seen, (std::vector<std::pair<F, std::string>>{
                      {F::Pc, "H"}, {F::Pc, "C"}, {F::Machine, "H"}, {F::Machine, "D#00"}, {F::Machine, "S"}}));
  // Packets from the PC take one more byte on the wire than those to it: 65 against 64. This
  // matches the HID framing checked in packet_test, where a leading report id byte travels only
  // from the PC.
  EXPECT_EQ(records[0].wire_size, 65u);
  EXPECT_EQ(records[2].wire_size, 64u);
}

TEST(TermsimExchange, UploadIsStoredAndAnsweredWithItsCrc) {
  // A 61-byte upload spills one byte into a second data packet. A size of 0 sends no data at all.
  for (std::size_t size : {0u, 61u, 300u}) {
    MachineSession s;
    std::string bytes = Bytes(size);
    // The upload arrives as a list of packets that are sent without waiting. The reply is read
    // only after all of them are out.
    for (const auto& p : test::PcUpload(1, "\\tmp\\NiosCode.bin", bytes)) s.pc.Send(p);
    auto reply = s.pc.ReadReply();
    ASSERT_TRUE(reply.status) << size;
    EXPECT_FALSE(reply.header);
    // The upload is answered with a status alone. It carries the CRC-32 of the received bytes and
    // the upload's transaction number, so the PC can check that nothing was lost.
    EXPECT_EQ(Get32(*reply.status, off::kStatusCrc), Crc32(bytes));
    EXPECT_EQ(Get32(*reply.status, off::kStatusTransaction), 1u);
    auto stored = s.machine.GetFile("\\tmp\\NiosCode.bin");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->bytes, bytes);
    // The stored file is stamped with the machine's write time of 12345, not a time sent by the
    // PC.
    EXPECT_EQ(stored->write_time, 12345u);
    EXPECT_THAT(s.machine.Violations(), IsEmpty());
  }
}

TEST(TermsimExchange, DownloadOfWholeFilePartAndMissingFile) {
  MachineSession s;
  std::string bytes = Bytes(130);
  s.machine.PutFile("log.tmp", bytes, 777);

  s.pc.Send(PcHeader(RequestKind::Download, 1, 0));
  s.pc.Send(PcFileInfo("log.tmp", 0));
  auto whole = s.pc.ReadReply();
  ASSERT_TRUE(whole.header && whole.status);
  // 130 bytes need 3 data packets. The body holds 4 packets because the file info packet comes
  // first and is not counted in the header.
  EXPECT_EQ(Get32(*whole.header, off::kCount), 3u);
  ASSERT_EQ(whole.body.size(), 4u);
  EXPECT_EQ(TypeOf(whole.body[0]), type::kFileInfo);
  EXPECT_EQ(Get32(whole.body[0], off::kSize), 130u);
  EXPECT_EQ(Get32(whole.body[0], off::kWriteTime), 777u);
  EXPECT_EQ(whole.Text(), bytes);
  EXPECT_EQ(Get32(*whole.status, off::kStatusCrc), Crc32(bytes));

  s.pc.Send(PcHeader(RequestKind::Download, 2, 0));
  // A part request gives a size of 70 and an offset of 10. The reply is bytes 10 to 79, and both
  // its file info size and its CRC cover only that part.
  s.pc.Send(PcFileInfo("log.tmp", 70, FileMode::Part, 10));
  auto part = s.pc.ReadReply();
  ASSERT_TRUE(part.header && part.status);
  EXPECT_EQ(Get32(part.body[0], off::kSize), 70u);
  EXPECT_EQ(part.Text(), bytes.substr(10, 70));
  EXPECT_EQ(Get32(*part.status, off::kStatusCrc), Crc32(bytes.substr(10, 70)));

  s.pc.Send(PcHeader(RequestKind::Download, 3, 0));
  s.pc.Send(PcFileInfo("nothing.here", 0));
  auto missing = s.pc.ReadReply();
  // A missing file gets no header and no data, only a status with a non-zero code.
  EXPECT_FALSE(missing.header);
  ASSERT_TRUE(missing.status);
  EXPECT_NE((*missing.status)[off::kStatus], 0);
  EXPECT_THAT(s.machine.Violations(), IsEmpty());
}

TEST(TermsimExchange, UnaskedLogLinesAndUserStatusReachEveryConnection) {
  MachineSession s;
  auto second = test::PcClient::Open(s.machine.Where(), Framing::Hid);
  // The unasked packets are sent only once both connections are open, so neither one misses them.
  ASSERT_TRUE(s.machine.WaitForConnections(2));
  s.machine.SendLogLine("feeder empty");
  s.machine.SendUserStatus(-2);
  // Each connection receives its own copy, in the order sent: first the log line, then the user
  // status.
  for (auto* pc : {&s.pc, &second}) {
    auto line = pc->Receive();
    auto status = pc->Receive();
    ASSERT_TRUE(line && status);
    EXPECT_EQ(GetText(*line, off::kText, 62), "feeder empty");
    // The user status value is a signed byte, so -2 survives the round trip.
    EXPECT_EQ(static_cast<std::int8_t>((*status)[off::kUserStatusValue]), -2);
  }
}

}  // namespace
}  // namespace termsim
