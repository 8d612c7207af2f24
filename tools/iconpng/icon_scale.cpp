/*
 * Resizes an ARGB icon to a square by averaging over areas. For each new pixel, SpanOf finds the
 * source rows and columns it covers and Share gives each source pixel's fractional overlap. Alpha
 * is averaged by overlap alone, while each colour channel is averaged by overlap times alpha, so
 * fully transparent source pixels add nothing to the colour.
 */
#include "tools/iconpng/icon_scale.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tools::iconpng {
namespace {

using platform::user::IconPixels;

// The part [from, to) of source pixels that one new pixel covers along one axis, with the
// share of each source pixel in it.
struct Span {
  int first = 0;
  int last = 0;  // exclusive
  double from = 0;
  double to = 0;
  // The overlap of source pixel i, [i, i+1), with [from, to); for from 0.5, to 1.5 and i = 1 it is
  // min(1.5, 2) - max(0.5, 1) = 0.5.
  double Share(int i) const { return std::min(to, i + 1.0) - std::max(from, static_cast<double>(i)); }
};

Span SpanOf(int index, int source_size, int size) {
  Span span;
  span.from = static_cast<double>(index) * source_size / size;
  // Reducing 48 to 32, index 1 covers from 1.5 to 3.0, so first is 1 and last is 3, with shares
  // 0.5 and 1.0.
  span.to = static_cast<double>(index + 1) * source_size / size;
  span.first = static_cast<int>(std::floor(span.from));
  // Clamped so floating rounding cannot reach one past the last source pixel.
  span.last = std::min(source_size, static_cast<int>(std::ceil(span.to)));
  return span;
}

std::uint32_t Channel(std::uint32_t argb, int shift) { return (argb >> shift) & 0xFF; }

std::uint32_t Rounded(double value) { return static_cast<std::uint32_t>(std::clamp(std::lround(value), 0L, 255L)); }

}  // namespace

IconPixels ScaleIcon(const IconPixels& icon, int size) {
  IconPixels scaled;
  // An empty result for a size below 1 or an icon with fewer pixels than width times height, so
  // the loops never index outside argb.
  if (size < 1 || icon.width < 1 || icon.height < 1 ||
      icon.argb.size() < static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height))
    return scaled;
  scaled.width = size;
  scaled.height = size;
  scaled.argb.resize(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
  for (int y = 0; y < size; ++y) {
    Span rows = SpanOf(y, icon.height, size);
    for (int x = 0; x < size; ++x) {
      Span columns = SpanOf(x, icon.width, size);
      double alpha = 0, red = 0, green = 0, blue = 0, area = 0;
      for (int sy = rows.first; sy < rows.last; ++sy) {
        for (int sx = columns.first; sx < columns.last; ++sx) {
          double share = rows.Share(sy) * columns.Share(sx);
          std::uint32_t pixel = icon.argb[static_cast<std::size_t>(sy) * static_cast<std::size_t>(icon.width) +
                                          static_cast<std::size_t>(sx)];
          double weight = share * Channel(pixel, 24);
          alpha += weight;
          red += weight * Channel(pixel, 16);
          green += weight * Channel(pixel, 8);
          blue += weight * Channel(pixel, 0);
          area += share;
        }
      }
      std::uint32_t out = 0;
      // With no alpha at all the pixel stays 0; alpha above 0 implies area above 0, so neither
      // division is by zero.
      if (alpha > 0) {
        // An opaque red half and a transparent half give alpha 127.5 and area 1, so alpha is 128,
        // while red is 127.5 * 255 / 127.5 = 255: the colour keeps its full value instead of
        // darkening.
        out = Rounded(alpha / area) << 24 | Rounded(red / alpha) << 16 | Rounded(green / alpha) << 8 | Rounded(blue / alpha);
      }
      scaled.argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)] = out;
    }
  }
  return scaled;
}

}  // namespace tools::iconpng
