// The month calendar's parts: its state, day arithmetic, geometry, painting and input.
// Days are counted as plain day numbers (0 is 1 January 1970) so that stepping, paging and
// range checks are integer arithmetic.
#pragma once

#include <array>
#include <optional>

#include "platform/comctl/month_calendar.h"
#include "platform/user/controls/controls.h"

namespace platform::user::monthcal {

// The calendar's colours as a control starts with them (indexed by MCSC_*); the date-time
// picker keeps the same ones for its drop-down.
std::array<COLORREF, 6> DefaultColours();

// Days.
constexpr int kFirstYear = 1601;
constexpr int kLastYear = 9999;
long DayNumber(int year, int month, int day);
void CivilDate(long day, int* year, int* month, int* day_of_month);
int DaysInMonth(int year, int month);
// 0 Monday .. 6 Sunday.
int WeekDay(long day);
// The day a SYSTEMTIME names (its time of day ignored), or nothing for a date that does not
// exist or lies outside 1601 to 9999.
std::optional<long> DayOf(const SYSTEMTIME& time);
// Midnight of the day, with its day of the week filled in.
SYSTEMTIME TimeOf(long day);
// The same day of the month `months` later (earlier when negative), cut to that month's
// length, or nothing past the years served.
std::optional<long> AddMonths(long day, int months);
long Today();

// The limits of the range messages (MCM_SETRANGE, DTM_SETRANGE): GDTR_MIN | GDTR_MAX with a
// pair of SYSTEMTIMEs, as days.
struct DayRange {
  std::optional<long> min, max;
  long Clamp(long day) const;
  bool Contains(long day) const { return Clamp(day) == day; }
  // The limits the flags name, each a real date, the minimum not after the maximum;
  // nothing for anything else.
  static std::optional<DayRange> Read(WPARAM flags, LPARAM limits);
  // Fills the pair (a side not set zeroed) and returns its flags.
  LRESULT Write(LPARAM limits) const;
};

struct CalendarState : ControlData {
  CalendarState();
  long selected;
  long today_set = 0;
  bool has_today = false;  // MCM_SETTODAY gave today_set; else the clock's date
  DayRange range;
  int year = 0, month = 0;  // the month shown
  std::array<COLORREF, 6> colours = DefaultColours();
  HFONT font = nullptr;
  // MCS_DAYSTATE: the days to show bold in the month before, the month shown and the next.
  std::array<MONTHDAYSTATE, 3> bold{};
  // A day pressed with the left button (waiting for the release that picks it).
  bool picking = false;
  bool took_capture = false;

  long TodayShown() const { return has_today ? today_set : Today(); }
};

// Geometry (client coordinates).
struct Layout {
  int cell_w = 0;
  int cell_h = 0;
  RECT title{};
  RECT prev{};  // arrow to the month before
  RECT next{};  // arrow to the month after
  RECT names{};  // the week-day names
  RECT month{};  // names, grid and today line, on the month background
  POINT grid{};  // top-left corner of the 6 x 7 day grid
  RECT today_line{};  // empty with MCS_NOTODAY
  SIZE minimum{};  // client size that shows everything
};
Layout LayoutOf(HWND hwnd, const CalendarState& state);
// The first day in the grid: the first week day on or before the 1st of the month shown.
long FirstCell(const CalendarState& state);
RECT CellRect(const Layout& layout, int index);
enum class Hit { Nowhere, Prev, Next, Day, Today };
Hit HitTest(const Layout& layout, const CalendarState& state, POINT p, long* day);

void Paint(HWND hwnd, const CalendarState& state);

// Selection and notifications. Each sending function returns false when the window was
// destroyed while the parent handled the notification; the caller must then stop.
// Shows the month of the selection and, when the month changed (or `ask_day_state`),
// asks the parent for its bold days (MCS_DAYSTATE).
bool ShowSelectedMonth(HWND hwnd, CalendarState& state, bool ask_day_state = false);
bool Notify(HWND hwnd, CalendarState& state, UINT code);
// Moves the selection to `day` (kept inside the range); MCN_SELCHANGE when it moved.
bool MoveSelection(HWND hwnd, CalendarState& state, long day);
// Pages by `months` keeping the day of the month; MCN_SELCHANGE when it paged.
bool Page(HWND hwnd, CalendarState& state, int months);

LRESULT OnButtonDown(HWND hwnd, CalendarState& state, POINT p);
LRESULT OnButtonUp(HWND hwnd, CalendarState& state);
// False for a key the calendar does not use.
bool OnKeyDown(HWND hwnd, CalendarState& state, UINT vk);

}  // namespace platform::user::monthcal
