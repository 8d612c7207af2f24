// The date-time picker control: shows its date as d.M.yyyy in a sunken field with a drop
// button. Every paint asks the parent for colours (WM_CTLCOLOREDIT, or WM_CTLCOLORSTATIC
// while disabled) and fills with the brush it returns, so a parent or a reflecting control
// object decides the look. WM_SETTEXT takes a date in the same form (the time of day
// stays); other text is refused. The calendar's six colours are only stored here.
#include "platform/user/datetime_picker.h"

#include <array>
#include <cstdio>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_constants.h"
#include "platform/gdi/user_draw.h"
#include "platform/kernel/time.h"
#include "platform/user/api_input.h"
#include "platform/user/api_messages.h"
#include "platform/user/api_paint.h"
#include "platform/user/api_windows.h"
#include "platform/user/controls.h"
#include "platform/user/internal.h"
#include "platform/user/metrics.h"
#include "platform/user/window_class.h"
#include "platform/user/winuser_messages.h"
#include "platform/user/winuser_styles.h"

namespace platform::user {
namespace {

struct PickerState : ControlData {
  SYSTEMTIME time{};
  bool has_date = true;  // false only with DTS_SHOWNONE after GDT_NONE
  HFONT font = nullptr;
  std::array<COLORREF, 6> calendar{GetSysColor(COLOR_WINDOW),        GetSysColor(COLOR_WINDOWTEXT),
                                   GetSysColor(COLOR_ACTIVECAPTION), GetSysColor(COLOR_CAPTIONTEXT),
                                   GetSysColor(COLOR_WINDOW),        GetSysColor(COLOR_GRAYTEXT)};
};

// The fields completed with the day of the week, or false when they name no real instant
// of the years 1601 to 9999.
bool Normalised(const SYSTEMTIME& in, SYSTEMTIME* out) {
  FILETIME ft;
  return in.wYear <= 9999 && SystemTimeToFileTime(&in, &ft) && FileTimeToSystemTime(&ft, out);
}

std::string Shown(const PickerState& state) {
  if (!state.has_date) return "";
  char text[32];
  std::snprintf(text, sizeof text, "%u.%u.%04u", state.time.wDay, state.time.wMonth, state.time.wYear);
  return text;
}

// Accepts exactly d.M.yyyy; the time of day is kept.
bool Parse(const char* text, const SYSTEMTIME& now, SYSTEMTIME* out) {
  if (!text) return false;
  unsigned day = 0, month = 0, year = 0;
  int used = 0;
  if (std::sscanf(text, "%2u.%2u.%4u%n", &day, &month, &year, &used) != 3 || text[used] != '\0') return false;
  SYSTEMTIME parsed = now;
  parsed.wDay = static_cast<WORD>(day);
  parsed.wMonth = static_cast<WORD>(month);
  parsed.wYear = static_cast<WORD>(year);
  return Normalised(parsed, out);
}

LRESULT SetTime(HWND hwnd, PickerState& state, WPARAM flag, LPARAM lparam) {
  if (static_cast<int>(flag) == GDT_NONE) {
    if (!(StyleOf(hwnd) & DTS_SHOWNONE)) return FALSE;
    state.has_date = false;
  } else {
    SYSTEMTIME normal;
    if (static_cast<int>(flag) != GDT_VALID || !lparam || !Normalised(*reinterpret_cast<const SYSTEMTIME*>(lparam), &normal)) return FALSE;
    state.time = normal;
    state.has_date = true;
  }
  InvalidateRect(hwnd, nullptr, TRUE);
  return TRUE;
}

void Paint(HWND hwnd, PickerState& state) {
  ControlPaint paint(hwnd);
  if (!paint.Ready()) return;
  HDC dc = paint.dc;
  RECT client;
  GetClientRect(hwnd, &client);
  RECT inner = client;
  DrawEdge(dc, &inner, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  RECT button{inner.right - kScrollBarSize, inner.top, inner.right, inner.bottom};
  RECT field{inner.left, inner.top, button.left, inner.bottom};
  bool enabled = paint.window->Enabled();
  HGDIOBJ old = SelectObject(dc, ControlFont(state.font));
  HBRUSH brush = ControlBrush(hwnd, dc, enabled ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC);
  FillRect(dc, &field, brush);
  if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  SetBkMode(dc, TRANSPARENT);
  std::string text = Shown(state);
  RECT r{field.left + 2, field.top, field.right, field.bottom};
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  DrawFrameControl(dc, &button, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | (enabled ? 0 : DFCS_INACTIVE));
  SelectObject(dc, old);
}

}  // namespace

LRESULT DateTimePickerProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  PickerState& state = StateOf<PickerState>(hwnd);
  switch (message) {
    case WM_CREATE: {
      SYSTEMTIME now;
      GetLocalTime(&now);
      Normalised(now, &state.time);
      return 0;
    }
    case DTM_GETSYSTEMTIME:
      if (!lparam) return GDT_ERROR;
      if (!state.has_date) return GDT_NONE;
      *reinterpret_cast<SYSTEMTIME*>(lparam) = state.time;
      return GDT_VALID;
    case DTM_SETSYSTEMTIME: return SetTime(hwnd, state, wparam, lparam);
    case DTM_SETMCCOLOR: {
      if (wparam >= state.calendar.size()) return static_cast<LRESULT>(CLR_INVALID);
      COLORREF previous = state.calendar[wparam];
      state.calendar[wparam] = static_cast<COLORREF>(lparam);
      return static_cast<LRESULT>(previous);
    }
    case DTM_GETMCCOLOR: return static_cast<LRESULT>(wparam < state.calendar.size() ? state.calendar[wparam] : CLR_INVALID);
    case WM_SETTEXT: {
      SYSTEMTIME parsed;
      if (!Parse(reinterpret_cast<const char*>(lparam), state.time, &parsed)) return FALSE;
      state.time = parsed;
      state.has_date = true;
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case WM_GETTEXT: return CopyText(Shown(state), wparam, lparam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(Shown(state).size());
    case WM_SETFONT:
      state.font = reinterpret_cast<HFONT>(wparam);
      if (LOWORD(lparam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(state.font);
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(hwnd, state); return 0;
    default: return DefWindowProcA(hwnd, message, wparam, lparam);
  }
}

}  // namespace platform::user
