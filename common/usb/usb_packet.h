// The wire format of the link to the dealing machine: one packet is 65 bytes, a report-id
// byte (always 0), a little-endian 16-bit packet type and a 62-byte payload laid out by
// type. HID and the emulator pipe carry all 65 bytes; the bulk pipes carry the 64 after
// the report id. Fields are addressed by their offset from byte 0 of the 65-byte packet
// and read and written little-endian whatever the host's byte order.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

#include "platform/types/wintypes.h"

constexpr DWORD kUsbPacketSize = 65;
constexpr DWORD kBulkUnitSize = 64;     // a packet on the bulk pipes, without the report id
constexpr DWORD kDataPayloadSize = 60;  // payload bytes of one data packet
constexpr std::size_t kPacketNameSize = 9;  // the longest short name ("D#-32768") and its NUL

// Packet types.
constexpr WORD kPacketLogLine = 0x1006;     // machine log line, unasked
constexpr WORD kPacketUserStatus = 0x1236;  // user status, unasked
constexpr WORD kPacketData = 0xA001;
constexpr WORD kPacketHeader = 0xB002;
constexpr WORD kPacketFileInfo = 0xC003;
constexpr WORD kPacketStatus = 0xD004;
constexpr WORD kPacketReserved = 0xE005;  // named, never sent or expected
constexpr WORD kPacketCommand = 0xF006;
constexpr WORD kPacketPing = 0xCCDF;

// Field offsets by packet kind.
namespace usbpacket {
constexpr std::size_t kType = 1;
// Header and ping.
constexpr std::size_t kUserName = 3;
constexpr std::size_t kUserNameField = 16;  // 15 characters, byte 18 always 0
constexpr std::size_t kUserNameChars = 15;
constexpr std::size_t kHeaderCrc = 19;
constexpr std::size_t kCount = 23;
constexpr std::size_t kTransaction = 27;
constexpr std::size_t kFixedWord = 31;
constexpr std::size_t kRequestKind = 35;
constexpr std::size_t kByteCount = 36;
// Command.
constexpr std::size_t kCommandText = 3;
constexpr std::size_t kCommandTextSize = 61;
// Data.
constexpr std::size_t kSequence = 3;
constexpr std::size_t kPayload = 5;
// Status.
constexpr std::size_t kStatusCrc = 3;
constexpr std::size_t kStatus = 7;
constexpr std::size_t kStatusText = 8;
constexpr std::size_t kStatusTransaction = 27;
// File information.
constexpr std::size_t kFileName = 3;
constexpr std::size_t kFileNameChars = 41;  // and a terminating zero
constexpr std::size_t kWriteTime = 45;
constexpr std::size_t kSize = 49;
constexpr std::size_t kMode = 53;
constexpr std::size_t kOffset = 57;
constexpr std::size_t kTime = 61;
// Machine log line and user status.
constexpr std::size_t kLogText = 3;
constexpr std::size_t kUserStatusValue = 3;

constexpr DWORD kFixedWordValue = 0x100;
constexpr BYTE kRequestUpload = 0;
constexpr BYTE kRequestDownload = 1;
constexpr BYTE kRequestCommand = 3;
constexpr DWORD kModeWhole = 0;
constexpr DWORD kModePart = 2;
}  // namespace usbpacket

struct t_usbpacket {
  BYTE bytes[kUsbPacketSize];

  void Clear() { std::memset(bytes, 0, sizeof bytes); }
  WORD Type() const { return Get16(usbpacket::kType); }
  void SetType(WORD type) { Put16(usbpacket::kType, type); }

  BYTE Get8(std::size_t at) const { return bytes[at]; }
  WORD Get16(std::size_t at) const { return static_cast<WORD>(bytes[at] | bytes[at + 1] << 8); }
  DWORD Get32(std::size_t at) const {
    return static_cast<DWORD>(bytes[at]) | static_cast<DWORD>(bytes[at + 1]) << 8 |
           static_cast<DWORD>(bytes[at + 2]) << 16 | static_cast<DWORD>(bytes[at + 3]) << 24;
  }
  void Put8(std::size_t at, BYTE value) { bytes[at] = value; }
  void Put16(std::size_t at, WORD value) {
    bytes[at] = static_cast<BYTE>(value);
    bytes[at + 1] = static_cast<BYTE>(value >> 8);
  }
  void Put32(std::size_t at, DWORD value) {
    for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<BYTE>(value >> (8 * i));
  }
};
static_assert(sizeof(t_usbpacket) == kUsbPacketSize, "t_usbpacket is 65 bytes");

// Reads the name of the user the program runs as into the user-name field of a header or
// ping: at most 15 characters, the rest of the field zero, byte 18 zero. Without a name the
// field stays all zero.
void FillUserName(t_usbpacket* header);
// The same with a given name.
void PutUserName(t_usbpacket* header, const char* name);
// The packet's short name into out (kPacketNameSize bytes): "L", "U", "D#%02hi" with the
// sequence number as a signed 16-bit value, "H", "F", "S", "Q", "C", else "X(%hX)" with
// the type. Returns out.
char* PacketTypeName(const t_usbpacket* packet, char* out);

// Builders; each starts from a zeroed packet, so the bytes a layout leaves unset are 0.
// A header (or, with kPacketPing, a ping): user name, CRC, count, transaction number and
// the fixed word; the request kind is the caller's.
void BuildHeader(t_usbpacket* p, WORD type, DWORD crc, DWORD count, DWORD transaction);
// A command packet: at most 61 characters of text, zero-padded.
void BuildCommand(t_usbpacket* p, const char* text);
// A data packet numbered sequence; the payload is the caller's.
void BuildData(t_usbpacket* p, WORD sequence);
// A file-information packet with the machine-side name (at most 41 characters).
void BuildFileInfo(t_usbpacket* p, const char* name);

// A text field that may lack its terminating zero: up to the first zero byte or the end
// of the packet.
std::string PacketText(const t_usbpacket* p, std::size_t at);
