/*
 * Shears 32-bit pixel buffers by mapping each destination pixel back to a source position, shifted
 * along its row and its column. Pixels whose source lies outside the image are left untouched.
 */
#include "mfcctrls/imaging/image_shearer.h"

#include <cmath>

CSize CImageShearer::OutputSize(CSize source) {
  return CSize(ClampedLength(double(source.cx) + std::fabs(double(m_nHorizontal))),
               ClampedLength(double(source.cy) + std::fabs(double(m_nVertical))));
}

BOOL CImageShearer::TransformPixels(const Pixel32* source, CSize source_size, Pixel32* destination,
                                    CSize destination_size) {
  if (m_nHorizontal == 0 && m_nVertical == 0) {
    return C32BitImageProcessor::TransformPixels(source, source_size, destination, destination_size);
  }
  if (!ValidBuffers(source, source_size, destination, destination_size)) return FALSE;
  if (IsEmpty(source_size) || IsEmpty(destination_size)) return TRUE;
  const int sw = source_size.cx, sh = source_size.cy, dw = destination_size.cx, dh = destination_size.cy;
  const double horizontal = m_nHorizontal, vertical = m_nVertical;
  for (int x = 0; x < dw; ++x) {
    double v = 0;
    // For a positive amount, v grows from 0 at the left edge. For a negative one, v starts at
    // |vertical| on the left and falls towards 0 on the right.
    if (m_nVertical >= 1) v = vertical * x / dw;
    else if (m_nVertical < 0) v = -vertical * (dw - x) / dw;
    for (int y = 0; y < dh; ++y) {
      double u = 0;
      if (m_nHorizontal < 0) u = -horizontal * y / dh;
      else if (m_nHorizontal > 0) u = horizontal * (dh - y) / dh;
      double X = x - u, Y = y - v;
      double tx = std::trunc(X), ty = std::trunc(Y);
      if (tx < 0 || tx >= sw || ty < 0 || ty >= sh) continue;
      destination[y * dw + x] = m_bWeighting ? InterpolatePixel(source, sw, sh, X, Y) : source[int(ty) * sw + int(tx)];
    }
  }
  return TRUE;
}
