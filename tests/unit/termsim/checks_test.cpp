// What the machine checks in every packet the PC sends: each breach is one violation a
// test can assert on, and a clean session has none.
#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "pc_client.h"

namespace termsim {
namespace {

using test::MachineSession;
using test::PcCommand;
using test::PcData;
using test::PcFileInfo;
using test::PcHeader;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

using Message = std::vector<std::uint8_t>;

// SendRaw takes byte vectors, so the packet is copied into one.
Message Raw(const Packet& p) { return Message(p.begin(), p.end()); }

// Each helper changes a copy, leaving the base packet usable for other cases.
Packet With(Packet p, std::size_t at, std::uint8_t value) {
  p[at] = value;
  return p;
}

Packet With32(Packet p, std::size_t at, std::uint32_t value) {
  Put32(p, at, value);
  return p;
}

// A command exchange is two messages: the header and the command packet, which is STAT unless
// another is given.
std::vector<Message> Command(Packet header, Packet command = PcCommand("STAT")) { return {Raw(header), Raw(command)}; }

std::vector<Message> Upload(std::vector<Packet> packets) {
  std::vector<Message> out;
  for (const auto& p : packets) out.push_back(Raw(p));
  return out;
}

TEST(TermsimChecks, EachBreachIsReported) {
  const Packet header = PcHeader(RequestKind::Command, 1, 1);
  Packet unpadded_name = header;
  // The name ends at byte 3 but byte 10 is nonzero, so the padding after the terminator is not all
  // zero.
  unpadded_name[off::kUserName + 10] = 'x';
  unpadded_name[off::kUserName + 3] = 0;
  Packet unpadded_text = PcCommand("STAT");
  // A nonzero byte at offset 20 of the text area breaks the zero padding after "STAT".
  unpadded_text[off::kText + 20] = 'x';
  auto upload = test::PcUpload(1, "up.bin", std::string(100, 'u'));
  auto bad_crc = upload;
  // Packet 0 is the header; overwriting its CRC field makes it disagree with the data.
  Put32(bad_crc[0], off::kHeaderCrc, 1);
  auto bad_sequence = upload;
  // Packet 3 is reported as data packet 1, so giving it sequence number 5 puts it out of place.
  Put16(bad_sequence[3], off::kSequence, 5);
  auto wrong_count = upload;  // one data packet more than 100 bytes need
  Put32(wrong_count[0], off::kCount, 3);
  wrong_count.push_back(PcData(2, ""));

  struct Case {
    const char* name;
    std::vector<Message> messages;
    const char* violation;
  };
  const Case cases[] = {
      {"fixed word", Command(With32(header, off::kFixedWord, 0)), "fixed word 00000000"},
      {"name padding", Command(unpadded_name), "user name not padded"},
      {"byte 18", Command(With(header, 18, 'x')), "byte 18"},
      {"first transaction", Command(With32(header, off::kTransaction, 2)), "transaction number 2, expected 1"},
      {"ping transaction", {Raw(With32(test::PcPing(), off::kTransaction, 5))}, "ping with transaction number 5"},
      {"command count", Command(With32(header, off::kCount, 2)), "packet count 2 instead of 1"},
      {"command padding", Command(header, unpadded_text), "command text not padded"},
      {"kind", {Raw(With(header, off::kKind, 7))}, "request kind 7"},
      {"upload crc", Upload(bad_crc), "the data's CRC is"},
      {"upload sequence", Upload(bad_sequence), "upload data packet 1 numbered 5"},
      {"upload count", Upload(wrong_count), "upload of 100 bytes announced 3 data packets"},
      {"download mode", {Raw(PcHeader(RequestKind::Download, 1, 0)), Raw(PcFileInfo("f", 0, FileMode{5}))}, "mode 5"},
      {"stray data", {Raw(PcData(0, "x"))}, "D#00 from the PC outside an exchange"},
      {"interrupted", {Raw(header), Raw(With32(header, off::kTransaction, 2))}, "broken off: H came in place of the command"},
      {"short report", {Message(64, 0)}, "output report of 64 bytes instead of 65"},
      {"report id", {Raw(With(test::PcPing(), 0, 1))}, "report id 1"},
  };
  // A fresh session per case keeps violations from carrying over. ElementsAre demands exactly one
  // violation, and it must match the case.
  for (const auto& c : cases) {
    MachineSession s;
    for (const auto& m : c.messages) s.pc.SendRaw(m);
    EXPECT_TRUE(s.machine.WaitUntil([&] { return !s.machine.Violations().empty(); }, 2000)) << c.name;
    EXPECT_THAT(s.machine.Violations(), ElementsAre(HasSubstr(c.violation))) << c.name;
  }
}

TEST(TermsimChecks, AnExchangeLeftIncompleteIsAbandoned) {
  MachineSession s(TransportKind::Hid, /*manual_clock=*/true);
  s.pc.Send(PcHeader(RequestKind::Command, 1, 1));
  // Waiting for the header's record ensures the clock moves only after the machine has started
  // waiting for the command packet.
  ASSERT_TRUE(s.machine.WaitUntil([&] { return s.machine.Records().size() == 1; }, 2000));
  // The clock is manual, so only this 2500 jump makes the pending exchange time out.
  s.clock.now += 2500;
  EXPECT_TRUE(s.machine.WaitUntil([&] { return !s.machine.Violations().empty(); }, 2000));
  EXPECT_THAT(s.machine.Violations(), ElementsAre(HasSubstr("left incomplete while waiting for the command packet")));
  // The machine takes the next exchange as usual.
  EXPECT_TRUE(s.pc.Command(2, "STAT").status);
}

TEST(TermsimChecks, TransactionNumbersCountPerConnection) {
  MachineSession s;
  EXPECT_TRUE(s.pc.Command(1, "STAT").status);
  EXPECT_TRUE(s.pc.Command(2, "STAT").status);
  // A new open of the device is a new connection object on the PC: it starts again at 1.
  auto again = test::PcClient::Open(s.machine.Where(), Framing::Hid);
  ASSERT_TRUE(s.machine.WaitForConnections(2));
  EXPECT_TRUE(again.Command(1, "STAT").status);
  // The reply to the new connection's command also reaches the first connection. It is drained
  // here so that connection's next command reads its own reply.
  s.pc.ReadReply();  // like a hidraw node, every open sees the machine's packets
  EXPECT_THAT(s.machine.Violations(), IsEmpty());
  EXPECT_TRUE(s.pc.Command(4, "STAT").status);
  // The first connection continues its own count and so must send 3; sending 4 gives exactly this
  // violation.
  EXPECT_THAT(s.machine.Violations(), ElementsAre("transaction number 4, expected 3"));
}

}  // namespace
}  // namespace termsim
