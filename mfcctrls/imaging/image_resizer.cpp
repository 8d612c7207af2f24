/*
 * Resizes by a factor. OutputSize scales each side, and TransformPixels copies at factor 1,
 * enlarges by sampling the source between pixels, or shrinks by averaging the block of source
 * pixels behind each output pixel. BlockCutter splits each side into those blocks.
 */
#include "mfcctrls/imaging/image_resizer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// The blocks of source pixels behind consecutive output pixels along one side: each
// Next() gives the next block, which starts one after the previous block's end. With step
// 2 the blocks are 0..2, 3..4, 5..6, ...
class BlockCutter {
 public:
  // Starting half a step back centres the blocks, and m_end starting at -1 makes the first block
  // start at 0.
  BlockCutter(double step, int source_length) : m_step(step), m_accumulator(-step / 2), m_last(source_length - 1) {}
  void Next(int* first, int* last) {
    m_accumulator += m_step;
    *first = m_end + 1;
    // Capped at the last source index; once the cap is reached, later calls give a first past
    // last, which is an empty block.
    m_end = static_cast<int>(std::min<double>(m_last, std::trunc(m_accumulator) + 1));
    *last = m_end;
  }

 private:
  double m_step;
  double m_accumulator;
  int m_last;
  int m_end = -1;
};

}  // namespace

// NaN fails the comparison and infinity fails isfinite, so only usable factors pass.
bool CImageResizer::ValidFactor() const { return m_dFactor > 0 && std::isfinite(m_dFactor); }

CSize CImageResizer::OutputSize(CSize source) {
  if (!ValidFactor()) return CSize(0, 0);
  return CSize(ClampedLength(source.cx * m_dFactor), ClampedLength(source.cy * m_dFactor));
}

BOOL CImageResizer::TransformPixels(const Pixel32* source, CSize source_size, Pixel32* destination,
                                    CSize destination_size) {
  if (!ValidFactor()) return FALSE;
  if (m_dFactor == 1) return C32BitImageProcessor::TransformPixels(source, source_size, destination, destination_size);
  if (!ValidBuffers(source, source_size, destination, destination_size)) return FALSE;
  // An empty source or destination leaves nothing to do and still counts as success.
  if (IsEmpty(source_size) || IsEmpty(destination_size)) return TRUE;
  if (m_dFactor > 1) Enlarge(source, source_size, destination, destination_size);
  else Shrink(source, source_size, destination, destination_size);
  return TRUE;
}

void CImageResizer::Enlarge(const Pixel32* source, CSize source_size, Pixel32* destination,
                            CSize destination_size) const {
  const double step = 1 / m_dFactor;
  const int dw = destination_size.cx, dh = destination_size.cy;
  // X and Y advance by 1/factor per output pixel, so factor 2 samples at 0, 0.5, 1 and so on. A
  // destination larger than OutputSize reaches past the source, and there InterpolatePixel holds
  // the last column or row.
  double X = 0;
  for (int x = 0; x < dw; ++x, X += step) {
    double Y = 0;
    for (int y = 0; y < dh; ++y, Y += step) {
      destination[y * dw + x] = InterpolatePixel(source, source_size.cx, source_size.cy, X, Y);
    }
  }
}

void CImageResizer::Shrink(const Pixel32* source, CSize source_size, Pixel32* destination,
                           CSize destination_size) const {
  const double step = 1 / m_dFactor;
  const int sw = source_size.cx, dw = destination_size.cx, dh = destination_size.cy;
  BlockCutter columns(step, sw);
  for (int x = 0; x < dw; ++x) {
    int x0, x1;
    columns.Next(&x0, &x1);
    // The row cutter is rebuilt for each output column so that every column starts again at source
    // row 0.
    BlockCutter rows(step, source_size.cy);
    for (int y = 0; y < dh; ++y) {
      int y0, y1;
      rows.Next(&y0, &y1);
      if (x0 > x1 || y0 > y1) continue;  // an empty block keeps the background
      std::uint64_t red = 0, green = 0, blue = 0;
      for (int sy = y0; sy <= y1; ++sy) {
        for (int sx = x0; sx <= x1; ++sx) {
          const Pixel32& p = source[sy * sw + sx];
          red += p.red, green += p.green, blue += p.blue;
        }
      }
      // The sums and the count are 64-bit so large blocks cannot overflow; the average truncates.
      auto count = static_cast<std::uint64_t>(x1 - x0 + 1) * static_cast<std::uint64_t>(y1 - y0 + 1);
      Pixel32& out = destination[y * dw + x];
      out.red = static_cast<BYTE>(red / count);
      out.green = static_cast<BYTE>(green / count);
      out.blue = static_cast<BYTE>(blue / count);
    }
  }
}
