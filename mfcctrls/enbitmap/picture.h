// CPicture: a picture read from the bytes of a bitmap, icon, JPEG or GIF image, the
// format known from the content, as the bitmap class loads pictures. It keeps the decoded
// pixels and draws them into a DC, over what is there where the image is transparent (an
// icon's mask, a GIF's transparent colour). Decoding never throws and never reads past the
// bytes it is given; damaged data, unknown formats and images beyond the limits of
// image_limits.h give no picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/types/wintypes.h"

class CPicture {
 public:
  static std::unique_ptr<CPicture> FromBytes(const std::uint8_t* bytes, std::size_t size);
  // A local file (no URLs).
  static std::unique_ptr<CPicture> FromFile(const char* path);
  // Decoded pixels: rows top-down, 0xAARRGGBB (alpha 255 opaque, 0 transparent).
  static std::unique_ptr<CPicture> FromPixels(int width, int height, std::vector<std::uint32_t> argb);

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  // The size in hundredths of a millimetre at 96 pixels per inch, as pictures report it.
  LONG HimetricWidth() const;
  LONG HimetricHeight() const;
  std::uint32_t Pixel(int x, int y) const { return m_argb[static_cast<std::size_t>(y) * m_width + x]; }

  // Draws the whole picture upright into the rectangle (x, y, cx, cy) of the DC, scaled to
  // it, blending by alpha over the DC's pixels. FALSE for an empty rectangle or a DC that
  // cannot be read.
  BOOL Render(HDC hdc, int x, int y, int cx, int cy) const;

 private:
  CPicture(int width, int height, std::vector<std::uint32_t> argb)
      : m_width(width), m_height(height), m_argb(std::move(argb)) {}

  int m_width;
  int m_height;
  std::vector<std::uint32_t> m_argb;
};
