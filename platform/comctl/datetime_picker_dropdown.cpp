// The picker's drop-down: an owned pop-up holding a month calendar, placed under the
// picker (above it when there is no room below, right-aligned with DTS_RIGHTALIGN) and
// shown without activation. The pop-up holds the mouse capture so that a click outside
// the calendar closes it; clicks inside are handed to the calendar. The picker keeps the
// keyboard focus and passes the calendar its keys.
#include <algorithm>

#include "platform/comctl/datetime_picker_state.h"
#include "platform/user/api_input.h"
#include "platform/user/api_messages.h"
#include "platform/user/api_paint.h"
#include "platform/user/api_rect.h"
#include "platform/user/api_windows.h"
#include "platform/user/internal.h"
#include "platform/user/system_parameters.h"
#include "platform/user/winuser_messages.h"
#include "platform/user/winuser_styles.h"

namespace platform::user::picker {
namespace {

constexpr int kCalendarId = 1;

HWND PickerOf(HWND dropdown) { return reinterpret_cast<HWND>(GetWindowLongPtrA(dropdown, GWLP_USERDATA)); }

// The selection the calendar opens on: the date, or today without one; inside the range.
SYSTEMTIME FirstSelection(const PickerState& state) {
  long day = state.has_date ? monthcal::DayOf(state.time).value_or(monthcal::Today()) : monthcal::Today();
  return monthcal::TimeOf(state.range.Clamp(day));
}

void Place(HWND picker, HWND dropdown, SIZE size) {
  RECT under{};
  GetWindowRect(picker, &under);
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  int x = (StyleOf(picker) & DTS_RIGHTALIGN) ? under.right - size.cx : under.left;
  int y = under.bottom;
  if (y + size.cy > work.bottom) y = under.top - size.cy;
  x = std::max<int>(x, work.left);
  SetWindowPos(dropdown, HWND_TOPMOST, x, y, size.cx, size.cy, SWP_NOACTIVATE);
}

// A day picked in the calendar becomes the date (its time of day stays).
void Picked(HWND picker, PickerState& state, const NMSELCHANGE& pick) {
  SYSTEMTIME time = state.time;
  time.wYear = pick.stSelStart.wYear;
  time.wMonth = pick.stSelStart.wMonth;
  time.wDay = pick.stSelStart.wDay;
  time.wDayOfWeek = pick.stSelStart.wDayOfWeek;
  std::optional<long> day = monthcal::DayOf(time);
  const bool changed = !state.has_date || monthcal::DayOf(state.time) != day;
  if (day && state.range.Contains(*day) && changed) {
    state.time = time;
    state.has_date = true;
    InvalidateRect(picker, nullptr, TRUE);
    WindowPtr keep = Peek(picker);
    NotifyChange(picker, state);
    if (!IsWindow(picker)) return;
  }
  CloseCalendar(picker, state);
}

// Mouse input while the pop-up holds the capture: inside the calendar it goes there, a
// button pressed outside closes the calendar and keeps the date.
void Mouse(HWND dropdown, UINT message, WPARAM wparam, LPARAM lparam) {
  HWND picker = PickerOf(dropdown);
  if (!IsWindow(picker)) return;
  PickerState& state = StateOf<PickerState>(picker);
  HWND calendar = state.month_calendar;
  if (!calendar) return;
  POINT p = PointOf(lparam);
  MapWindowPoints(dropdown, calendar, &p, 1);
  RECT inside{};
  GetClientRect(calendar, &inside);
  const bool press = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
  if (!PtInRect(&inside, p)) {
    if (press) CloseCalendar(picker, state);
    return;
  }
  SendMessageA(calendar, message, wparam, LparamOf(p));
  // The calendar holds the capture itself while a day is pressed; the pop-up takes it back
  // when that ends without closing.
  if (IsWindow(dropdown) && !GetCapture()) SetCapture(dropdown);
}

}  // namespace

LRESULT NotifyParent(HWND picker, UINT code, NMHDR* header) {
  NMHDR plain{};
  if (!header) header = &plain;
  header->hwndFrom = picker;
  header->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(picker));
  header->code = code;
  return SendMessageA(GetParent(picker), WM_NOTIFY, static_cast<WPARAM>(header->idFrom), reinterpret_cast<LPARAM>(header));
}

