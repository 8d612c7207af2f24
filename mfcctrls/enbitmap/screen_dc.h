// The screen's device context for the span of one call, as the bitmap classes use it to
// make screen-compatible bitmaps and to move their pixels.
#pragma once

#include "platform/user/winuser.h"

namespace enbitmap {

class ScreenDC {
 public:
  ScreenDC() : m_hdc(::GetDC(nullptr)) {}
  ~ScreenDC() {
    if (m_hdc) ::ReleaseDC(nullptr, m_hdc);
  }
  ScreenDC(const ScreenDC&) = delete;
  ScreenDC& operator=(const ScreenDC&) = delete;

  operator HDC() const { return m_hdc; }
  explicit operator bool() const { return m_hdc != nullptr; }

 private:
  HDC m_hdc;
};

}  // namespace enbitmap
