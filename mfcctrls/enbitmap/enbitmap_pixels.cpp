// CEnBitmap's 32-bit pixel copies: headers, reading, filling and writing back.
#include <algorithm>
#include <cstring>

#include "mfcctrls/enbitmap/enbitmap.h"
#include "mfcctrls/enbitmap/image_limits.h"
#include "mfcctrls/enbitmap/screen_dc.h"

int CEnBitmap::MakeBitmapInfo32(BITMAPINFO& info, HBITMAP bitmap) const {
  // A null bitmap means the object's own handle.
  if (!bitmap) bitmap = static_cast<HBITMAP>(m_hObject);
  BITMAP bm{};
  if (!bitmap || ::GetObjectA(bitmap, sizeof(bm), &bm) != sizeof(bm)) return 0;
  // Sizes that AcceptableSize rejects give 0 before any byte count is computed from them.
  if (!enbitmap::AcceptableSize(bm.bmWidth, bm.bmHeight)) return 0;
  std::memset(&info, 0, sizeof(BITMAPINFOHEADER));
  BITMAPINFOHEADER& header = info.bmiHeader;
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = bm.bmWidth;
  header.biHeight = -bm.bmHeight;  // top-down
  header.biPlanes = 1;
  header.biBitCount = 32;
  header.biCompression = BI_RGB;
  // Four bytes per pixel, so a 10x3 bitmap gives 120.
  header.biSizeImage = static_cast<DWORD>(bm.bmWidth) * 4u * static_cast<DWORD>(bm.bmHeight);
  return bm.bmHeight;
}

CEnBitmap::PixelBuffer CEnBitmap::ReadPixels32(HBITMAP bitmap) const {
  if (!bitmap) bitmap = static_cast<HBITMAP>(m_hObject);
  BITMAPINFO info{};
  int height = MakeBitmapInfo32(info, bitmap);
  if (height == 0) return {};
  // Dividing biSizeImage by the pixel size gives width times height pixels.
  PixelBuffer pixels = PixelBuffer::Allocate(info.bmiHeader.biSizeImage / sizeof(Pixel32));
  enbitmap::ScreenDC screen;
  // GetDIBits must report every row as copied; a partial read gives a null buffer.
  if (!screen || ::GetDIBits(screen, bitmap, 0, static_cast<UINT>(height), pixels.get(), &info, DIB_RGB_COLORS) != height) {
    return {};
  }
  return pixels;
}

BOOL CEnBitmap::FillPixels(Pixel32* pixels, int cx, int cy, COLORREF colour) {
  if (!pixels) return FALSE;
  if (cx <= 0 || cy <= 0) return TRUE;
  const std::size_t width = static_cast<std::size_t>(cx), height = static_cast<std::size_t>(cy);
  // White and kNoColor both set every byte to 255, and black sets every byte to 0, so each takes a
  // single memset.
  if (colour == kNoColor || colour == RGB(255, 255, 255)) {
    std::memset(static_cast<void*>(pixels), 255, width * height * sizeof(Pixel32));
  } else if (colour == 0) {
    std::memset(static_cast<void*>(pixels), 0, width * height * sizeof(Pixel32));
  } else {
    // Doubling block copies: the first row from its first pixel, then the rows from the first.
    pixels[0] = Pixel32(colour);
    // Each pass doubles the filled run starting from pixel 0. For width 5, n=1 copies 1 pixel to
    // [1], n=2 copies 2 pixels to [2..3], n=4 copies min(4,1)=1 pixel to [4], and n=8 stops. The
    // rows are then filled the same way, whole rows at a time.
    for (std::size_t n = 1; n <= width; n *= 2) std::copy_n(pixels, std::min(n, width - n), pixels + n);
    for (std::size_t n = 1; n <= height; n *= 2) {
      std::copy_n(pixels, std::min(n, height - n) * width, pixels + n * width);
    }
  }
  return TRUE;
}

BOOL CEnBitmap::ReplaceWithPixels(const Pixel32* pixels, CSize size) {
  enbitmap::ScreenDC screen;
  if (!screen || !enbitmap::AcceptableSize(size.cx, size.cy)) return FALSE;
  HBITMAP fresh = ::CreateCompatibleBitmap(screen, size.cx, size.cy);
  if (!fresh) return FALSE;
  BITMAPINFO info{};
  int height = MakeBitmapInfo32(info, fresh);
  // The new bitmap's header must report the requested height, or the rows written would not match
  // the size given.
  if (height != size.cy ||
      ::SetDIBits(screen, fresh, 0, static_cast<UINT>(height), pixels, &info, DIB_RGB_COLORS) != height) {
    ::DeleteObject(fresh);
    return FALSE;
  }
  // The old handle is freed only after the new bitmap is fully written, so any earlier failure
  // leaves the image as it was.
  DeleteObject();
  return Attach(fresh) ? TRUE : (::DeleteObject(fresh), FALSE);
}