void NotifyChange(HWND picker, const PickerState& state) {
  NMDATETIMECHANGE change{};
  change.dwFlags = state.has_date ? GDT_VALID : GDT_NONE;
  if (state.has_date) change.st = state.time;
  NotifyParent(picker, DTN_DATETIMECHANGE, &change.nmhdr);
}

void OpenCalendar(HWND picker, PickerState& state) {
  if (state.dropdown || !IsWindowEnabled(picker)) return;
  HWND dropdown = CreateWindowExA(WS_EX_TOOLWINDOW, kDropDownClass, "", WS_POPUP | WS_BORDER, 0, 0, 0, 0, picker, nullptr,
                                  nullptr, nullptr);
  if (!dropdown) return;
  SetWindowLongPtrA(dropdown, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(picker));
  HWND calendar = CreateWindowExA(0, MONTHCAL_CLASSA, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, dropdown,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(kCalendarId)), nullptr, nullptr);
  if (!calendar) {
    DestroyWindow(dropdown);
    return;
  }
  state.dropdown = dropdown;
  state.month_calendar = calendar;
  if (state.calendar_font) SendMessageA(calendar, WM_SETFONT, reinterpret_cast<WPARAM>(state.calendar_font), 0);
  for (std::size_t i = 0; i < state.calendar.size(); ++i) SendMessageA(calendar, MCM_SETCOLOR, i, static_cast<LPARAM>(state.calendar[i]));
  SYSTEMTIME limits[2];
  const LRESULT sides = state.range.Write(reinterpret_cast<LPARAM>(limits));
  SendMessageA(calendar, MCM_SETRANGE, static_cast<WPARAM>(sides), reinterpret_cast<LPARAM>(limits));
  SYSTEMTIME first = FirstSelection(state);
  SendMessageA(calendar, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&first));

  RECT need{};
  SendMessageA(calendar, MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&need));
  SetWindowPos(calendar, nullptr, 0, 0, need.right, need.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
  RECT frame = need;
  AdjustWindowRectEx(&frame, WS_POPUP | WS_BORDER, FALSE, WS_EX_TOOLWINDOW);
  Place(picker, dropdown, SIZE{frame.right - frame.left, frame.bottom - frame.top});
  ShowWindow(dropdown, SW_SHOWNA);
  SetCapture(dropdown);
  InvalidateRect(picker, nullptr, TRUE);
  NotifyParent(picker, DTN_DROPDOWN, nullptr);
}

void CloseCalendar(HWND picker, PickerState& state, bool notify) {
  HWND dropdown = state.dropdown;
  if (!dropdown) return;
  HWND calendar = state.month_calendar;
  state.dropdown = nullptr;
  state.month_calendar = nullptr;
  HWND capture = GetCapture();
  if (capture && (capture == dropdown || capture == calendar)) ReleaseCapture();
  DestroyWindow(dropdown);
  if (!notify) return;
  InvalidateRect(picker, nullptr, TRUE);
  NotifyParent(picker, DTN_CLOSEUP, nullptr);
}

void CalendarKey(HWND picker, PickerState& state, UINT vk, LPARAM lparam) {
  if (vk == VK_ESCAPE) {
    CloseCalendar(picker, state);
    return;
  }
  SendMessageA(state.month_calendar, WM_KEYDOWN, vk, lparam);
}

LRESULT DropDownProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lparam);
      HWND picker = PickerOf(hwnd);
      if (!header || header->code != MCN_SELECT || !IsWindow(picker)) return 0;
      PickerState& state = StateOf<PickerState>(picker);
      if (header->hwndFrom == state.month_calendar) Picked(picker, state, *reinterpret_cast<const NMSELCHANGE*>(lparam));
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_MOUSEMOVE: Mouse(hwnd, message, wparam, lparam); return 0;
    case WM_ACTIVATEAPP:
    case WM_CANCELMODE:
      // Another program took the keys, or the desktop moved or minimised the picker's
      // window: the calendar closes rather than stay behind on its own.
      if (message == WM_CANCELMODE || !wparam) {
        HWND picker = PickerOf(hwnd);
        if (IsWindow(picker)) CloseCalendar(picker, StateOf<PickerState>(picker));
      }
      return 0;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    default: return DefWindowProcA(hwnd, message, wparam, lparam);
  }
}

}  // namespace platform::user::picker
