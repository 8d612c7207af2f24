/*
 * Builds and names the 65-byte link packets. Each builder zeroes the packet, sets its type and
 * writes only its own fields, so unset bytes and the byte after each text field stay 0. Headers
 * get the running user's name, looked up once and kept for every later header.
 */
#include "common/usb/usb_packet.h"

#include <algorithm>
#include <cstdio>

#include "platform/kernel/user.h"

using namespace usbpacket;

void FillUserName(t_usbpacket* header) {
  // The user does not change while the program runs, and every header needs the name:
  // it is read once (looking it up reads the user database each time). Without a name
  // the field stays all zero.
  static const std::string UserName = [] {
    char name[80] = {};
    DWORD size = sizeof name;
    return GetUserNameA(name, &size) ? std::string(name) : std::string();
  }();
  PutUserName(header, UserName.c_str());
}

void PutUserName(t_usbpacket* header, const char* name) {
  // The whole 16-byte field is zeroed first, so with 15 characters copied byte 18 still holds the
  // terminating 0.
  std::memset(header->bytes + kUserName, 0, kUserNameField);
  std::memcpy(header->bytes + kUserName, name, strnlen(name, kUserNameChars));
}

char* PacketTypeName(const t_usbpacket* packet, char* out) {
  const char* fixed = nullptr;
  switch (packet->Type()) {
    case kPacketLogLine: fixed = "L"; break;
    case kPacketUserStatus: fixed = "U"; break;
    case kPacketHeader: fixed = "H"; break;
    case kPacketFileInfo: fixed = "F"; break;
    case kPacketStatus: fixed = "S"; break;
    case kPacketReserved: fixed = "Q"; break;
    case kPacketCommand: fixed = "C"; break;
    case kPacketData:
      // The sequence is shown signed: 0xFFFF gives "D#-1", and "D#-32768" just fills the 9 bytes.
      std::snprintf(out, kPacketNameSize, "D#%02hi", static_cast<short>(packet->Get16(kSequence)));
      return out;
    default:
      // Pings also land here, since they have no case: 0xCCDF gives "X(CCDF)".
      std::snprintf(out, kPacketNameSize, "X(%hX)", packet->Type());
      return out;
  }
  std::snprintf(out, kPacketNameSize, "%s", fixed);
  return out;
}

void BuildHeader(t_usbpacket* p, WORD type, DWORD crc, DWORD count, DWORD transaction) {
  p->Clear();
  p->SetType(type);
  FillUserName(p);
  p->Put32(kHeaderCrc, crc);
  p->Put32(kCount, count);
  p->Put32(kTransaction, transaction);
  p->Put32(kFixedWord, kFixedWordValue);
}

void BuildCommand(t_usbpacket* p, const char* text) {
  p->Clear();
  p->SetType(kPacketCommand);
  // The text fills bytes 3 to 63 at most, leaving byte 64 zero from Clear.
  std::memcpy(p->bytes + kCommandText, text, strnlen(text, kCommandTextSize));
}

void BuildData(t_usbpacket* p, WORD sequence) {
  p->Clear();
  p->SetType(kPacketData);
  p->Put16(kSequence, sequence);
}

void BuildFileInfo(t_usbpacket* p, const char* name) {
  p->Clear();
  p->SetType(kPacketFileInfo);
  // The name ends by byte 43 at the latest, so byte 44 stays 0 before the write time at 45.
  std::memcpy(p->bytes + kFileName, name, strnlen(name, kFileNameChars));
}

std::string PacketText(const t_usbpacket* p, std::size_t at) {
  // strnlen is bounded by the bytes left, so a field at offset 61 yields at most 4 characters.
  if (at >= kUsbPacketSize) return {};
  const char* start = reinterpret_cast<const char*>(p->bytes + at);
  return std::string(start, strnlen(start, kUsbPacketSize - at));
}
