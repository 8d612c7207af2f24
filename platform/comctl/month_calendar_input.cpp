// What the user does with the calendar and what its parent hears of it. A press on a day
// (or on the today line) selects it with MCN_SELCHANGE; the release picks it with
// MCN_SELECT. The arrows page a month, moving the selection with it. Keys move the
// selection; Enter picks it. The parent may destroy the calendar while it handles any
// notification, so nothing is touched after a send once the window is gone.
#include "platform/comctl/month_calendar_internal.h"
#include "platform/user/api_input.h"
#include "platform/user/api_messages.h"
#include "platform/user/api_paint.h"
#include "platform/user/api_windows.h"
#include "platform/user/winuser_messages.h"
#include "platform/user/winuser_styles.h"

namespace platform::user::monthcal {
namespace {

// The first and last day of the month shown.
long FirstOfMonth(const CalendarState& state) { return DayNumber(state.year, state.month, 1); }
long LastOfMonth(const CalendarState& state) {
  return DayNumber(state.year, state.month, DaysInMonth(state.year, state.month));
}

}  // namespace

bool ShowSelectedMonth(HWND hwnd, CalendarState& state, bool ask_day_state) {
  int year = 0, month = 0, day = 0;
  CivilDate(state.selected, &year, &month, &day);
  const bool changed = ask_day_state || year != state.year || month != state.month;
  state.year = year;
  state.month = month;
  InvalidateRect(hwnd, nullptr, TRUE);
  if (!changed || !(StyleOf(hwnd) & MCS_DAYSTATE)) return true;
  // Ask for the bold days of the month before, the month shown and the next one.
  state.bold = {};
  const long first = FirstOfMonth(state);
  NMDAYSTATE ask{};
  ask.nmhdr = NMHDR{hwnd, static_cast<UINT_PTR>(GetDlgCtrlID(hwnd)), MCN_GETDAYSTATE};
  ask.stStart = TimeOf(AddMonths(first, -1).value_or(first));
  ask.cDayState = AddMonths(first, -1) ? 3 : 2;
  ask.prgDayState = ask.cDayState == 3 ? state.bold.data() : state.bold.data() + 1;
  HWND parent = GetParent(hwnd);
  WindowPtr keep = Peek(hwnd);
  SendMessageA(parent, WM_NOTIFY, static_cast<WPARAM>(ask.nmhdr.idFrom), reinterpret_cast<LPARAM>(&ask));
  return IsWindow(hwnd) != FALSE;
}

bool Notify(HWND hwnd, CalendarState& state, UINT code) {
  NMSELCHANGE change{};
  change.nmhdr = NMHDR{hwnd, static_cast<UINT_PTR>(GetDlgCtrlID(hwnd)), code};
  change.stSelStart = TimeOf(state.selected);
  change.stSelEnd = change.stSelStart;
  WindowPtr keep = Peek(hwnd);  // the state lives while this is held
  SendMessageA(GetParent(hwnd), WM_NOTIFY, static_cast<WPARAM>(change.nmhdr.idFrom), reinterpret_cast<LPARAM>(&change));
  return IsWindow(hwnd) != FALSE;
}

bool MoveSelection(HWND hwnd, CalendarState& state, long day) {
  day = state.range.Clamp(day);
  if (day == state.selected) return true;
  state.selected = day;
  return ShowSelectedMonth(hwnd, state) && Notify(hwnd, state, MCN_SELCHANGE);
}

bool Page(HWND hwnd, CalendarState& state, int months) {
  std::optional<long> target = AddMonths(state.selected, months);
  if (!target) return true;
  // The month paged to must hold a day of the range.
  int year = 0, month = 0, day = 0;
  CivilDate(*target, &year, &month, &day);
  const long first = DayNumber(year, month, 1);
  const long last = DayNumber(year, month, DaysInMonth(year, month));
  if ((state.range.max && first > *state.range.max) || (state.range.min && last < *state.range.min)) return true;
  state.selected = state.range.Clamp(*target);
  return ShowSelectedMonth(hwnd, state) && Notify(hwnd, state, MCN_SELCHANGE);
}

LRESULT OnButtonDown(HWND hwnd, CalendarState& state, POINT p) {
  long day = 0;
  switch (HitTest(LayoutOf(hwnd, state), state, p, &day)) {
    case Hit::Prev: Page(hwnd, state, -1); return 0;
    case Hit::Next: Page(hwnd, state, 1); return 0;
    case Hit::Day:
    case Hit::Today: {
      if (!state.range.Contains(day)) return 0;
      state.picking = true;
      if (GetCapture() != hwnd) {
        SetCapture(hwnd);
        state.took_capture = true;
      }
      MoveSelection(hwnd, state, day);
      return 0;
    }
    case Hit::Nowhere: return 0;
  }
  return 0;
}

LRESULT OnButtonUp(HWND hwnd, CalendarState& state) {
  if (!state.picking) return 0;
  state.picking = false;
  if (state.took_capture) {
    state.took_capture = false;
    if (GetCapture() == hwnd) ReleaseCapture();
  }
  Notify(hwnd, state, MCN_SELECT);
  return 0;
}

bool OnKeyDown(HWND hwnd, CalendarState& state, UINT vk) {
  switch (vk) {
    case VK_LEFT: MoveSelection(hwnd, state, state.selected - 1); break;
    case VK_RIGHT: MoveSelection(hwnd, state, state.selected + 1); break;
    case VK_UP: MoveSelection(hwnd, state, state.selected - 7); break;
    case VK_DOWN: MoveSelection(hwnd, state, state.selected + 7); break;
    case VK_PRIOR: Page(hwnd, state, -1); break;
    case VK_NEXT: Page(hwnd, state, 1); break;
    case VK_HOME: MoveSelection(hwnd, state, FirstOfMonth(state)); break;
    case VK_END: MoveSelection(hwnd, state, LastOfMonth(state)); break;
    case VK_RETURN: Notify(hwnd, state, MCN_SELECT); break;
    default: return false;
  }
  return true;
}

}  // namespace platform::user::monthcal
