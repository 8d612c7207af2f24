// Bitmaps: device-dependent bitmaps (32-bit screen-compatible, 1-bit monochrome, and the
// other depths CreateBitmap accepts) with rows padded to 2 bytes, top row first; and DIB
// sections of 1, 4, 8, 16, 24 or 32 bits with rows padded to 4 bytes in the DIB's own row
// order, whose memory the caller reads and writes directly.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi/gdi_object.h"
#include "platform/gdi/pixel_format.h"

namespace platform::gdi {

// The largest pixel block a bitmap may have; larger requests fail with
// ERROR_NOT_ENOUGH_MEMORY instead of exhausting memory on a crafted size.
constexpr std::int64_t kMaxBitmapBytes = std::int64_t{128} << 20;

class BitmapObject : public GdiObject {
 public:
  DWORD Type() const override { return OBJ_BITMAP; }
  int Describe(int size, void* buffer) const override;

  PixelBuffer Buffer() const;
  std::uint8_t* Bits() { return reinterpret_cast<std::uint8_t*>(m_storage.data()); }
  std::int64_t StorageBytes() const { return m_row_bytes * m_height; }

  int m_width = 0;
  int m_height = 0;
  std::int64_t m_row_bytes = 0;
  PixelFormat m_format;
  bool m_dib_section = false;
  bool m_top_down = true;               // row order in memory
  BITMAPINFOHEADER m_dib_header{};      // DIB sections: as GetObject reports it
  int m_selected = 0;                   // DCs it is selected into
  std::vector<std::uint32_t> m_storage;  // word-sized so that 32-bit rows are aligned
};

// A zero-filled bitmap, or null with the last error set (ERROR_INVALID_PARAMETER for a
// size below 1, ERROR_NOT_ENOUGH_MEMORY beyond kMaxBitmapBytes).
std::shared_ptr<BitmapObject> MakeDeviceBitmap(int width, int height, PixelFormat format);
std::shared_ptr<BitmapObject> MakeDibSection(int width, int height, bool top_down, PixelFormat format,
                                             const BITMAPINFOHEADER& header);

// The stock 1 x 1 monochrome bitmap that a new memory DC holds.
HBITMAP DefaultBitmap();

}  // namespace platform::gdi
