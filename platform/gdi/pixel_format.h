// Pixel formats and views of pixel memory. Every drawing target (a window surface, a
// device bitmap or a DIB section of 1, 4, 8, 16, 24 or 32 bits) is read and written as
// rows of native pixel values: palette indices, 1-bit values, or packed RGB words. Colours
// travel between formats as 0x00RRGGBB words ("rgb"), the 32-bit pixel layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gdi/gdi_types.h"

namespace platform::gdi {

inline std::uint32_t ColorToRgb(COLORREF c) { return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu); }
inline COLORREF RgbToColor(std::uint32_t rgb) { return ((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu); }

struct PixelFormat {
  int bpp = 32;
  // A 1-bit device bitmap: blits to and from it follow the monochrome rules (text and
  // background colours of the DCs) instead of its colour table.
  bool monochrome = false;
  std::vector<std::uint32_t> table;  // rgb entries for 1, 4 and 8 bits
  std::uint32_t masks[3] = {0xFF0000u, 0x00FF00u, 0x0000FFu};  // red, green, blue for 16 and 32 bits
  // Bits kept when a pixel is written: device bitmaps and surfaces keep their unused byte 0.
  std::uint32_t write_mask = 0xFFFFFFFFu;

  static PixelFormat Device32();
  static PixelFormat Monochrome();
  static PixelFormat Rgb16();  // 5-5-5
  static PixelFormat Rgb24();
  static PixelFormat Indexed(int bpp, std::vector<std::uint32_t> table);

  std::uint32_t ToRgb(std::uint32_t native) const;
  // The nearest pixel value: exact for true colour, the closest entry for palettes (the
  // lowest index among equals).
  std::uint32_t FromRgb(std::uint32_t rgb) const;
  bool SameLayout(const PixelFormat& other) const;
};

// Standard tables for device bitmaps and DIB conversions.
std::vector<std::uint32_t> DefaultTable(int bpp);

// A view of pixel rows, top row first (stride is negative for bottom-up memory).
struct PixelBuffer {
  std::uint8_t* top = nullptr;
  std::ptrdiff_t stride = 0;
  int width = 0;
  int height = 0;
  const PixelFormat* format = nullptr;

  bool Valid() const { return top && format && width > 0 && height > 0; }
  std::uint8_t* Row(int y) const { return top + stride * y; }
  std::uint32_t Read(int x, int y) const;
  void Write(int x, int y, std::uint32_t native) const;
  void ReadRow(int y, int x0, int n, std::uint32_t* out) const;
  void WriteRow(int y, int x0, int n, const std::uint32_t* in) const;
  void FillRow(int y, int x0, int n, std::uint32_t native) const;
};

// Bytes per row: DIB rows are padded to 4 bytes, device-bitmap rows to 2.
std::int64_t RowBytes(std::int64_t width, int bpp, int alignment);

}  // namespace platform::gdi
