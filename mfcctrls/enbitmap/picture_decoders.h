// The decoders behind CPicture, one per format. Each checks the image's size against the
// limits before it allocates, and gives false for anything it cannot read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "mfcctrls/enbitmap/image_limits.h"

namespace enbitmap {

struct DecodedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;  // rows top-down, 0xAARRGGBB
};

bool DecodeBmp(const std::uint8_t* bytes, std::size_t size, DecodedImage* out);
bool DecodeIcon(const std::uint8_t* bytes, std::size_t size, DecodedImage* out);
bool DecodeJpeg(const std::uint8_t* bytes, std::size_t size, DecodedImage* out);
bool DecodeGif(const std::uint8_t* bytes, std::size_t size, DecodedImage* out);

}  // namespace enbitmap
