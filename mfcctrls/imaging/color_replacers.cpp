/*
 * Implements the exact and the near colour replacers over one shared loop. Each checks the
 * buffers, builds its test as a lambda and hands it to ReplaceWhere. ReplaceWhere writes every
 * destination pixel either as the replacement or as the source pixel at the same index.
 */
#include "mfcctrls/imaging/color_replacers.h"

namespace {

// Writes each pixel of source to destination, as replacement where replace says so and
// whole otherwise.
template <class Predicate>
void ReplaceWhere(const Pixel32* source, Pixel32* destination, CSize size, Pixel32 replacement, Predicate replace) {
  const int w = size.cx, h = size.cy;
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) {
      const Pixel32& p = source[y * w + x];
      destination[y * w + x] = replace(p) ? replacement : p;
    }
  }
}

}  // namespace

BOOL CColorReplacer::TransformPixels(const Pixel32* source, CSize source_size, Pixel32* destination,
                                     CSize destination_size) {
  if (!ValidSameSize(source, source_size, destination, destination_size)) return FALSE;
  // Equal from and to colours would change nothing, so the base's plain copy is used instead.
  if (m_crFrom == m_crTo) return C32BitImageProcessor::TransformPixels(source, source_size, destination, destination_size);
  const Pixel32 from(m_crFrom);
  ReplaceWhere(source, destination, source_size, Pixel32(m_crTo), [from](const Pixel32& p) { return p == from; });
  return TRUE;
}

BOOL CCloseColorReplacer::TransformPixels(const Pixel32* source, CSize source_size, Pixel32* destination,
                                          CSize destination_size) {
  if (!ValidSameSize(source, source_size, destination, destination_size)) return FALSE;
  const Pixel32 from(m_crFrom);
  const long long limit = m_nToleranceSquared;
  ReplaceWhere(source, destination, source_size, Pixel32(m_crTo), [from, limit](const Pixel32& p) {
    // This is the squared distance in red, green and blue, compared with the squared tolerance so
    // that no square root is needed; the largest possible sum, 3 * 255 * 255 = 195075, fits in an
    // int.
    int db = p.blue - from.blue, dg = p.green - from.green, dr = p.red - from.red;
    return static_cast<long long>(db * db + dg * dg + dr * dr) <= limit;
  });
  return TRUE;
}
