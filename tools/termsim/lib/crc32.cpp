/*
 * Computes a table-driven CRC-32. MakeTable builds, at compile time, one 256-entry table from the
 * reflected polynomial. Crc32Continue folds each byte through it. Inverting on entry and exit lets
 * a finished CRC be passed back in to continue over more bytes.
 */
#include "tools/termsim/lib/crc32.h"

#include <array>

namespace termsim {
namespace {

constexpr std::array<std::uint32_t, 256> MakeTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}

constexpr auto kTable = MakeTable();

}  // namespace

std::uint32_t Crc32Continue(std::uint32_t crc, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  crc = ~crc;
  // The low byte of the running CRC xor the data byte picks the table entry, which is combined
  // with the CRC shifted right by eight.
  for (std::size_t i = 0; i < size; ++i) crc = kTable[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

}  // namespace termsim
