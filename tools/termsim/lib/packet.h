// The machine's wire format, written independently of the program's link so that the
// simulator checks it from outside: one packet is 65 bytes (a report-id byte 0, a
// little-endian u16 type and a 62-byte payload); every multi-byte field is little-endian
// and addressed by its offset from byte 0 of the 65-byte packet.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace termsim {

constexpr std::size_t kPacketSize = 65;    // with the report id, as HID and the pipe carry it
constexpr std::size_t kUnitSize = 64;      // without it, as the bulk pipes carry it
constexpr std::size_t kDataPayload = 60;   // payload bytes of one data packet

using Packet = std::array<std::uint8_t, kPacketSize>;

namespace type {
constexpr std::uint16_t kLogLine = 0x1006;
constexpr std::uint16_t kUserStatus = 0x1236;
constexpr std::uint16_t kData = 0xA001;
constexpr std::uint16_t kHeader = 0xB002;
constexpr std::uint16_t kFileInfo = 0xC003;
constexpr std::uint16_t kStatus = 0xD004;
constexpr std::uint16_t kReserved = 0xE005;
constexpr std::uint16_t kCommand = 0xF006;
constexpr std::uint16_t kPing = 0xCCDF;
}  // namespace type

// Field offsets, by packet kind.
namespace off {
constexpr std::size_t kReportId = 0;
constexpr std::size_t kType = 1;
constexpr std::size_t kText = 3;  // command text, log-line text
// Header and ping.
constexpr std::size_t kUserName = 3;
constexpr std::size_t kUserNameSize = 16;  // 15 characters and the zero at byte 18
constexpr std::size_t kHeaderCrc = 19;
constexpr std::size_t kCount = 23;
constexpr std::size_t kTransaction = 27;
constexpr std::size_t kFixedWord = 31;
constexpr std::size_t kKind = 35;
constexpr std::size_t kByteCount = 36;
// Command.
constexpr std::size_t kCommandSize = 61;
// Data.
constexpr std::size_t kSequence = 3;
constexpr std::size_t kPayload = 5;
// Status.
constexpr std::size_t kStatusCrc = 3;
constexpr std::size_t kStatus = 7;
constexpr std::size_t kStatusText = 8;
constexpr std::size_t kStatusTextSize = 19;  // up to the transaction number at 27
constexpr std::size_t kStatusTransaction = 27;
// File information.
constexpr std::size_t kFileName = 3;
constexpr std::size_t kFileNameSize = 42;  // 41 characters and a zero
constexpr std::size_t kWriteTime = 45;
constexpr std::size_t kSize = 49;
constexpr std::size_t kMode = 53;
constexpr std::size_t kOffset = 57;
constexpr std::size_t kTime = 61;
// User status.
constexpr std::size_t kUserStatusValue = 3;
}  // namespace off

constexpr std::uint32_t kFixedWord = 0x100;

enum class RequestKind : std::uint8_t { Upload = 0, Download = 1, Command = 3 };

enum class FileMode : std::uint32_t { Whole = 0, Part = 2 };

std::uint16_t Get16(const Packet& p, std::size_t at);
std::uint32_t Get32(const Packet& p, std::size_t at);
void Put16(Packet& p, std::size_t at, std::uint16_t v);
void Put32(Packet& p, std::size_t at, std::uint32_t v);

inline std::uint16_t TypeOf(const Packet& p) { return Get16(p, off::kType); }

// Text of a zero-padded field: up to the first zero or the end of the field.
std::string GetText(const Packet& p, std::size_t at, std::size_t size);
// Copies at most size bytes of text into the field and zero-fills the rest of it.
void PutText(Packet& p, std::size_t at, std::size_t size, std::string_view text);

// Every builder starts from an all-zero packet with report id 0.
Packet MakePacket(std::uint16_t type);
Packet MakeHeader(std::uint32_t transaction, std::uint32_t count, std::uint32_t byte_count);
Packet MakeData(std::uint16_t sequence, std::string_view payload);
Packet MakeStatus(std::uint8_t status, std::string_view text, std::uint32_t crc, std::uint32_t transaction);
Packet MakeFileInfo(std::string_view name, std::uint32_t size, std::uint32_t write_time, std::uint32_t time);
Packet MakeLogLine(std::string_view text);
Packet MakeUserStatus(std::int8_t value);

// The short name used in records and messages: "L", "U", "D#%02hi", "H", "F", "S", "Q",
// "C", else "X(%hX)". The sequence number prints as a signed 16-bit value.
std::string ShortName(const Packet& p);

// Splits data into packets of 60 payload bytes, numbered from 0.
std::size_t DataPacketCount(std::size_t bytes);

}  // namespace termsim
