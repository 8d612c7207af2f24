// The date-time picker control ("SysDateTimePick32"): a field showing one date in its
// display format, kept inside an optional range, with a drop button (or F4, Alt+Down)
// that opens a month calendar to pick a day from. The calendar's colours and font are
// kept for when it opens. Its class is registered by InitCommonControlsEx with
// ICC_DATE_CLASSES.
#pragma once

#include "platform/comctl/common_controls.h"
#include "platform/comctl/month_calendar.h"
#include "platform/types/wintypes.h"
#include "platform/user/winuser_types.h"

#define DATETIMEPICK_CLASSA "SysDateTimePick32"

#define DTM_FIRST 0x1000u
#define DTM_GETSYSTEMTIME (DTM_FIRST + 1)  // lParam SYSTEMTIME*; returns GDT_*
#define DTM_SETSYSTEMTIME (DTM_FIRST + 2)  // wParam GDT_VALID or GDT_NONE, lParam SYSTEMTIME*
#define DTM_GETRANGE (DTM_FIRST + 3)       // lParam SYSTEMTIME[2]; returns GDTR_* of the limits set
#define DTM_SETRANGE (DTM_FIRST + 4)       // wParam GDTR_*, lParam SYSTEMTIME[2]; replaces both limits
#define DTM_SETFORMAT (DTM_FIRST + 5)      // lParam const char* display format, null for the default
#define DTM_SETMCCOLOR (DTM_FIRST + 6)     // wParam MCSC_*, lParam COLORREF; returns the old one
#define DTM_GETMCCOLOR (DTM_FIRST + 7)     // wParam MCSC_*; returns the colour or CLR_INVALID
#define DTM_GETMONTHCAL (DTM_FIRST + 8)    // the open drop-down calendar, or null
#define DTM_SETMCFONT (DTM_FIRST + 9)      // wParam HFONT for the calendar, LOWORD(lParam) redraw
#define DTM_GETMCFONT (DTM_FIRST + 10)     // the calendar's font

#define DTS_UPDOWN 0x0001u
#define DTS_SHOWNONE 0x0002u
#define DTS_LONGDATEFORMAT 0x0004u
#define DTS_TIMEFORMAT 0x0009u
#define DTS_APPCANPARSE 0x0010u
#define DTS_RIGHTALIGN 0x0020u  // the calendar opens right-aligned under the control

#define GDT_ERROR (-1)
#define GDT_VALID 0
#define GDT_NONE 1

// Notifications (WM_NOTIFY to the parent).
#define DTN_FIRST (0U - 760U)
#define DTN_DATETIMECHANGE (DTN_FIRST + 1)  // -759, NMDATETIMECHANGE
#define DTN_DROPDOWN (DTN_FIRST + 6)        // -754, plain NMHDR: the calendar opened
#define DTN_CLOSEUP (DTN_FIRST + 7)         // -753, plain NMHDR: the calendar closed

struct NMDATETIMECHANGE {
  NMHDR nmhdr;
  DWORD dwFlags;  // GDT_VALID with st, or GDT_NONE
  SYSTEMTIME st;
};
using LPNMDATETIMECHANGE = NMDATETIMECHANGE*;

namespace platform::user {
LRESULT DateTimePickerProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
}  // namespace platform::user
