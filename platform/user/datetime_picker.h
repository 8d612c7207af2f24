// The date-time picker control ("SysDateTimePick32"): a field showing one date, with the
// colours of its drop-down calendar kept for when the calendar opens. Its class is
// registered by InitCommonControlsEx with ICC_DATE_CLASSES.
#pragma once

#include "platform/types/wintypes.h"
#include "platform/user/common_controls.h"
#include "platform/user/winuser_types.h"

#define DATETIMEPICK_CLASSA "SysDateTimePick32"

#define DTM_FIRST 0x1000u
#define DTM_GETSYSTEMTIME (DTM_FIRST + 1)  // lParam SYSTEMTIME*; returns GDT_*
#define DTM_SETSYSTEMTIME (DTM_FIRST + 2)  // wParam GDT_VALID or GDT_NONE, lParam SYSTEMTIME*
#define DTM_SETMCCOLOR (DTM_FIRST + 6)     // wParam MCSC_*, lParam COLORREF; returns the old one
#define DTM_GETMCCOLOR (DTM_FIRST + 7)     // wParam MCSC_*; returns the colour or CLR_INVALID

#define DTS_SHOWNONE 0x0002u

#define GDT_ERROR (-1)
#define GDT_VALID 0
#define GDT_NONE 1

// The drop-down calendar's colours.
#define MCSC_BACKGROUND 0
#define MCSC_TEXT 1
#define MCSC_TITLEBK 2
#define MCSC_TITLETEXT 3
#define MCSC_MONTHBK 4
#define MCSC_TRAILINGTEXT 5

namespace platform::user {
LRESULT DateTimePickerProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
}  // namespace platform::user
