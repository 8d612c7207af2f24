/*
 * Creates the zero-filled pixel stores behind bitmap handles and reports them back. Allocate
 * checks the size and fills a BitmapObject. MakeDeviceBitmap pads rows to 2 bytes, and
 * MakeDibSection pads them to 4 and adds the DIB row order and header. Describe and Buffer expose
 * the object to GetObject and to drawing code, and DefaultBitmap registers one permanent 1 x 1
 * monochrome bitmap.
 */
#include "platform/gdi/bitmap_object.h"

#include <cstring>
#include <new>

#include "platform/gdi/clipboard_bitmaps.h"

namespace platform::gdi {
namespace {

std::shared_ptr<BitmapObject> Allocate(int width, int height, int alignment, PixelFormat format) {
  if (width < 1 || height < 1) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::int64_t row = RowBytes(width, format.bpp, alignment);
  // The size is checked in 64 bits before anything is allocated, so a huge width times height
  // fails with ERROR_NOT_ENOUGH_MEMORY.
  if (row * height > kMaxBitmapBytes) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  InstallClipboardBitmapReleaser();
  auto bitmap = std::make_shared<BitmapObject>();
  bitmap->m_width = width;
  bitmap->m_height = height;
  bitmap->m_row_bytes = row;
  bitmap->m_format = std::move(format);
  try {
    // The byte count is rounded up to whole 32-bit words: 18 bytes (6 per row, 3 rows) take 5
    // words.
    bitmap->m_storage.assign(static_cast<std::size_t>((row * height + 3) / 4), 0u);
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return bitmap;
}

}  // namespace

int BitmapObject::Describe(int size, void* buffer) const {
  BITMAP bm{};
  bm.bmWidth = m_width;
  bm.bmHeight = m_height;
  bm.bmWidthBytes = static_cast<LONG>(m_row_bytes);
  bm.bmPlanes = 1;
  bm.bmBitsPixel = static_cast<WORD>(m_format.bpp);
  if (!m_dib_section) return DescribeAs(&bm, sizeof bm, size, buffer);
  bm.bmBits = const_cast<std::uint32_t*>(m_storage.data());
  // A buffer too small for a DIBSECTION still gets the BITMAP, now with bmBits pointing at the
  // storage.
  if (size < static_cast<int>(sizeof(DIBSECTION))) return DescribeAs(&bm, sizeof bm, size, buffer);
  DIBSECTION ds{};
  ds.dsBm = bm;
  ds.dsBmih = m_dib_header;
  if (m_dib_header.biCompression == BI_BITFIELDS) std::memcpy(ds.dsBitfields, m_format.masks, sizeof ds.dsBitfields);
  return DescribeAs(&ds, sizeof ds, size, buffer);
}

PixelBuffer BitmapObject::Buffer() const {
  PixelBuffer b;
  auto* bits = reinterpret_cast<std::uint8_t*>(const_cast<std::uint32_t*>(m_storage.data()));
  // Bottom-up storage keeps the top image row last: with 4 rows of 8 bytes, top is bits + 24 and
  // the stride is -8, so row 3 lands at bits.
  b.top = m_top_down ? bits : bits + m_row_bytes * (m_height - 1);
  b.stride = m_top_down ? m_row_bytes : -m_row_bytes;
  b.width = m_width;
  b.height = m_height;
  b.format = &m_format;
  return b;
}

std::shared_ptr<BitmapObject> MakeDeviceBitmap(int width, int height, PixelFormat format) {
  return Allocate(width, height, 2, std::move(format));
}

std::shared_ptr<BitmapObject> MakeDibSection(int width, int height, bool top_down, PixelFormat format,
                                             const BITMAPINFOHEADER& header) {
  auto bitmap = Allocate(width, height, 4, std::move(format));
  if (!bitmap) return nullptr;
  bitmap->m_dib_section = true;
  bitmap->m_top_down = top_down;
  bitmap->m_dib_header = header;
  // The size and image bytes always describe the object's own storage, whatever the caller's
  // header held.
  bitmap->m_dib_header.biSize = sizeof(BITMAPINFOHEADER);
  bitmap->m_dib_header.biSizeImage = static_cast<DWORD>(bitmap->StorageBytes());
  return bitmap;
}

HBITMAP DefaultBitmap() {
  // The handle is built on the first call, and every later call returns the same one.
  static HBITMAP handle = [] {
    auto bitmap = MakeDeviceBitmap(1, 1, PixelFormat::Monochrome());
    bitmap->m_permanent = true;
    return static_cast<HBITMAP>(RegisterObject(bitmap));
  }();
  return handle;
}

}  // namespace platform::gdi
