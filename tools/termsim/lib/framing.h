// How packets travel on each transport. HID: the PC writes 65-byte output reports (report
// id 0 first) and reads 64-byte input reports, as a hidraw node passes them. Bulk: 64-byte
// units both ways; one PC message may carry several units back to back. Emulator pipe:
// 65-byte messages both ways.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/termsim/lib/packet.h"

namespace termsim {

enum class Framing { Hid, Bulk, Pipe };

// A packet on its way to the PC; wire_size, when non-zero, cuts the message short (a
// short transfer); pause_ms holds it back that long after the packet before it.
struct OutPacket {
  Packet packet{};
  std::size_t wire_size = 0;
  std::uint32_t pause_ms = 0;
};

std::vector<std::uint8_t> Encode(Framing framing, const OutPacket& out);

// Splits one message from the PC into packets (report id 0 in front); what does not fit
// the framing is described in violations and left out.
void Decode(Framing framing, const std::uint8_t* data, std::size_t size, std::vector<Packet>& packets,
            std::vector<std::string>& violations);

}  // namespace termsim
