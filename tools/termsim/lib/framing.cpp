/*
 * Converts packets between their in-memory form, which has a report-id byte in front, and the
 * bytes each transport carries.
 */
#include "tools/termsim/lib/framing.h"

#include <algorithm>

namespace termsim {

std::vector<std::uint8_t> Encode(Framing framing, const OutPacket& out) {
  // The machine's input reports and bulk units leave the report id out.
  std::size_t skip = framing == Framing::Pipe ? 0 : 1;
  std::size_t size = kPacketSize - skip;
  // wire_size only shortens: a 64-byte HID reply with wire_size 32 goes out as 32 bytes, and a
  // larger wire_size has no effect.
  if (out.wire_size != 0) size = std::min(size, out.wire_size);
  auto first = out.packet.begin() + static_cast<std::ptrdiff_t>(skip);
  return std::vector<std::uint8_t>(first, first + static_cast<std::ptrdiff_t>(size));
}

void Decode(Framing framing, const std::uint8_t* data, std::size_t size, std::vector<Packet>& packets,
            std::vector<std::string>& violations) {
  if (framing == Framing::Bulk) {
    // A bulk message that is not a multiple of 64 is reported, but each whole unit in it is still
    // decoded and only the trailing partial unit is dropped.
    if (size == 0 || size % kUnitSize != 0)
      violations.push_back("bulk transfer of " + std::to_string(size) + " bytes is not a whole number of 64-byte packets");
    for (std::size_t at = 0; at + kUnitSize <= size; at += kUnitSize) {
      Packet p{};
      // Each unit goes after a zero report-id byte, so bulk packets match the HID and pipe layout.
      std::copy_n(data + at, kUnitSize, p.begin() + 1);
      packets.push_back(p);
    }
    return;
  }
  const char* what = framing == Framing::Hid ? "output report" : "pipe message";
  if (size != kPacketSize) {
    violations.push_back(std::string(what) + " of " + std::to_string(size) + " bytes instead of 65");
    return;
  }
  // A nonzero report id is reported, but the packet is still kept.
  if (data[0] != 0) violations.push_back(std::string(what) + " with report id " + std::to_string(data[0]) + " instead of 0");
  Packet p{};
  std::copy_n(data, kPacketSize, p.begin());
  packets.push_back(p);
}

}  // namespace termsim
