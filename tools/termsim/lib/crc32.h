// CRC-32 of IEEE 802.3 (reflected polynomial 0xEDB88320, all-ones start, final inversion),
// the checksum of the machine's file transfers; the simulator's own, independent copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace termsim {

// Continues a CRC over more bytes: Crc32Continue(Crc32Continue(0, a), b) == Crc32(a + b).
std::uint32_t Crc32Continue(std::uint32_t crc, const void* data, std::size_t size);

inline std::uint32_t Crc32(std::string_view bytes) { return Crc32Continue(0, bytes.data(), bytes.size()); }

}  // namespace termsim
