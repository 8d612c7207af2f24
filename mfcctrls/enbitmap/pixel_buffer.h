// Pixel buffers of the bitmap class: rows of Pixel32, top row first, no padding. Storage
// comes from a small pool kept per thread, so that processing one image after another
// reuses memory instead of having the system map and clear fresh pages for every call;
// buffers of more than kKeepPixels go back to the system when released.
#pragma once

#include <cstddef>
#include <vector>

#include "mfcctrls/imaging/pixel32.h"

namespace enbitmap {

class PixelBuffer {
 public:
  static constexpr std::size_t kKeepPixels = std::size_t{1} << 20;  // 4 MiB

  PixelBuffer() = default;
  // At least count pixels, contents undefined; throws std::bad_alloc when memory is short.
  static PixelBuffer Allocate(std::size_t count);
  ~PixelBuffer();
  PixelBuffer(PixelBuffer&& other) noexcept = default;
  PixelBuffer& operator=(PixelBuffer&& other) noexcept;
  PixelBuffer(const PixelBuffer&) = delete;
  PixelBuffer& operator=(const PixelBuffer&) = delete;

  Pixel32* get() { return m_storage.data(); }
  const Pixel32* get() const { return m_storage.data(); }
  explicit operator bool() const { return !m_storage.empty(); }

 private:
  void Release();

  std::vector<Pixel32> m_storage;
};

}  // namespace enbitmap
