// The date-time picker control: shows its date in its display format (d.M.yyyy unless
// DTM_SETFORMAT gives another) in a sunken field with a drop button that opens a month
// calendar. Every paint asks the parent for colours (WM_CTLCOLOREDIT, or WM_CTLCOLORSTATIC
// while disabled) and fills with the brush it returns, so a parent or a reflecting control
// object decides the look. WM_SETTEXT takes a date in the display format (fields the
// format lacks stay); other text is refused. A range set with DTM_SETRANGE holds for every
// way in, and the date is pulled inside a new range. Changes made by the program send no
// notification; a day picked in the calendar sends DTN_DATETIMECHANGE.
#include "platform/comctl/datetime_picker.h"

#include <string>

#include "platform/comctl/datetime_picker_state.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_constants.h"
#include "platform/gdi/user_draw.h"
#include "platform/kernel/time.h"
#include "platform/user/api_input.h"
#include "platform/user/api_messages.h"
#include "platform/user/api_paint.h"
#include "platform/user/api_rect.h"
#include "platform/user/api_windows.h"
#include "platform/user/controls/controls.h"
#include "platform/user/internal.h"
#include "platform/user/metrics.h"
#include "platform/user/window_class.h"
#include "platform/user/winuser_messages.h"
#include "platform/user/winuser_styles.h"

