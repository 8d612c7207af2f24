// The run-length codes of 8- and 4-bit DIBs, walked once whether they are decoded or only
// judged, so that what a reader decodes and what a check accepts are the same codes read
// the same way. The position never leaves the image: runs and deltas past the right edge
// are cut there, and a delta or line past the top ends the image, so a walk costs no more
// than the image's pixels and the codes read.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace platform::gdi {

// Walks the codes of an image `width` pixels wide and `height` rows high. For every run
// that falls inside a line, draw(x, y, count, pixel) is called with the scan line y
// counted from the bottom, the first column x, the pixels of the run inside the line
// (count, possibly 0) and pixel(k), the value of the run's k-th pixel. False when the data
// ends inside an absolute run or a delta.
template <class Draw>
bool WalkRleCodes(bool four, std::uint64_t width, std::uint64_t height, const std::uint8_t* data, std::size_t size,
                  Draw&& draw) {
  std::uint64_t x = 0;
  std::uint64_t y = 0;
  auto run = [&](std::uint64_t count, auto pixel) {
    const std::uint64_t drawn = std::min(count, width - x);
    draw(x, y, drawn, pixel);
    x += drawn;
  };
  std::size_t i = 0;
  while (i + 2 <= size && y < height) {
    const int count = data[i];
    const int value = data[i + 1];
    i += 2;
    if (count > 0) {
      run(static_cast<std::uint64_t>(count),
          [four, value](std::uint64_t k) { return !four ? value : (k & 1) ? value & 0xF : value >> 4; });
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (value == 1) {  // end of bitmap
      return true;
    } else if (value == 2) {  // delta
      if (i + 2 > size) return false;
      x = std::min<std::uint64_t>(x + data[i], width);
      y = std::min<std::uint64_t>(y + data[i + 1], height);
      i += 2;
    } else {  // absolute run of `value` pixels, padded to a 16-bit boundary
      const std::size_t bytes = four ? (static_cast<std::size_t>(value) + 1) / 2 : static_cast<std::size_t>(value);
      if (i + bytes > size) return false;
      const std::uint8_t* pixels = data + i;
      run(static_cast<std::uint64_t>(value), [four, pixels](std::uint64_t k) {
        return !four ? int{pixels[k]} : (k & 1) ? pixels[k / 2] & 0xF : pixels[k / 2] >> 4;
      });
      i += bytes + (bytes & 1);
    }
  }
  return true;
}

}  // namespace platform::gdi
