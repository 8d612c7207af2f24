// The month calendar's window procedure: its messages for the program (selection, range,
// today, colours, size) and the routing of input and painting to its parts. Setting the
// selection, range or today from the program sends no notification.
#include "platform/comctl/month_calendar.h"

#include "platform/comctl/month_calendar_internal.h"
#include "platform/gdi/gdi_constants.h"
#include "platform/user/api_input.h"
#include "platform/user/api_messages.h"
#include "platform/user/api_paint.h"
#include "platform/user/api_rect.h"
#include "platform/user/api_windows.h"
#include "platform/user/internal.h"
#include "platform/user/winuser_messages.h"
#include "platform/user/winuser_styles.h"

namespace platform::user {
namespace {

using monthcal::CalendarState;

// A null pointer, a date DayOf rejects, or a day outside the range returns FALSE and leaves the
// selection unchanged. Otherwise the result is ShowSelectedMonth's.
LRESULT SetCurSel(HWND hwnd, CalendarState& state, LPARAM lparam) {
  if (!lparam) return FALSE;
  std::optional<long> day = monthcal::DayOf(*reinterpret_cast<const SYSTEMTIME*>(lparam));
  if (!day || !state.range.Contains(*day)) return FALSE;
  state.selected = *day;
  return monthcal::ShowSelectedMonth(hwnd, state);
}

// Writes the day as a SYSTEMTIME through lparam; a null pointer returns FALSE and writes nothing.
LRESULT GetTime(long day, LPARAM lparam) {
  if (!lparam) return FALSE;
  *reinterpret_cast<SYSTEMTIME*>(lparam) = monthcal::TimeOf(day);
  return TRUE;
}

// Both sides are checked before either changes; the selection is pulled inside the new range.
LRESULT SetRange(HWND hwnd, CalendarState& state, WPARAM flags, LPARAM lparam) {
  // When Read rejects the input, neither the range nor the selection changes.
  std::optional<monthcal::DayRange> range = monthcal::DayRange::Read(flags, lparam);
  if (!range) return FALSE;
  state.range = *range;
  // Clamp keeps the old selection when it is still inside, otherwise moves it to the range.
  state.selected = state.range.Clamp(state.selected);
  return monthcal::ShowSelectedMonth(hwnd, state);
}

// A null pointer drops the set today. A date DayOf rejects leaves the earlier setting as it was,
// yet the window is still repainted and 0 returned.
LRESULT SetToday(HWND hwnd, CalendarState& state, LPARAM lparam) {
  if (!lparam) {
    state.has_today = false;
  } else if (std::optional<long> day = monthcal::DayOf(*reinterpret_cast<const SYSTEMTIME*>(lparam))) {
    state.has_today = true;
    state.today_set = *day;
  }
  InvalidateRect(hwnd, nullptr, TRUE);
  return 0;
}

LRESULT SetColor(HWND hwnd, CalendarState& state, WPARAM index, LPARAM colour) {
  // An index past the colour table returns CLR_INVALID and changes nothing; otherwise the previous
  // colour is returned.
  if (index >= state.colours.size()) return static_cast<LRESULT>(CLR_INVALID);
  COLORREF previous = state.colours[index];
  state.colours[index] = static_cast<COLORREF>(colour);
  InvalidateRect(hwnd, nullptr, TRUE);
  return static_cast<LRESULT>(previous);
}

// The window size (borders included) that shows one whole month.
LRESULT MinReqRect(HWND hwnd, const CalendarState& state, LPARAM lparam) {
  if (!lparam) return FALSE;
  const SIZE minimum = monthcal::LayoutOf(hwnd, state).minimum;
  RECT rect{0, 0, minimum.cx, minimum.cy};
  // AdjustWindowRectEx widens the rectangle by the borders of the current styles, with no menu.
  AdjustWindowRectEx(&rect, StyleOf(hwnd), FALSE, static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE)));
  // Moves the result back to the origin: a 2-pixel border turns {-2,-2,w+2,h+2} into
  // {0,0,w+4,h+4}.
  OffsetRect(&rect, -rect.left, -rect.top);
  *reinterpret_cast<RECT*>(lparam) = rect;
  return TRUE;
}

}  // namespace

LRESULT MonthCalendarProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  CalendarState& state = StateOf<CalendarState>(hwnd);
  switch (message) {
    case WM_CREATE: monthcal::ShowSelectedMonth(hwnd, state, true); return 0;
    case MCM_GETCURSEL: return GetTime(state.selected, lparam);
    case MCM_SETCURSEL: return SetCurSel(hwnd, state, lparam);
    case MCM_GETMINREQRECT: return MinReqRect(hwnd, state, lparam);
    case MCM_SETCOLOR: return SetColor(hwnd, state, wparam, lparam);
    case MCM_GETCOLOR: return static_cast<LRESULT>(wparam < state.colours.size() ? state.colours[wparam] : CLR_INVALID);
    case MCM_SETTODAY: return SetToday(hwnd, state, lparam);
    case MCM_GETTODAY: return GetTime(state.TodayShown(), lparam);
    case MCM_GETRANGE: return state.range.Write(lparam);
    case MCM_SETRANGE: return SetRange(hwnd, state, wparam, lparam);
    case WM_SETFONT:
      state.font = reinterpret_cast<HFONT>(wparam);
      // The low word of lParam asks for a repaint, as in WM_SETFONT. Without it the new font shows
      // at the next paint.
      if (LOWORD(lparam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(state.font);
    // Arrow keys reach the calendar inside a dialog instead of moving the dialog's focus.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: return monthcal::OnButtonDown(hwnd, state, PointOf(lparam));
    case WM_LBUTTONUP: return monthcal::OnButtonUp(hwnd, state);
    case WM_CAPTURECHANGED:
      // Losing the capture to another window ends a pick in progress; getting it back to this
      // window changes nothing.
      if (reinterpret_cast<HWND>(lparam) != hwnd) {
        state.picking = false;
        state.took_capture = false;
      }
      return 0;
    case WM_KEYDOWN:
      // Keys OnKeyDown does not handle go on to DefWindowProcA.
      if (monthcal::OnKeyDown(hwnd, state, static_cast<UINT>(wparam))) return 0;
      return DefWindowProcA(hwnd, message, wparam, lparam);
    case WM_SIZE:
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    // Returns 1 without erasing, so the background is left to Paint.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: monthcal::Paint(hwnd, state); return 0;
    default: return DefWindowProcA(hwnd, message, wparam, lparam);
  }
}

}  // namespace platform::user
