// A 32-bit pixel buffer that device contexts draw into: one per top-level window (owned
// by the window system), one for the screen, and the pixels of every 32-bit device
// bitmap. Rows are top-down; each pixel is the bytes blue, green, red, unused (a
// little-endian 0x00RRGGBB word). Drawing keeps the unused byte 0. A large surface takes
// memory only where it is drawn on: the screen's, as large as the display, hardly ever is.
#pragma once

#include <cstdint>
#include <cstddef>
#include <memory>

#include "platform/types/wintypes.h"

namespace platform::gdi {

class Surface {
 public:
  // A zero-filled (black) surface; sizes below 1 become 1. Throws std::bad_alloc when the
  // memory cannot be had.
  Surface(int width, int height);
  ~Surface();
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  // Bytes from one row to the next.
  int Stride() const { return m_width * 4; }
  std::uint8_t* Bits() { return reinterpret_cast<std::uint8_t*>(m_pixels); }
  const std::uint8_t* Bits() const { return reinterpret_cast<const std::uint8_t*>(m_pixels); }
  std::uint32_t* Row(int y) { return m_pixels + static_cast<std::size_t>(y) * m_width; }
  const std::uint32_t* Row(int y) const { return m_pixels + static_cast<std::size_t>(y) * m_width; }
  // The pixel as a COLORREF (red in the low byte); 0 outside the surface.
  COLORREF GetColor(int x, int y) const;

 private:
  int m_width;
  int m_height;
  std::size_t m_bytes;
  bool m_mapped;  // m_pixels is a mapping of its own, else a calloc block
  std::uint32_t* m_pixels;
};

}  // namespace platform::gdi
