/*
 * Converts the per-column int arrays of the saved layout to and from bytes, four little-endian
 * bytes per int whatever the host byte order. Decoding checks that the byte count is exactly n
 * times four before reading and replaces values only on success.
 */
#include "mfcctrls/xlistctrl/xlistctrl_layout.h"

#include <utility>

namespace xlist {

std::vector<BYTE> EncodeColumnInts(const std::vector<int>& values) {
  std::vector<BYTE> bytes;
  bytes.reserve(values.size() * 4);
  for (int value : values) {
    // A negative value goes through uint32_t, so -1 becomes four 0xFF bytes and decodes back to
    // -1.
    auto v = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<BYTE>(v >> shift));
  }
  return bytes;
}

bool DecodeColumnInts(const BYTE* data, UINT bytes, int n, std::vector<int>& values) {
  if (n < 0 || (!data && bytes) || static_cast<uint64_t>(bytes) != static_cast<uint64_t>(n) * 4) return false;
  std::vector<int> decoded(static_cast<size_t>(n));
  for (size_t i = 0; i < decoded.size(); ++i) {
    uint32_t v = 0;
    for (int b = 3; b >= 0; --b) v = (v << 8) | data[i * 4 + static_cast<size_t>(b)];
    decoded[i] = static_cast<int>(v);
  }
  values = std::move(decoded);
  return true;
}

}  // namespace xlist
