/*
 * Implements the size-keeping filters; each checks for equal valid sizes, then walks every pixel
 * and writes the same index of the destination. Grey and negate map one pixel at a time. Blur and
 * sharpen mix a pixel with its 3 x 3 neighbours, read only from the source, so earlier results
 * never feed into later pixels.
 */
#include "mfcctrls/imaging/image_filters.h"

#include <algorithm>

namespace {

BYTE ClampChannel(double value) {
  if (value > 255) value = 255;
  if (value < 0) value = 0;
  return static_cast<BYTE>(value);
}

}  // namespace

BOOL CImageGrayer::TransformPixels(const Pixel32* source, CSize source_size, Pixel32* destination,
                                   CSize destination_size) {
  if (!ValidSameSize(source, source_size, destination, destination_size)) return FALSE;
  const int w = source_size.cx, h = source_size.cy;
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y) destination[y * w + x] = source[y * w + x].ToGray();
  return TRUE;
}

CImageBlurrer::CImageBlurrer(int amount) : m_nAmount(std::clamp(amount, 0, 10)) {}

BOOL CImageBlurrer::TransformPixels(const Pixel32* source, CSize source_size, Pixel32* destination,
                                    CSize destination_size) {
  // Amount 0 goes straight to the base copy, which checks ValidBuffers but not equal sizes.
  if (m_nAmount == 0) return C32BitImageProcessor::TransformPixels(source, source_size, destination, destination_size);
  if (!ValidSameSize(source, source_size, destination, destination_size)) return FALSE;
  const int w = source_size.cx, h = source_size.cy;
  // This is the centre's weight, against 1 for each neighbour: amount 1 gives 50, so an inner
  // pixel keeps 50/58 of its colour, and amount 10 gives 5, so it keeps 5/13.
  const int centre = (11 - m_nAmount) * 5;
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) {
      int red = 0, green = 0, blue = 0, weights = 0;
      // Edge pixels use only the neighbours inside the image.
      for (int ny = std::max(0, y - 1); ny <= std::min(h - 1, y + 1); ++ny) {
        for (int nx = std::max(0, x - 1); nx <= std::min(w - 1, x + 1); ++nx) {
          int weight = nx == x && ny == y ? centre : 1;
          const Pixel32& p = source[ny * w + nx];
          red += weight * p.red, green += weight * p.green, blue += weight * p.blue;
          weights += weight;
        }
      }
      Pixel32& out = destination[y * w + x];
      // Only red, green and blue are written, and the division truncates; weights includes the
      // centre's weight of at least 5, so it is never 0.
      out.red = static_cast<BYTE>(std::min(255, red / weights));
      out.green = static_cast<BYTE>(std::min(255, green / weights));
      out.blue = static_cast<BYTE>(std::min(255, blue / weights));
    }
  }
  return TRUE;
}

CImageSharpener::CImageSharpener(int amount) : m_nAmount(std::clamp(amount, 0, 10)) {}

BOOL CImageSharpener::TransformPixels(const Pixel32* source, CSize source_size, Pixel32* destination,
                                      CSize destination_size) {
  if (m_nAmount == 0) return C32BitImageProcessor::TransformPixels(source, source_size, destination, destination_size);
  if (!ValidSameSize(source, source_size, destination, destination_size)) return FALSE;
  const int w = source_size.cx, h = source_size.cy;
  // n runs from 46 at amount 1 down to 1 at amount 10. The outer weights add up to 4b + 4c = 4b(1
  // + a) = 1, so the kernel sums to 1 and flat areas keep their colour; at amount 10 every
  // neighbour weighs -1/8.
  const double n = (10 - m_nAmount) * 5 + 1;
  const double a = 1 / n, b = 1 / ((1 + a) * 4), c = b * a;
  const double kernel[3][3] = {{-c, -b, -c}, {-b, 2.0, -b}, {-c, -b, -c}};
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) {
      // Pixels without all eight neighbours are not filtered, so an image under 3 pixels wide or
      // high comes out unchanged.
      if (x == 0 || y == 0 || x == w - 1 || y == h - 1) {
        destination[y * w + x] = source[y * w + x];  // the border is copied whole
        continue;
      }
      double red = 0, green = 0, blue = 0;
      for (int ky = 0; ky < 3; ++ky) {
        for (int kx = 0; kx < 3; ++kx) {
          const Pixel32& p = source[(y + ky - 1) * w + (x + kx - 1)];
          red += kernel[ky][kx] * p.red, green += kernel[ky][kx] * p.green, blue += kernel[ky][kx] * p.blue;
        }
      }
      Pixel32& out = destination[y * w + x];
      out.red = ClampChannel(red), out.green = ClampChannel(green), out.blue = ClampChannel(blue);
    }
  }
  return TRUE;
}

BOOL CImageNegator::TransformPixels(const Pixel32* source, CSize source_size, Pixel32* destination,
                                    CSize destination_size) {
  if (!ValidSameSize(source, source_size, destination, destination_size)) return FALSE;
  const int w = source_size.cx, h = source_size.cy;
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) {
      const Pixel32& p = source[y * w + x];
      Pixel32& out = destination[y * w + x];
      // Each channel is reflected within 0..255, so 0 becomes 255 and 200 becomes 55.
      out.red = static_cast<BYTE>(255 - p.red), out.green = static_cast<BYTE>(255 - p.green);
      out.blue = static_cast<BYTE>(255 - p.blue);
    }
  }
  return TRUE;
}
