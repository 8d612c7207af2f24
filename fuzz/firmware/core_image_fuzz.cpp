// A core file of arbitrary bytes through the core conversion (whose packed part must
// unpack to the file without its first 44 bytes), the raw user-code conversion, and the
// version readers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/firmware/image_conversion.h"
#include "common/firmware/rle_codecs.h"
#include "common/version/version.h"
#include "fuzz_files.h"

namespace {

// Reads b[at] to b[at + 3] as a little-endian value: the loop starts at the highest byte and
// shifts each earlier one in below it, so bytes 01 02 03 04 give 0x04030201.
DWORD Le32(const std::string& b, std::size_t at) {
  DWORD v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<std::uint8_t>(b[at + static_cast<std::size_t>(i)]);
  return v;
}

void CheckCoreImage(const std::uint8_t* data, std::size_t size) {
  // Any bytes at all must convert.
  if (!ConvertCoreImage(fuzzfiles::InputPath().c_str(), fuzzfiles::ImagePath().c_str(), 1)) std::abort();
  std::string image = fuzzfiles::ReadImage();
  DWORD packed = Le32(image, 4);
  DWORD raw = Le32(image, 8);
  // The image is a 256-byte header, with the packed length at offset 4 and the unpacked one at 8,
  // then the packed part in whole 256-byte blocks plus one: packed 300 gives 256 + 2 * 256 = 768.
  if (raw != (size > 44 ? size - 44 : 0) || image.size() != 256 + (packed / 256 + 1) * 256) std::abort();
  // One spare byte, so the buffer is never empty when raw is 0.
  std::string restored(raw + 1, '\0');
  DWORD n = RleDecode2(reinterpret_cast<const BYTE*>(image.data() + 256), reinterpret_cast<BYTE*>(restored.data()),
                       packed, raw);
  if (n != raw || (raw && std::memcmp(restored.data(), data + 44, raw) != 0)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Inputs over 64 KiB are skipped so each run stays quick.
  if (size > (1 << 16)) return 0;
  fuzzfiles::WriteInput(data, size);
  CheckCoreImage(data, size);
  // The raw conversion's reported length is always the input's plus 88.
  if (ConvertNios2Image(fuzzfiles::InputPath().c_str(), fuzzfiles::ImagePath().c_str()) != size + 88) std::abort();

  char text[firmware::kVersionTextSize];
  // Filled with 'x' so that text left unterminated cannot pass as a short string.
  std::memset(text, 'x', sizeof text);
  if (ExtractVersionString(fuzzfiles::InputPath().c_str(), text) && std::strlen(text) > 31) std::abort();
  Version version;
  GetImageFileVersion(fuzzfiles::InputPath().c_str(), &version);
  GetCoreFileVersion(fuzzfiles::InputPath().c_str(), &version);
  return 0;
}
