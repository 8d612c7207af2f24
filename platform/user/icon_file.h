// Icons as pixels, and the reading of .ico images into them (bounds-checked: a damaged
// image is refused, never read past its end).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace platform::user {

struct IconPixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;  // rows top-down; alpha in the top byte
};

// The entry of an .ico (or .cur) image closest to width x height (0: 32), decoded. PNG
// entries are passed over. Nothing when no entry can be read.
std::optional<IconPixels> ReadIconFile(const std::vector<std::uint8_t>& bytes, int width, int height);

}  // namespace platform::user
