// The packet format: short names, field layouts and byte order.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "usbinterface.h"

namespace {

// The packet is cleared before the type and sequence are written, so every other byte is zero.
t_usbpacket Packet(WORD type, WORD sequence = 0) {
  t_usbpacket p;
  p.Clear();
  p.SetType(type);
  p.Put16(usbpacket::kSequence, sequence);
  return p;
}

TEST(PacketTypeNameTest, NamesEveryType) {
  struct Case {
    WORD type;
    WORD sequence;
    const char* name;
  };
  // A data packet shows its sequence as signed 16-bit decimal with at least two digits, so 5 is 05
  // and 0xFFFF is -1. Types without a short name show as X followed by unpadded uppercase hex;
  // kPacketPing is one of them.
  const Case cases[] = {
      {kPacketLogLine, 0, "L"},     {kPacketUserStatus, 0, "U"}, {kPacketHeader, 0, "H"},
      {kPacketFileInfo, 0, "F"},    {kPacketStatus, 0, "S"},     {kPacketReserved, 0, "Q"},
      {kPacketCommand, 0, "C"},     {kPacketData, 5, "D#05"},    {kPacketData, 123, "D#123"},
      {kPacketData, 0xFFFF, "D#-1"}, {kPacketData, 0x8000, "D#-32768"}, {kPacketPing, 0, "X(CCDF)"},
      {0x1234, 0, "X(1234)"},       {0x0000, 0, "X(0)"},
  };
  for (const Case& c : cases) {
    t_usbpacket p = Packet(c.type, c.sequence);
    char name[kPacketNameSize];
    EXPECT_STREQ(PacketTypeName(&p, name), c.name) << std::hex << c.type;
  }
}

TEST(PacketLayoutTest, CommandTextIsCutAt61AndZeroPadded) {
  struct Case {
    std::size_t length;
    std::size_t travels;
  };
  // Each packet is prefilled with 0xEE so any byte the builder leaves unwritten shows up. Text
  // starts at byte 3, is cut at 61 bytes and is zero-padded to the packet end.
  for (Case c : {Case{10, 10}, Case{61, 61}, Case{70, 61}, Case{0, 0}}) {
    std::string text(c.length, 'A');
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('A' + i % 26);
    t_usbpacket p;
    std::memset(p.bytes, 0xEE, sizeof p.bytes);
    BuildCommand(&p, text.c_str());
    EXPECT_EQ(p.bytes[0], 0);
    EXPECT_EQ(p.Type(), kPacketCommand);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(p.bytes + 3), c.travels), text.substr(0, c.travels));
    for (std::size_t i = 3 + c.travels; i < kUsbPacketSize; ++i) EXPECT_EQ(p.bytes[i], 0) << "byte " << i;
  }
}

TEST(PacketLayoutTest, UserNameKeepsFifteenCharactersAndAZeroAtByte18) {
  t_usbpacket p;
  std::memset(p.bytes, 0xEE, sizeof p.bytes);
  PutUserName(&p, "abcdefghijklmnopqrst");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(p.bytes + 3)), "abcdefghijklmno");
  EXPECT_EQ(p.bytes[18], 0);
  EXPECT_EQ(p.bytes[19], 0xEE);  // the field ends at byte 18

  // Writing the shorter name zeroes bytes 6 to 18, clearing what the earlier 15-character name
  // left there.
  PutUserName(&p, "bob");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(p.bytes + 3)), "bob");
  for (int i = 6; i <= 18; ++i) EXPECT_EQ(p.bytes[i], 0);
}

TEST(PacketLayoutTest, HeaderFieldsAreLittleEndianAndUnsetBytesZero) {
  t_usbpacket p;
  std::memset(p.bytes, 0xEE, sizeof p.bytes);
  // Byte 19 holds 0x44 and byte 22 holds 0x11, the low and high bytes of 0x11223344, so the field
  // is little-endian. Byte 27 is the low byte of 0xA1B2C3D4. The fixed word 0x100 is written even
  // though no argument supplies it.
  BuildHeader(&p, kPacketHeader, 0x11223344, 7, 0xA1B2C3D4);
  const BYTE expected[] = {0x00, 0x02, 0xB0};
  EXPECT_EQ(std::memcmp(p.bytes, expected, sizeof expected), 0);
  EXPECT_EQ(p.bytes[19], 0x44);
  EXPECT_EQ(p.bytes[22], 0x11);
  EXPECT_EQ(p.Get32(usbpacket::kCount), 7u);
  EXPECT_EQ(p.bytes[27], 0xD4);
  EXPECT_EQ(p.Get32(usbpacket::kFixedWord), 0x100u);
  for (std::size_t i = 35; i < kUsbPacketSize; ++i) EXPECT_EQ(p.bytes[i], 0) << "byte " << i;
}

TEST(PacketLayoutTest, ABulkUnitStartingWith0610IsALogLine) {
  // The unit is copied in behind a zero byte 0. Its leading 0x06 0x10 makes Type() read a log
  // line, and the text ends at the zero the array initialiser leaves after "hi".
  const BYTE unit[kBulkUnitSize] = {0x06, 0x10, 'h', 'i'};
  t_usbpacket p;
  p.bytes[0] = 0;
  std::memcpy(p.bytes + 1, unit, sizeof unit);
  EXPECT_EQ(p.Type(), kPacketLogLine);
  EXPECT_EQ(PacketText(&p, usbpacket::kLogText), "hi");
}

TEST(PacketLayoutTest, ATextWithoutItsZeroEndsAtThePacketEnd) {
  t_usbpacket p;
  std::memset(p.bytes, 'x', sizeof p.bytes);
  // With no zero anywhere, the text runs to the packet end, giving kUsbPacketSize - 8 bytes from
  // kStatusText. An offset at the packet end gives an empty string.
  EXPECT_EQ(PacketText(&p, usbpacket::kStatusText), std::string(kUsbPacketSize - 8, 'x'));
  EXPECT_EQ(PacketText(&p, kUsbPacketSize), "");
}

}  // namespace
