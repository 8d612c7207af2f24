// The legacy user-code text ("update.dat") as arbitrary bytes: the conversion either
// refuses it and leaves no image, or writes an image of exactly the length it reports.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "common/firmware/image_conversion.h"
#include "fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1 << 16)) return 0;
  fuzzfiles::WriteInput(data, size);
  DWORD n = ConvertNios1Image(fuzzfiles::InputPath().c_str(), fuzzfiles::ImagePath().c_str());
  std::string image = fuzzfiles::ReadImage();
  if (image.size() != n) std::abort();
  if (n != 0 && (n < 88 || (n - 88) % 2 != 0)) std::abort();
  return 0;
}
