/*
 * Mirrors by writing each source pixel to its reflected index: with width 4, column 0 goes to 3
 * and column 1 to 2, and every destination pixel is written once.
 */
#include "mfcctrls/imaging/image_flipper.h"

BOOL CImageFlipper::TransformPixels(const Pixel32* source, CSize source_size, Pixel32* destination,
                                    CSize destination_size) {
  if (!ValidSameSize(source, source_size, destination, destination_size)) return FALSE;
  const int w = source_size.cx, h = source_size.cy;
  for (int x = 0; x < w; ++x) {
    int to_x = m_bHorizontal ? w - 1 - x : x;
    for (int y = 0; y < h; ++y) {
      int to_y = m_bVertical ? h - 1 - y : y;
      destination[to_y * w + to_x] = source[y * w + x];
    }
  }
  return TRUE;
}
