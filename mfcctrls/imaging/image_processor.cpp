/*
 * Implements the base processor's copy and the sampling and checking helpers the derived
 * processors build on. ValidBuffers guards buffer access, InterpolatePixel samples between pixels
 * for resizing, and ClampedLength turns scaled sizes into usable lengths.
 */
#include "mfcctrls/imaging/image_processor.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

// Computed in size_t so that a large width times height does not overflow int.
std::size_t Area(CSize size) { return static_cast<std::size_t>(size.cx) * static_cast<std::size_t>(size.cy); }

// The bilinear weights sum to 1, so the result stays in 0..255 for byte inputs; the cast
// truncates.
BYTE Mix(double top_left, double top_right, double bottom_left, double bottom_right, double fx, double fy) {
  double value = (1 - fx) * (1 - fy) * top_left + fx * (1 - fy) * top_right + (1 - fx) * fy * bottom_left +
                 fx * fy * bottom_right;
  return static_cast<BYTE>(value);
}

}  // namespace

CSize C32BitImageProcessor::OutputSize(CSize source) { return source; }

BOOL C32BitImageProcessor::TransformPixels(const Pixel32* source, CSize source_size, Pixel32* destination,
                                           CSize destination_size) {
  if (!ValidBuffers(source, source_size, destination, destination_size)) return FALSE;
  // The copy is of the flat buffers, so with unequal sizes pixels keep their index, not their row
  // and column.
  std::size_t count = std::min(Area(source_size), Area(destination_size));
  if (count) std::memcpy(destination, source, count * sizeof(Pixel32));
  return TRUE;
}

Pixel32 C32BitImageProcessor::InterpolatePixel(const Pixel32* pixels, int width, int height, double x,
                                               double y) const {
  if (x < 0 || y < 0) {
    int column = std::clamp(static_cast<int>(std::max(0.0, std::min(x, double(width - 1)))), 0, width - 1);
    int row = std::clamp(static_cast<int>(std::max(0.0, std::min(y, double(height - 1)))), 0, height - 1);
    return pixels[row * width + column];
  }
  // With x = 2.25 and width 4, ix is 2, fx is 0.25 and ix1 is 3; with x = 3.5, ix is 3 and ix1 is
  // also 3, so both columns are the same pixel.
  int ix = std::min(static_cast<int>(std::min(x, double(width - 1))), width - 1);
  int iy = std::min(static_cast<int>(std::min(y, double(height - 1))), height - 1);
  double fx = x - ix, fy = y - iy;
  if (fx > 1) fx = 1;  // only past the last column, where both columns are the same
  if (fy > 1) fy = 1;
  int ix1 = std::min(ix + 1, width - 1), iy1 = std::min(iy + 1, height - 1);
  const Pixel32& a = pixels[iy * width + ix];
  const Pixel32& b = pixels[iy * width + ix1];
  const Pixel32& c = pixels[iy1 * width + ix];
  const Pixel32& d = pixels[iy1 * width + ix1];
  return Pixel32(Mix(a.red, b.red, c.red, d.red, fx, fy), Mix(a.green, b.green, c.green, d.green, fx, fy),
                 Mix(a.blue, b.blue, c.blue, d.blue, fx, fy));
}

bool C32BitImageProcessor::ValidBuffers(const Pixel32* source, CSize source_size, const Pixel32* destination,
                                        CSize destination_size) {
  if (source_size.cx < 0 || source_size.cy < 0 || destination_size.cx < 0 || destination_size.cy < 0) return false;
  return (source || Area(source_size) == 0) && (destination || Area(destination_size) == 0);
}

LONG C32BitImageProcessor::ClampedLength(double length) {
  // Written as !(length > 0) so that NaN, as well as zero and negative lengths, gives 0; a length
  // of 3.7 gives 3.
  if (!(length > 0)) return 0;
  return length >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<LONG>(length);
}
