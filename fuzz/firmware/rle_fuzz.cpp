// The run-length decoders on arbitrary input with a bounded output, and every encoder's
// round trip: the first byte picks the variant, the rest is the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/firmware/rle_codecs.h"

namespace {

using Encoder = DWORD (*)(const BYTE*, BYTE*, DWORD);
using Decoder = DWORD (*)(const BYTE*, BYTE*, DWORD, DWORD);

constexpr DWORD kCapacity = 1 << 18;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > (1 << 16)) return 0;
  static const Encoder encoders[] = {RleEncode1, RleEncode2, RleEncode3};
  static const Decoder decoders[] = {RleDecode1, RleDecode2, RleDecode3};
  int variant = data[0] % 3;
  const BYTE* input = data + 1;
  DWORD length = static_cast<DWORD>(size - 1);

  // Arbitrary codes: the decoder stays inside both buffers.
  static std::vector<BYTE> out(kCapacity);
  DWORD n = decoders[variant](input, out.data(), length, kCapacity);
  if (n != kRleDecodeError && n > kCapacity) std::abort();

  // The same bytes as data: they come back exactly.
  std::vector<BYTE> packed(RleEncodeBound(variant + 1, length));
  DWORD p = encoders[variant](input, packed.data(), length);
  if (p > packed.size()) std::abort();
  std::vector<BYTE> restored(length + 1);
  DWORD back = decoders[variant](packed.data(), restored.data(), p, length);
  if (back != length || std::memcmp(restored.data(), input, length) != 0) std::abort();
  return 0;
}
