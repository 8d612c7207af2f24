// The simulator's own wire format: short names, field layout, CRC-32 and the framing of
// each transport.
#include <gtest/gtest.h>

#include "tools/termsim/lib/crc32.h"
#include "tools/termsim/lib/framing.h"
#include "tools/termsim/lib/packet.h"

namespace termsim {
namespace {

TEST(TermsimPacket, ShortNames) {
  struct Case {
    std::uint16_t type;
    std::uint16_t sequence;
    const char* name;
  };
  // Data packets show their sequence as a signed 16-bit number, with at least two digits, so
  // 0xFFFF reads -1. A type without a letter, the ping among them, shows as X with its type in
  // four hexadecimal digits.
  const Case cases[] = {
      {type::kData, 5, "D#05"},       {type::kData, 123, "D#123"},   {type::kData, 0xFFFF, "D#-1"},
      {type::kData, 0x8000, "D#-32768"}, {type::kPing, 0, "X(CCDF)"}, {0x1234, 0, "X(1234)"},
      {type::kHeader, 0, "H"},        {type::kStatus, 0, "S"},       {type::kFileInfo, 0, "F"},
      {type::kCommand, 0, "C"},       {type::kLogLine, 0, "L"},      {type::kUserStatus, 0, "U"},
      {type::kReserved, 0, "Q"},
  };
  for (const auto& c : cases) {
    Packet p = MakePacket(c.type);
    Put16(p, off::kSequence, c.sequence);
    EXPECT_EQ(ShortName(p), c.name) << std::hex << c.type;
  }
}

TEST(TermsimPacket, FieldsAreLittleEndianAtTheirOffsets) {
  Packet h = MakeHeader(0x01020304, 3, 130);
  // Byte 0 is the report id slot and stays 0. The type follows at bytes 1 and 2.
  EXPECT_EQ(h[0], 0);
  EXPECT_EQ(h[1], 0x02);  // 0xB002, low byte first
  EXPECT_EQ(h[2], 0xB0);
  // The transaction 0x01020304 lies in bytes 27 to 30, low byte first.
  EXPECT_EQ(h[27], 0x04);
  EXPECT_EQ(h[30], 0x01);
  EXPECT_EQ(Get32(h, off::kCount), 3u);
  EXPECT_EQ(Get32(h, off::kByteCount), 130u);

  Packet s = MakeStatus(5, "a text far too long for the status field", 0xCAFEBABE, 7);
  EXPECT_EQ(s[off::kStatus], 5);
  // 18 characters of the status text fit before the transaction number. The longer text is cut so
  // it cannot overwrite that field.
  EXPECT_EQ(GetText(s, off::kStatusText, 64).size(), 18u) << "the text must stop before the transaction number";
  EXPECT_EQ(Get32(s, off::kStatusTransaction), 7u);
  EXPECT_EQ(Get32(s, off::kStatusCrc), 0xCAFEBABEu);

  Packet f = MakeFileInfo(std::string(50, 'n'), 61, 11, 22);
  // A 50-character name is cut to 41 characters, keeping the fields after it intact.
  EXPECT_EQ(GetText(f, off::kFileName, 64).size(), 41u);
  EXPECT_EQ(Get32(f, off::kWriteTime), 11u);
  EXPECT_EQ(Get32(f, off::kSize), 61u);
  EXPECT_EQ(Get32(f, off::kTime), 22u);
}

TEST(TermsimPacket, LogLineFillsThePacketWithoutTerminator) {
  Packet p = MakeLogLine(std::string(70, 'x'));
  // A 70-character line is cut to the 62 characters the packet holds, with no terminator, so
  // reading up to the packet size returns exactly 62.
  EXPECT_EQ(GetText(p, off::kText, kPacketSize), std::string(62, 'x'));
  // The user status value is stored as a signed byte.
  EXPECT_EQ(static_cast<std::int8_t>(MakeUserStatus(-3)[off::kUserStatusValue]), -3);
}

TEST(TermsimPacket, DataPacketCount) {
  // One packet is needed for each started 60 bytes: 61 bytes need 2, and 130 bytes need 3.
  EXPECT_EQ(DataPacketCount(0), 0u);
  EXPECT_EQ(DataPacketCount(60), 1u);
  EXPECT_EQ(DataPacketCount(61), 2u);
  EXPECT_EQ(DataPacketCount(130), 3u);
}

TEST(TermsimCrc32, KnownValuesAndContinuation) {
  EXPECT_EQ(Crc32(""), 0u);
  // The standard CRC-32 check value for "123456789". An empty input gives 0.
  EXPECT_EQ(Crc32("123456789"), 0xCBF43926u);
  // Continuing from an earlier result over the following bytes gives the same CRC as one pass,
  // when starting from 0.
  EXPECT_EQ(Crc32Continue(Crc32Continue(0, "1234", 4), "56789", 5), 0xCBF43926u);
}

TEST(TermsimFraming, EachTransportCarriesItsOwnSize) {
  OutPacket out{MakeLogLine("hi"), 0};
  // HID and bulk send 64 bytes and the pipe sends 65. Without byte 0, the HID report starts with
  // the type's low byte, which is 0x06 for a log line.
  EXPECT_EQ(Encode(Framing::Hid, out).size(), 64u);
  EXPECT_EQ(Encode(Framing::Bulk, out).size(), 64u);
  EXPECT_EQ(Encode(Framing::Pipe, out).size(), 65u);
  EXPECT_EQ(Encode(Framing::Hid, out)[0], 0x06) << "the report id does not travel to the PC";
  out.wire_size = 32;
  // A wire size set on the packet shortens the bulk transfer to that many bytes.
  EXPECT_EQ(Encode(Framing::Bulk, out).size(), 32u);
}

TEST(TermsimFraming, DecodesWhatThePcSends) {
  struct Case {
    Framing framing;
    std::vector<std::uint8_t> message;
    std::size_t packets;
    bool violation;
  };
  std::vector<std::uint8_t> report(65, 0);
  std::vector<std::uint8_t> with_id = report;
  with_id[0] = 2;
  std::vector<std::uint8_t> two_units(128, 0);
  two_units[0] = 0x06;  // a bulk unit starting 06 10 is a log line
  two_units[1] = 0x10;
  const Case cases[] = {
      {Framing::Hid, report, 1, false},
      {Framing::Hid, std::vector<std::uint8_t>(64, 0), 0, true},
      {Framing::Hid, with_id, 1, true},
      {Framing::Pipe, std::vector<std::uint8_t>(66, 0), 0, true},
      {Framing::Bulk, two_units, 2, false},
      {Framing::Bulk, std::vector<std::uint8_t>(100, 0), 1, true},
  };
  for (const auto& c : cases) {
    std::vector<Packet> packets;
    std::vector<std::string> violations;
    Decode(c.framing, c.message.data(), c.message.size(), packets, violations);
    EXPECT_EQ(packets.size(), c.packets) << c.message.size();
    EXPECT_EQ(!violations.empty(), c.violation) << c.message.size();
  }
  std::vector<Packet> packets;
  std::vector<std::string> violations;
  Decode(Framing::Bulk, two_units.data(), two_units.size(), packets, violations);
  EXPECT_EQ(TypeOf(packets[0]), type::kLogLine);
  // Decoding a bulk unit puts a 0 report id byte back in front, so the offsets in a packet are the
  // same for every transport.
  EXPECT_EQ(packets[0][0], 0) << "the report id is put back in front";
}

}  // namespace
}  // namespace termsim
