#pragma once

// The one line DrawText shows of a text too wide for its room, shortened by an end or
// path ellipsis: DT_MODIFYSTRING gives it back in the text.
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/gdi/user_draw.h"
#include "platform/user/winuser.h"

namespace test_support {

// In `width` pixels of `font` on a DC of `window`; format adds DT_END_ELLIPSIS or
// DT_PATH_ELLIPSIS and DT_NOPREFIX where wanted.
inline std::string ShortenedLine(HWND window, HFONT font, const std::string& text, int width, UINT format) {
  std::string line = text + std::string(4, '\0');  // room for the ellipsis
  HDC dc = GetDC(window);
  HGDIOBJ old = SelectObject(dc, font);
  RECT r{0, 0, width, 0};
  DrawTextExA(dc, line.data(), static_cast<int>(text.size()), &r, format | DT_SINGLELINE | DT_CALCRECT | DT_MODIFYSTRING,
              nullptr);
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  return line.c_str();
}

}  // namespace test_support
