// What the standard controls share: notifications and the colour and font protocol.

#include "platform/gdi/gdi.h"
#include "platform/gdi/user_draw.h"
#include "platform/user/api_messages.h"
#include "platform/user/api_paint.h"
#include "platform/user/api_windows.h"
#include "platform/user/controls/controls.h"
#include "platform/user/metrics.h"
#include "platform/user/winuser_messages.h"

namespace platform::user {

// Nothing is sent for a handle that no longer resolves or for a window that is not a child. wParam
// packs the id, truncated to a WORD, with the code in the high word, and lParam carries the
// control's handle.
void NotifyParent(HWND control, WORD code) {
  WindowPtr w = Peek(control);
  if (!w || !w->IsChild()) return;
  SendMessageA(w->parent, WM_COMMAND, MAKELONG(static_cast<WORD>(w->id), code), reinterpret_cast<LPARAM>(control));
}

// A control with no parent asks itself. A null brush from that window's handler is replaced by the
// default procedure's answer for the same message, so a usable brush comes back either way.
HBRUSH ControlBrush(HWND control, HDC dc, UINT message) {
  WindowPtr w = Peek(control);
  HWND parent = w && w->IsChild() ? w->parent : control;
  auto brush = reinterpret_cast<HBRUSH>(SendMessageA(parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
  if (!brush) brush = reinterpret_cast<HBRUSH>(DefWindowProcA(parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
  return brush;
}

HFONT ControlFont(HFONT given) { return given ? given : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

DWORD StyleOf(HWND hwnd) {
  WindowPtr w = Peek(hwnd);
  return w ? w->style : 0;
}

// Selects the font into a screen DC, reads its metrics and puts the previous object back before
// releasing the DC. It falls back to 16 pixels when no DC is available or the reported height is
// not positive.
int FontHeight(HFONT font) {
  HDC dc = GetDC(nullptr);
  if (!dc) return 16;
  HGDIOBJ old = SelectObject(dc, ControlFont(font));
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return metrics.tmHeight > 0 ? metrics.tmHeight : 16;
}

bool FontAndTextMessage(HWND hwnd, HFONT& font, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  *result = 0;
  switch (message) {
    case WM_SETFONT:
      font = reinterpret_cast<HFONT>(wparam);
      // The low word of lParam is WM_SETFONT's redraw flag; without it the new font shows only at
      // the next paint.
      if (LOWORD(lparam)) InvalidateRect(hwnd, nullptr, TRUE);
      return true;
    case WM_GETFONT: *result = reinterpret_cast<LRESULT>(font); return true;
    case WM_SETTEXT:
      *result = DefWindowProcA(hwnd, message, wparam, lparam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return true;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return true;
    default: return false;
  }
}

ControlPaint::ControlPaint(HWND hwnd) : m_hwnd(hwnd) {
  dc = BeginPaint(hwnd, &m_paint);
  // Ready() needs both the paint DC and a window that still resolves.
  window = Peek(hwnd);
}

// EndPaint runs even when Ready() was false, so every BeginPaint is matched.
ControlPaint::~ControlPaint() { EndPaint(m_hwnd, &m_paint); }

DropDownParts DrawDropDownFrame(HWND hwnd, HDC dc) {
  RECT inner{};
  GetClientRect(hwnd, &inner);
  // BF_ADJUST shrinks inner to the area inside the sunken edge, so the field and button are laid
  // out within the frame.
  DrawEdge(dc, &inner, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  // The button takes the rightmost kScrollBarSize pixels. For example, inner.right 98 with a size
  // of 16 gives a button from 82 to 98 and a field ending at 82.
  RECT button{inner.right - kScrollBarSize, inner.top, inner.right, inner.bottom};
  return {RECT{inner.left, inner.top, button.left, inner.bottom}, button};
}

void DrawDropDownButton(HDC dc, const RECT& button, bool open, bool enabled) {
  RECT r = button;
  // Works on a copy because DrawFrameControl takes a non-const RECT.
  DrawFrameControl(dc, &r, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | (open ? DFCS_PUSHED : 0) | (enabled ? 0 : DFCS_INACTIVE));
}

}  // namespace platform::user
