// The month calendar control ("SysMonthCal32"): one month at a time with a title holding
// previous/next arrows, the week-day names, a 6 x 7 grid of days and today's mark. One day
// is selected; clicks and keys move the selection and notify the parent. Its class is
// registered by InitCommonControlsEx with ICC_DATE_CLASSES.
#pragma once

#include "platform/comctl/common_controls.h"
#include "platform/types/wintypes.h"
#include "platform/user/winuser_types.h"

#define MONTHCAL_CLASSA "SysMonthCal32"

// Styles.
#define MCS_DAYSTATE 0x0001u       // asks the parent which days to show bold (MCN_GETDAYSTATE)
#define MCS_NOTODAYCIRCLE 0x0008u  // no frame around today's day
#define MCS_NOTODAY 0x0010u        // no "Today:" line under the grid

#define MCM_FIRST 0x1000u
#define MCM_GETCURSEL (MCM_FIRST + 1)         // lParam SYSTEMTIME*; TRUE
#define MCM_SETCURSEL (MCM_FIRST + 2)         // lParam const SYSTEMTIME*; FALSE outside the range; no notification
#define MCM_GETMINREQRECT (MCM_FIRST + 9)     // lParam RECT*: the window size that shows one whole month
#define MCM_SETCOLOR (MCM_FIRST + 10)         // wParam MCSC_*, lParam COLORREF; the old colour or CLR_INVALID
#define MCM_GETCOLOR (MCM_FIRST + 11)         // wParam MCSC_*; the colour or CLR_INVALID
#define MCM_SETTODAY (MCM_FIRST + 12)         // lParam const SYSTEMTIME*, null for the clock's date again
#define MCM_GETTODAY (MCM_FIRST + 13)         // lParam SYSTEMTIME*; TRUE
#define MCM_GETRANGE (MCM_FIRST + 17)         // lParam SYSTEMTIME[2]; returns GDTR_* of the limits set
#define MCM_SETRANGE (MCM_FIRST + 18)         // wParam GDTR_*, lParam SYSTEMTIME[2]; TRUE

// Limits named by MCM_SETRANGE / MCM_GETRANGE (and DTM_SETRANGE / DTM_GETRANGE).
#define GDTR_MIN 0x0001u
#define GDTR_MAX 0x0002u

// The calendar's colours (MCM_SETCOLOR, DTM_SETMCCOLOR).
#define MCSC_BACKGROUND 0    // around the month
#define MCSC_TEXT 1          // the days of the month
#define MCSC_TITLEBK 2       // the title bar
#define MCSC_TITLETEXT 3     // the title text and arrows
#define MCSC_MONTHBK 4       // behind the day grid
#define MCSC_TRAILINGTEXT 5  // days of the months before and after

// Notifications (WM_NOTIFY to the parent).
#define MCN_FIRST (0U - 750U)
#define MCN_SELCHANGE (MCN_FIRST + 1)    // -749, NMSELCHANGE: the selection moved
#define MCN_GETDAYSTATE (MCN_FIRST + 3)  // -747, NMDAYSTATE: which days to show bold (MCS_DAYSTATE)
#define MCN_SELECT (MCN_FIRST + 4)       // -746, NMSELCHANGE: the user picked a day

struct NMSELCHANGE {
  NMHDR nmhdr;
  SYSTEMTIME stSelStart;
  SYSTEMTIME stSelEnd;
};
using LPNMSELCHANGE = NMSELCHANGE*;

// One bit per day (bit 0 the first) of one month.
using MONTHDAYSTATE = DWORD;
using LPMONTHDAYSTATE = MONTHDAYSTATE*;

// The parent fills prgDayState[0 .. cDayState - 1] for the months from stStart on.
struct NMDAYSTATE {
  NMHDR nmhdr;
  SYSTEMTIME stStart;
  int cDayState;
  LPMONTHDAYSTATE prgDayState;
};
using LPNMDAYSTATE = NMDAYSTATE*;

namespace platform::user {
LRESULT MonthCalendarProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
}  // namespace platform::user
