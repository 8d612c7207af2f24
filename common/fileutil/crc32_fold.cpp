// CRC-32 by folding with carry-less multiplication (x86 PCLMULQDQ), used for long inputs
// when the processor has it. Four 128-bit accumulators each take every fourth 16-byte
// block: an accumulator A moves forward by D bits as A's low half times x^(D+63) xor its
// high half times x^(D-1) (mod P), the products of two reflected 64-bit halves carrying
// one factor x of their own. What is left is a 16-byte value congruent to the prefix
// modulo P, whose CRC from register 0 the table finishes: a CRC from register 0 depends on
// the message only modulo P. The initial register is xored into the first four bytes,
// which is what a register does to the message it starts.
#include <cstdint>
#include <cstring>

#include "common/fileutil/crc32_internal.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace crc32_internal {

#if defined(__x86_64__)

namespace {

constexpr std::size_t kFoldMinimum = 256;
constexpr std::size_t kBlock = 16;
constexpr std::size_t kLanes = 4;

// The folding constant for x^n as the multiplier of a reflected 64-bit half: the 32-bit
// remainder in the lane's upper half.
std::uint64_t Constant(std::size_t n) { return static_cast<std::uint64_t>(PowerOfXModP(n)) << 32; }

struct FoldConstants {
  std::uint64_t by_64_low, by_64_high;  // forward 512 bits
  std::uint64_t by_16_low, by_16_high;  // forward 128 bits
};

const FoldConstants& Constants() {
  static const FoldConstants constants{Constant(512 + 63), Constant(512 - 1), Constant(128 + 63), Constant(128 - 1)};
  return constants;
}

__attribute__((target("pclmul,sse4.1"))) inline __m128i Fold(__m128i a, __m128i k) {
  return _mm_xor_si128(_mm_clmulepi64_si128(a, k, 0x00), _mm_clmulepi64_si128(a, k, 0x11));
}

__attribute__((target("pclmul,sse4.1"))) DWORD Folded(DWORD crc, const BYTE* p, std::size_t len) {
  const FoldConstants& c = Constants();
  const __m128i by_64 = _mm_set_epi64x(static_cast<long long>(c.by_64_high), static_cast<long long>(c.by_64_low));
  const __m128i by_16 = _mm_set_epi64x(static_cast<long long>(c.by_16_high), static_cast<long long>(c.by_16_low));
  auto load = [](const BYTE* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };

  __m128i a0 = _mm_xor_si128(load(p), _mm_cvtsi32_si128(static_cast<int>(crc)));
  __m128i a1 = load(p + kBlock);
  __m128i a2 = load(p + 2 * kBlock);
  __m128i a3 = load(p + 3 * kBlock);
  for (std::size_t at = kLanes * kBlock; at < len; at += kLanes * kBlock) {
    a0 = _mm_xor_si128(Fold(a0, by_64), load(p + at));
    a1 = _mm_xor_si128(Fold(a1, by_64), load(p + at + kBlock));
    a2 = _mm_xor_si128(Fold(a2, by_64), load(p + at + 2 * kBlock));
    a3 = _mm_xor_si128(Fold(a3, by_64), load(p + at + 3 * kBlock));
  }
  __m128i a = _mm_xor_si128(Fold(a0, by_16), a1);
  a = _mm_xor_si128(Fold(a, by_16), a2);
  a = _mm_xor_si128(Fold(a, by_16), a3);

  BYTE rest[kBlock];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(rest), a);
  return RunTable(0, rest, kBlock);
}

bool HasCarrylessMultiply() {
  static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
  return has;
}

}  // namespace

DWORD RunFolded(DWORD crc, const BYTE* p, std::size_t len, std::size_t* used) {
  *used = 0;
  if (len < kFoldMinimum || !HasCarrylessMultiply()) return crc;
  *used = len & ~(kLanes * kBlock - 1);
  return Folded(crc, p, *used);
}

#else

DWORD RunFolded(DWORD crc, const BYTE*, std::size_t, std::size_t* used) {
  *used = 0;
  return crc;
}

#endif

}  // namespace crc32_internal