namespace platform::user {
namespace {

using picker::PickerState;

// The fields completed with the day of the week, or false when they name no real instant
// of the years 1601 to 9999.
bool Normalised(const SYSTEMTIME& in, SYSTEMTIME* out) {
  FILETIME ft;
  return in.wYear <= 9999 && SystemTimeToFileTime(&in, &ft) && FileTimeToSystemTime(&ft, out);
}

bool Allowed(const PickerState& state, const SYSTEMTIME& time) {
  std::optional<long> day = monthcal::DayOf(time);
  return day && state.range.Contains(*day);
}

std::string Shown(const PickerState& state) { return state.has_date ? FormatPicture(state.picture, state.time) : ""; }

RECT ButtonRect(HWND hwnd) {
  RECT client;
  GetClientRect(hwnd, &client);
  InflateRect(&client, -2, -2);  // the sunken edge
  return RECT{client.right - kScrollBarSize, client.top, client.right, client.bottom};
}

LRESULT SetTime(HWND hwnd, PickerState& state, WPARAM flag, LPARAM lparam) {
  if (static_cast<int>(flag) == GDT_NONE) {
    if (!(StyleOf(hwnd) & DTS_SHOWNONE)) return FALSE;
    state.has_date = false;
  } else {
    SYSTEMTIME normal;
    if (static_cast<int>(flag) != GDT_VALID || !lparam || !Normalised(*reinterpret_cast<const SYSTEMTIME*>(lparam), &normal)) return FALSE;
    if (!Allowed(state, normal)) return FALSE;
    state.time = normal;
    state.has_date = true;
  }
  InvalidateRect(hwnd, nullptr, TRUE);
  return TRUE;
}

LRESULT SetText(HWND hwnd, PickerState& state, LPARAM lparam) {
  SYSTEMTIME parsed;
  SYSTEMTIME normal;
  if (!ParsePicture(state.picture, reinterpret_cast<const char*>(lparam), state.time, &parsed)) return FALSE;
  if (!Normalised(parsed, &normal) || !Allowed(state, normal)) return FALSE;
  state.time = normal;
  state.has_date = true;
  InvalidateRect(hwnd, nullptr, TRUE);
  return TRUE;
}

// Both limits are checked before either changes. A date outside the new range becomes
// the nearer limit, keeping its time of day.
LRESULT SetRange(HWND hwnd, PickerState& state, WPARAM flags, LPARAM lparam) {
  std::optional<monthcal::DayRange> range = monthcal::DayRange::Read(flags, lparam);
  if (!range) return FALSE;
  state.range = *range;
  if (std::optional<long> day = monthcal::DayOf(state.time); day && !state.range.Contains(*day)) {
    SYSTEMTIME limit = monthcal::TimeOf(state.range.Clamp(*day));
    state.time.wYear = limit.wYear;
    state.time.wMonth = limit.wMonth;
    state.time.wDay = limit.wDay;
    state.time.wDayOfWeek = limit.wDayOfWeek;
    InvalidateRect(hwnd, nullptr, TRUE);
  }
  if (state.month_calendar) SendMessageA(state.month_calendar, MCM_SETRANGE, flags, lparam);
  return TRUE;
}

LRESULT SetCalendarColour(PickerState& state, WPARAM index, LPARAM colour) {
  if (index >= state.calendar.size()) return static_cast<LRESULT>(CLR_INVALID);
  LRESULT previous = static_cast<LRESULT>(state.calendar[index]);
  state.calendar[index] = static_cast<COLORREF>(colour);
  if (state.month_calendar) previous = SendMessageA(state.month_calendar, MCM_SETCOLOR, index, colour);
  return previous;
}

void Paint(HWND hwnd, PickerState& state) {
  ControlPaint paint(hwnd);
  if (!paint.Ready()) return;
  HDC dc = paint.dc;
  const auto [field, button] = DrawDropDownFrame(hwnd, dc);
  bool enabled = paint.window->Enabled();
  HGDIOBJ old = SelectObject(dc, ControlFont(state.font));
  HBRUSH brush = ControlBrush(hwnd, dc, enabled ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC);
  FillRect(dc, &field, brush);
  if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  SetBkMode(dc, TRANSPARENT);
  std::string text = Shown(state);
  RECT r{field.left + 2, field.top, field.right, field.bottom};
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  DrawDropDownButton(dc, button, state.dropdown != nullptr, enabled);
  SelectObject(dc, old);
}

void Toggle(HWND hwnd, PickerState& state) {
  if (state.dropdown) picker::CloseCalendar(hwnd, state);
  else picker::OpenCalendar(hwnd, state);
}

LRESULT KeyDown(HWND hwnd, PickerState& state, UINT message, WPARAM wparam, LPARAM lparam) {
  const bool alt_down = message == WM_SYSKEYDOWN && wparam == VK_DOWN;
  if (wparam == VK_F4 || alt_down) {
    Toggle(hwnd, state);
    return 0;
  }
  if (state.dropdown && message == WM_KEYDOWN) {
    picker::CalendarKey(hwnd, state, static_cast<UINT>(wparam), lparam);
    return 0;
  }
  return DefWindowProcA(hwnd, message, wparam, lparam);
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
    case DTM_GETRANGE: return state.range.Write(lparam);
    case DTM_SETRANGE: return SetRange(hwnd, state, wparam, lparam);
    case DTM_SETFORMAT:
      state.picture = lparam ? reinterpret_cast<const char*>(lparam) : kDefaultDatePicture;
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    case DTM_SETMCCOLOR: return SetCalendarColour(state, wparam, lparam);
    case DTM_GETMCCOLOR: return static_cast<LRESULT>(wparam < state.calendar.size() ? state.calendar[wparam] : CLR_INVALID);
    case DTM_GETMONTHCAL: return reinterpret_cast<LRESULT>(state.month_calendar);
    case DTM_SETMCFONT:
      state.calendar_font = reinterpret_cast<HFONT>(wparam);
      if (state.month_calendar) SendMessageA(state.month_calendar, WM_SETFONT, wparam, lparam);
      return 0;
    case DTM_GETMCFONT: return reinterpret_cast<LRESULT>(state.calendar_font);
    case WM_SETTEXT: return SetText(hwnd, state, lparam);
    case WM_GETTEXT: return CopyText(Shown(state), wparam, lparam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(Shown(state).size());
    case WM_SETFONT:
      state.font = reinterpret_cast<HFONT>(wparam);
      if (LOWORD(lparam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(state.font);
    case WM_GETDLGCODE: return state.dropdown ? DLGC_WANTALLKEYS | DLGC_WANTARROWS : DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      SetFocus(hwnd);
      RECT button = ButtonRect(hwnd);
      POINT p = PointOf(lparam);
      if (IsWindow(hwnd) && PtInRect(&button, p)) Toggle(hwnd, state);
      return 0;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: return KeyDown(hwnd, state, message, wparam, lparam);
    case WM_KILLFOCUS:
    case WM_CANCELMODE:
      picker::CloseCalendar(hwnd, state);
      return 0;
    case WM_ENABLE:
      if (!wparam) picker::CloseCalendar(hwnd, state);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_DESTROY: picker::CloseCalendar(hwnd, state, false); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(hwnd, state); return 0;
    default: return DefWindowProcA(hwnd, message, wparam, lparam);
  }
}

}  // namespace platform::user
