// Shared by the month calendar and date-time picker tests: the headless display, a
// top-level host window that records the notifications its children send (with the date
// each carries), clicks and keys through the headless input, and where a day is drawn.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/comctl/datetime_picker.h"
#include "platform/comctl/month_calendar.h"
#include "platform/comctl/month_calendar_internal.h"
#include "platform/user/window_system.h"
#include "platform/user/winuser.h"

namespace calendar_test {

constexpr int kCalendarId = 7;

struct Heard {
  UINT code;
  HWND from;
  SYSTEMTIME date;  // the selection start, or the picker's date; zero for other records
  DWORD flags;      // NMDATETIMECHANGE only
};

SYSTEMTIME Date(WORD year, WORD month, WORD day);
bool SameDay(const SYSTEMTIME& a, const SYSTEMTIME& b);
// "2026-06-15" for failure messages.
std::string Show(const SYSTEMTIME& date);

class CalendarTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A calendar child of the host at (10, 10), at its minimum size, on the given day (today
  // fixed at 14.12.2026 unless a test sets it).
  HWND MakeCalendar(DWORD style = 0, SYSTEMTIME selected = Date(2026, 6, 15));
  // Client point of the middle of a day's cell in the month shown; the day must be in the grid.
  POINT DayPoint(HWND calendar, const SYSTEMTIME& day);
  platform::user::monthcal::Layout LayoutOf(HWND calendar);
  void ClickAt(HWND hwnd, POINT client);
  void Press(UINT vk);
  SYSTEMTIME Selection(HWND calendar);
  std::vector<UINT> Codes() const;
  // The pixel shown at a client point of a window (0x00RRGGBB as a COLORREF).
  COLORREF PixelAt(HWND hwnd, POINT client);
  // Whether the colour appears anywhere in the rectangle (client coordinates).
  bool Shows(HWND hwnd, RECT area, COLORREF colour);

  HWND host = nullptr;

 public:
  static std::vector<Heard> heard;
  // Run after a notification is recorded (for example to destroy the sender).
  static std::function<void(const NMHDR&)> on_notify;
};

}  // namespace calendar_test
