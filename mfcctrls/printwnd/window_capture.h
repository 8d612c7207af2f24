// Copies of what a window shows: the DC of the whole window (frame and title included)
// held for as long as the capture lives, and bitmaps made from it.
#pragma once

#include "platform/afx/afx_gdiobj.h"
#include "platform/types/wintypes.h"

namespace printwnd {

class WindowCapture {
 public:
  explicit WindowCapture(HWND window);
  ~WindowCapture();
  WindowCapture(const WindowCapture&) = delete;
  WindowCapture& operator=(const WindowCapture&) = delete;

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  HDC WindowDc() const { return m_dc; }
  // Whether the screen works with palettes (RASTERCAPS has RC_PALETTE).
  bool IsPaletteDevice() const;

  // A bitmap compatible with the window's DC holding the window's pixels; the caller owns
  // it. Null when it cannot be made.
  HBITMAP TakeBitmap();
  // The same as a 24-bit DIB section, with info describing it and *bits (when asked for)
  // pointing at its pixel rows.
  HBITMAP TakeDibSection(BITMAPINFO* info, void** bits = nullptr);

 private:
  // Copies the window's pixels into the bitmap; false when that failed.
  bool CopyInto(HBITMAP bitmap);

  HWND m_window;
  HDC m_dc = nullptr;
  int m_width = 0;
  int m_height = 0;
};

// A palette of the system palette's first entries (the number the screen gives, at most
// `entries`); false when the screen gives none.
bool MakeSystemPalette(HDC dc, UINT entries, CPalette* palette);

}  // namespace printwnd
