// The date-time picker's state, shared by its window procedure and its drop-down calendar.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "platform/comctl/datetime_format.h"
#include "platform/comctl/datetime_picker.h"
#include "platform/comctl/month_calendar_internal.h"
#include "platform/user/controls/controls.h"

namespace platform::user::picker {

struct PickerState : ControlData {
  SYSTEMTIME time{};
  bool has_date = true;  // false only with DTS_SHOWNONE after GDT_NONE
  HFONT font = nullptr;
  std::string picture = kDefaultDatePicture;
  // The range as days (DTM_SETRANGE); the time of day is not limited.
  monthcal::DayRange range;
  // The drop-down calendar's colours and font, kept while it is closed.
  std::array<COLORREF, 6> calendar = monthcal::DefaultColours();
  HFONT calendar_font = nullptr;
  // While the calendar is open: the pop-up holding it and the calendar itself.
  HWND dropdown = nullptr;
  HWND month_calendar = nullptr;
};

// WM_NOTIFY with a plain header (or a larger record starting with one) to the parent.
LRESULT NotifyParent(HWND picker, UINT code, NMHDR* header);
// DTN_DATETIMECHANGE for the picker's current value.
void NotifyChange(HWND picker, const PickerState& state);

// The drop-down calendar. Opening sends DTN_DROPDOWN once the calendar exists (so the
// parent can reach it with DTM_GETMONTHCAL); closing sends DTN_CLOSEUP unless the picker
// is being destroyed. A picked day (MCN_SELECT) becomes the date and closes it.
void OpenCalendar(HWND picker, PickerState& state);
void CloseCalendar(HWND picker, PickerState& state, bool notify = true);
// Keys while the calendar is open: Esc closes it, F4 too, the rest go to the calendar.
void CalendarKey(HWND picker, PickerState& state, UINT vk, LPARAM lparam);
LRESULT DropDownProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
inline constexpr const char* kDropDownClass = "SysDateTimePick32DropDown";

}  // namespace platform::user::picker
