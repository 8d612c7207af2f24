// Shared by the bitmap-class tests: a CEnBitmap whose inner steps the tests reach, small
// images set and read as pixel lists, and image files of each format made in the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "mfcctrls/enbitmap/enbitmap.h"

namespace enbitmap_test {

class TestBitmap : public CEnBitmap {
 public:
  using CEnBitmap::CEnBitmap;
  using CEnBitmap::FillPixels;
  using CEnBitmap::ImageTypeOfPath;

  // Replaces the bitmap by one of these pixels (rows top-down).
  bool Set(int width, int height, const std::vector<Pixel32>& pixels);
  std::vector<Pixel32> Pixels() const;
};

// Pixels as "RRGGBB" words, rows joined by '/', for readable comparisons.
std::string Hex(const std::vector<Pixel32>& pixels, int width);

// Images of width x height in the given formats, 0x00RRGGBB pixels top-down.
using Bytes = std::vector<std::uint8_t>;
Bytes MakeBmp(int width, int height, const std::vector<std::uint32_t>& rgb);
Bytes MakeJpeg(int width, int height, std::uint32_t rgb);
// A GIF of two colours: index 0 = first, 1 = second; pixel (x, y) takes index (x + y) % 2.
// With transparent set, index 0 is transparent.
Bytes MakeGif(int width, int height, std::uint32_t first, std::uint32_t second, bool transparent);
// An icon with one 32-bit entry: the given colour with alpha 255, except the top-left
// pixel, which is fully transparent.
Bytes MakeIcon(int size, std::uint32_t rgb);

std::string AsString(const Bytes& bytes);

}  // namespace enbitmap_test
