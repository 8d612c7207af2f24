#include "platform/gdi/surface.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "platform/gdi/pixel_format.h"

namespace platform::gdi {
namespace {

// From this size on the pixels are a private mapping, whose pages the system fills with
// zeros only when first touched; the heap's calloc may hand out used memory that it clears.
constexpr std::size_t kMappedFrom = 256 * 1024;

}  // namespace

Surface::Surface(int width, int height)
    : m_width(std::max(width, 1)),
      m_height(std::max(height, 1)),
      m_bytes(0),
      m_mapped(false),
      m_pixels(nullptr) {
  const std::size_t pixels = static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height);
  if (pixels > SIZE_MAX / sizeof(std::uint32_t)) throw std::bad_alloc();
  m_bytes = pixels * sizeof(std::uint32_t);
  if (m_bytes >= kMappedFrom) {
    void* mapping = mmap(nullptr, m_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping != MAP_FAILED) {
      m_pixels = static_cast<std::uint32_t*>(mapping);
      m_mapped = true;
      return;
    }
  }
  m_pixels = static_cast<std::uint32_t*>(std::calloc(m_bytes / sizeof(std::uint32_t), sizeof(std::uint32_t)));
  if (!m_pixels) throw std::bad_alloc();
}

Surface::~Surface() {
  if (m_mapped) munmap(m_pixels, m_bytes);
  else std::free(m_pixels);
}

COLORREF Surface::GetColor(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
  return RgbToColor(Row(y)[x] & 0xFFFFFFu);
}

}  // namespace platform::gdi
