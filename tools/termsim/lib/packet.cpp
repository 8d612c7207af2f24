/*
 * Reads and writes little-endian fields of the fixed 65-byte packet, and builds each packet kind.
 * Every builder starts from MakePacket, which zero-fills the packet and sets the type at offset 1.
 * Text fields are zero-padded, and they are clamped both to the size asked for and to the end of
 * the packet. Builders pass one byte less than a field's size, so the untouched final zero
 * terminates the field.
 */
#include "tools/termsim/lib/packet.h"

#include <algorithm>
#include <cstdio>

namespace termsim {

std::uint16_t Get16(const Packet& p, std::size_t at) {
  // With bytes 0x06 then 0xF0 this gives 0xF006, the command type.
  return static_cast<std::uint16_t>(p[at] | (p[at + 1] << 8));
}

std::uint32_t Get32(const Packet& p, std::size_t at) {
  // Each byte is widened to 32 bits before shifting, so a byte of 0x80 or more shifted by 24
  // cannot overflow int.
  return static_cast<std::uint32_t>(p[at]) | static_cast<std::uint32_t>(p[at + 1]) << 8 |
         static_cast<std::uint32_t>(p[at + 2]) << 16 | static_cast<std::uint32_t>(p[at + 3]) << 24;
}

void Put16(Packet& p, std::size_t at, std::uint16_t v) {
  p[at] = static_cast<std::uint8_t>(v);
  p[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void Put32(Packet& p, std::size_t at, std::uint32_t v) {
  // Writes the lowest byte first, so 0x100 becomes 00 01 00 00.
  for (std::size_t i = 0; i < 4; ++i) p[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::string GetText(const Packet& p, std::size_t at, std::size_t size) {
  // Clamping keeps reads inside the packet. For example, at 61 with size 10 only 4 bytes are read.
  size = std::min(size, kPacketSize - at);
  std::string text;
  // A field with no zero in it is read up to its full size.
  for (std::size_t i = 0; i < size && p[at + i] != 0; ++i) text.push_back(static_cast<char>(p[at + i]));
  return text;
}

void PutText(Packet& p, std::size_t at, std::size_t size, std::string_view text) {
  size = std::min(size, kPacketSize - at);
  // Text longer than size is cut off with no terminating zero, and a shorter text is padded with
  // zeros up to size.
  std::size_t n = std::min(size, text.size());
  std::copy_n(text.begin(), n, p.begin() + static_cast<std::ptrdiff_t>(at));
  std::fill_n(p.begin() + static_cast<std::ptrdiff_t>(at + n), size - n, 0);
}

Packet MakePacket(std::uint16_t type) {
  Packet p{};
  Put16(p, off::kType, type);
  return p;
}

Packet MakeHeader(std::uint32_t transaction, std::uint32_t count, std::uint32_t byte_count) {
  Packet p = MakePacket(type::kHeader);
  Put32(p, off::kCount, count);
  Put32(p, off::kTransaction, transaction);
  Put32(p, off::kByteCount, byte_count);
  return p;
}

Packet MakeData(std::uint16_t sequence, std::string_view payload) {
  Packet p = MakePacket(type::kData);
  Put16(p, off::kSequence, sequence);
  // The payload runs from 5 to 64, exactly to the end of the packet, after the sequence at 3 and
  // 4.
  PutText(p, off::kPayload, kDataPayload, payload.substr(0, kDataPayload));
  return p;
}

Packet MakeStatus(std::uint8_t status, std::string_view text, std::uint32_t crc, std::uint32_t transaction) {
  Packet p = MakePacket(type::kStatus);
  Put32(p, off::kStatusCrc, crc);
  p[off::kStatus] = status;
  // The text is zero-terminated and must leave room for the transaction number at 27.
  PutText(p, off::kStatusText, off::kStatusTextSize - 1, text);
  Put32(p, off::kStatusTransaction, transaction);
  return p;
}

Packet MakeFileInfo(std::string_view name, std::uint32_t size, std::uint32_t write_time, std::uint32_t time) {
  Packet p = MakePacket(type::kFileInfo);
  // Writes bytes 3 to 43, so byte 44 keeps the zero from MakePacket before the write time at 45.
  PutText(p, off::kFileName, off::kFileNameSize - 1, name);
  Put32(p, off::kWriteTime, write_time);
  Put32(p, off::kSize, size);
  Put32(p, off::kTime, time);
  return p;
}

Packet MakeLogLine(std::string_view text) {
  Packet p = MakePacket(type::kLogLine);
  // The text may fill all 62 bytes up to the end of the packet with no zero. GetText then stops at
  // the end of the field.
  PutText(p, off::kText, kPacketSize - off::kText, text);
  return p;
}

Packet MakeUserStatus(std::int8_t value) {
  Packet p = MakePacket(type::kUserStatus);
  // The cast keeps the two's-complement bits, so -1 is sent as 0xFF.
  p[off::kUserStatusValue] = static_cast<std::uint8_t>(value);
  return p;
}

std::string ShortName(const Packet& p) {
  char name[16];
  switch (TypeOf(p)) {
    case type::kLogLine: return "L";
    case type::kUserStatus: return "U";
    case type::kHeader: return "H";
    case type::kFileInfo: return "F";
    case type::kStatus: return "S";
    case type::kReserved: return "Q";
    case type::kCommand: return "C";
    case type::kData:
      // Prints 5 as "D#05" and 0xFFFF as "D#-1". Even "D#-32768" fits in the 16-byte buffer.
      std::snprintf(name, sizeof name, "D#%02hi", static_cast<short>(Get16(p, off::kSequence)));
      return name;
    default:
      // Ping has no case here, so it prints as "X(CCDF)".
      std::snprintf(name, sizeof name, "X(%hX)", TypeOf(p));
      return name;
  }
}

// Rounds up: 0 bytes need 0 packets, 60 need 1 and 61 need 2.
std::size_t DataPacketCount(std::size_t bytes) { return (bytes + kDataPayload - 1) / kDataPayload; }

}  // namespace termsim
