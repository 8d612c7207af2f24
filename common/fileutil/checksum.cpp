#include "common/fileutil/checksum.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/fileutil/crc32_internal.h"
#include "common/fileutil/fileutil.h"
#include "platform/kernel/files.h"

namespace crc32_internal {
namespace {

static_assert(std::endian::native == std::endian::little, "the sliced CRC assumes little-endian loads");

// Slicing by eight: table[k][b] is the CRC contribution of byte b followed by k zero
// bytes, so eight input bytes cost eight look-ups and no per-bit work. table[0] is the
// classic byte-wise table that Crc32Update steps with.
using Tables = std::array<std::array<DWORD, 256>, 8>;

constexpr Tables MakeTables() {
  Tables t{};
  for (DWORD b = 0; b < 256; ++b) {
    DWORD c = b;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? (c >> 1) ^ kPolynomial : c >> 1;
    t[0][b] = c;
  }
  for (DWORD b = 0; b < 256; ++b) {
    for (int k = 1; k < 8; ++k) t[k][b] = (t[k - 1][b] >> 8) ^ t[0][t[k - 1][b] & 0xFF];
  }
  return t;
}

constexpr Tables kTables = MakeTables();

// One sliced step over eight bytes (a little-endian load: the first byte is the low one,
// as the reflected CRC wants).
inline DWORD Step8(DWORD crc, const BYTE* p) {
  std::uint64_t word = 0;
  std::memcpy(&word, p, 8);
  word ^= crc;
  return kTables[7][word & 0xFF] ^ kTables[6][(word >> 8) & 0xFF] ^ kTables[5][(word >> 16) & 0xFF] ^
         kTables[4][(word >> 24) & 0xFF] ^ kTables[3][(word >> 32) & 0xFF] ^ kTables[2][(word >> 40) & 0xFF] ^
         kTables[1][(word >> 48) & 0xFF] ^ kTables[0][word >> 56];
}

// Pieces run side by side; below the minimum the split does not pay for the joining.
constexpr std::size_t kPieces = 4;
constexpr std::size_t kSplitMinimum = kPieces * 1024;

}  // namespace

DWORD MultiplyModP(DWORD a, DWORD b) {
  DWORD product = 0;
  for (DWORD m = 1u << 31; m != 0; m >>= 1) {
    if (a & m) product ^= b;
    b = (b & 1) ? (b >> 1) ^ kPolynomial : b >> 1;
  }
  return product;
}

DWORD PowerOfXModP(std::size_t n) {
  DWORD result = 1u << 31;  // x^0
  DWORD square = 1u << 30;  // x^1, squared at each bit of n
  for (; n != 0; n >>= 1) {
    if (n & 1) result = MultiplyModP(square, result);
    square = MultiplyModP(square, square);
  }
  return result;
}

// Long inputs are cut into equal pieces run side by side, so their look-up chains overlap
// in the processor instead of waiting on each other. The pieces' registers are joined by
// linearity: the register after A then B is the register after A fed |B| zero bytes
// (times x^(8|B|)), xor the register of B from 0.
DWORD RunTable(DWORD crc, const BYTE* p, std::size_t len) {
  if (len >= kSplitMinimum) {
    std::size_t piece = (len / kPieces) & ~static_cast<std::size_t>(7);
    const BYTE* p1 = p + piece;
    const BYTE* p2 = p1 + piece;
    const BYTE* p3 = p2 + piece;
    DWORD c0 = crc, c1 = 0, c2 = 0, c3 = 0;
    for (std::size_t i = 0; i < piece; i += 8) {
      c0 = Step8(c0, p + i);
      c1 = Step8(c1, p1 + i);
      c2 = Step8(c2, p2 + i);
      c3 = Step8(c3, p3 + i);
    }
    DWORD shift = PowerOfXModP(8 * piece);
    crc = MultiplyModP(shift, MultiplyModP(shift, MultiplyModP(shift, c0) ^ c1) ^ c2) ^ c3;
    p += kPieces * piece;
    len -= kPieces * piece;
  }
  for (; len >= 8; len -= 8, p += 8) crc = Step8(crc, p);
  while (len--) Crc32Update(*p++, &crc);
  return crc;
}

}  // namespace crc32_internal

void Crc32Update(BYTE byte, DWORD* running) {
  *running = (*running >> 8) ^ crc32_internal::kTables[0][(*running ^ byte) & 0xFF];
}

DWORD Crc32(const BYTE* buf, DWORD len) { return Crc32Continue(buf, len, 0); }

DWORD Crc32Continue(const BYTE* buf, DWORD len, DWORD previous) {
  if (!buf) len = 0;
  std::size_t used = 0;
  DWORD crc = crc32_internal::RunFolded(~previous, buf, len, &used);
  return ~crc32_internal::RunTable(crc, buf + used, len - used);
}

DWORD ByteSum(const BYTE* buf, DWORD len) {
  DWORD sum = 0;
  for (DWORD i = 0; buf && i < len; ++i) sum += buf[i];
  return sum;
}

DWORD FileCrc32(const char* name) {
  std::vector<BYTE> bytes;
  if (!ReadWholeFile(name, FILE_SHARE_READ | FILE_SHARE_WRITE, &bytes)) return 0;
  return Crc32(bytes.data(), static_cast<DWORD>(bytes.size()));
}
