/*
 * Wraps the common-controls date-time picker. Create registers the date classes and then creates
 * the window, and each getter or setter sends a single DTM_ message to it. The COleDateTime
 * overloads go through a SYSTEMTIME and map a null COleDateTime to GDT_NONE (no date) in both
 * directions.
 */
#include "platform/afx/afx_datetime.h"

IMPLEMENT_DYNAMIC(CDateTimeCtrl, CWnd)

BOOL CDateTimeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_DATE_CLASSES};
  if (!InitCommonControlsEx(&init)) return FALSE;
  return CWnd::Create(DATETIMEPICK_CLASSA, "", dwStyle, rect, pParentWnd, nID);
}

BOOL CDateTimeCtrl::SetTime(const SYSTEMTIME* pTimeNew) {
  // A null pointer is sent with GDT_NONE, which asks the picker to show no date rather than read a
  // time.
  WPARAM flag = pTimeNew ? GDT_VALID : GDT_NONE;
  return static_cast<BOOL>(SendMessage(DTM_SETSYSTEMTIME, flag, reinterpret_cast<LPARAM>(pTimeNew)));
}

BOOL CDateTimeCtrl::SetTime(const COleDateTime& timeNew) {
  // A null value goes through the pointer overload as GDT_NONE. An invalid value, or one
  // GetAsSystemTime cannot convert, returns FALSE and leaves the control as it was.
  if (timeNew.GetStatus() == COleDateTime::null) return SetTime(static_cast<const SYSTEMTIME*>(nullptr));
  SYSTEMTIME st{};
  if (timeNew.GetStatus() != COleDateTime::valid || !timeNew.GetAsSystemTime(st)) return FALSE;
  return SetTime(&st);
}

DWORD CDateTimeCtrl::GetTime(SYSTEMTIME* pTimeDest) const {
  return static_cast<DWORD>(SendMessage(DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(pTimeDest)));
}

BOOL CDateTimeCtrl::GetTime(COleDateTime& timeDest) const {
  SYSTEMTIME st{};
  switch (static_cast<int>(GetTime(&st))) {
    // A GDT_VALID answer can still give FALSE if the SYSTEMTIME does not make a valid
    // COleDateTime.
    case GDT_VALID: timeDest = COleDateTime(st); return timeDest.GetStatus() == COleDateTime::valid;
    case GDT_NONE: timeDest.SetStatus(COleDateTime::null); return TRUE;
    default: timeDest.SetStatus(COleDateTime::invalid); return FALSE;
  }
}

COLORREF CDateTimeCtrl::SetMonthCalColor(int iColor, COLORREF ref) {
  return static_cast<COLORREF>(SendMessage(DTM_SETMCCOLOR, static_cast<WPARAM>(iColor), static_cast<LPARAM>(ref)));
}

COLORREF CDateTimeCtrl::GetMonthCalColor(int iColor) const {
  return static_cast<COLORREF>(SendMessage(DTM_GETMCCOLOR, static_cast<WPARAM>(iColor)));
}
