#include "platform/gdi/surface.h"

#include <algorithm>

#include "platform/gdi/pixel_format.h"

namespace platform::gdi {

Surface::Surface(int width, int height)
    : m_width(std::max(width, 1)),
      m_height(std::max(height, 1)),
      m_pixels(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), 0u) {}

COLORREF Surface::GetColor(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
  return RgbToColor(Row(y)[x] & 0xFFFFFFu);
}

}  // namespace platform::gdi
