/*
 * Captures a window's whole area, frame and title included, from its window DC. The constructor
 * takes the size from the window rectangle and holds the DC until destruction. TakeBitmap and
 * TakeDibSection each create a bitmap of that size and fill it through CopyInto. When there is no
 * window or rectangle, the DC stays null and both capture methods return null.
 */
#include "mfcctrls/printwnd/window_capture.h"

#include <vector>

#include "platform/user/api_paint.h"
#include "platform/user/api_windows.h"

namespace printwnd {

WindowCapture::WindowCapture(HWND window) : m_window(window) {
  RECT rect{};
  if (!window || !GetWindowRect(window, &rect)) return;
  m_width = rect.right - rect.left;
  m_height = rect.bottom - rect.top;
  m_dc = GetWindowDC(window);
}

WindowCapture::~WindowCapture() {
  if (m_dc) ReleaseDC(m_window, m_dc);
}

bool WindowCapture::IsPaletteDevice() const { return m_dc && (GetDeviceCaps(m_dc, RASTERCAPS) & RC_PALETTE) != 0; }

bool WindowCapture::CopyInto(HBITMAP bitmap) {
  HDC memory = CreateCompatibleDC(m_dc);
  if (!memory) return false;
  HGDIOBJ old = SelectObject(memory, bitmap);
  // The blit only runs if the bitmap was selected. The old object is restored before DeleteDC so
  // the bitmap is not left selected in a deleted DC.
  bool copied = old && BitBlt(memory, 0, 0, m_width, m_height, m_dc, 0, 0, SRCCOPY);
  if (old) SelectObject(memory, old);
  DeleteDC(memory);
  return copied;
}

HBITMAP WindowCapture::TakeBitmap() {
  if (!m_dc || m_width <= 0 || m_height <= 0) return nullptr;
  HBITMAP bitmap = CreateCompatibleBitmap(m_dc, m_width, m_height);
  if (bitmap && !CopyInto(bitmap)) {
    DeleteObject(bitmap);
    bitmap = nullptr;
  }
  return bitmap;
}

HBITMAP WindowCapture::TakeDibSection(BITMAPINFO* info, void** pixel_rows) {
  if (!m_dc || !info || m_width <= 0 || m_height <= 0) return nullptr;
  *info = BITMAPINFO{};
  info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info->bmiHeader.biWidth = m_width;
  info->bmiHeader.biHeight = m_height;
  info->bmiHeader.biPlanes = 1;
  info->bmiHeader.biBitCount = 24;
  info->bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(m_dc, info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (section && !CopyInto(section)) {
    DeleteObject(section);
    section = nullptr;
  }
  // The row pointer is set only together with a returned section, so after a failed copy it is
  // null rather than pointing into freed pixels.
  if (pixel_rows) *pixel_rows = section ? bits : nullptr;
  return section;
}

bool MakeSystemPalette(HDC dc, UINT entries, CPalette* palette) {
  if (!dc || !palette || entries == 0) return false;
  std::vector<BYTE> storage(sizeof(LOGPALETTE) + entries * sizeof(PALETTEENTRY));
  auto* logical = reinterpret_cast<LOGPALETTE*>(storage.data());
  logical->palVersion = 0x300;
  // The screen may return fewer entries than requested, and only that many are marked valid.
  UINT got = GetSystemPaletteEntries(dc, 0, entries, logical->palPalEntry);
  if (got == 0) return false;
  logical->palNumEntries = static_cast<WORD>(got);
  return palette->CreatePalette(logical) != FALSE;
}

}  // namespace printwnd
