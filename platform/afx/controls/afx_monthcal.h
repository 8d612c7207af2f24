// CMonthCalCtrl: the class library's wrapper of the month calendar control.
#pragma once

#include "platform/afx/afx_oledatetime.h"
#include "platform/afx/afx_wnd.h"
#include "platform/comctl/month_calendar.h"

class CMonthCalCtrl : public CWnd {
  DECLARE_DYNAMIC(CMonthCalCtrl)

 public:
  // Both register the calendar's class first. The POINT form places the calendar's corner
  // there and gives it its minimum size.
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  BOOL Create(DWORD dwStyle, const POINT& pt, CWnd* pParentWnd, UINT nID);

  // The size that shows one whole month, and resizing the window to it.
  BOOL GetMinReqRect(RECT* pRect) const;
  BOOL SizeMinReq(BOOL bRepaint = TRUE);

  // The selected day (time of day zero). FALSE for a date outside the range or not valid.
  BOOL SetCurSel(const SYSTEMTIME* pDateTime);
  BOOL SetCurSel(const COleDateTime& refDateTime);
  BOOL GetCurSel(SYSTEMTIME* pDateTime) const;
  BOOL GetCurSel(COleDateTime& refDateTime) const;

  // Null pointers (or values that are not valid) leave that side open.
  BOOL SetRange(const SYSTEMTIME* pMinRange, const SYSTEMTIME* pMaxRange);
  BOOL SetRange(const COleDateTime* pMinRange, const COleDateTime* pMaxRange);
  // GDTR_MIN | GDTR_MAX for the sides set; either pointer may be null.
  DWORD GetRange(SYSTEMTIME* pMinRange, SYSTEMTIME* pMaxRange) const;
  DWORD GetRange(COleDateTime* pMinRange, COleDateTime* pMaxRange) const;

  // Null gives the clock's date back.
  void SetToday(const SYSTEMTIME* pDateTime);
  void SetToday(const COleDateTime& refDateTime);
  BOOL GetToday(SYSTEMTIME* pDateTime) const;
  BOOL GetToday(COleDateTime& refDateTime) const;

  // nRegion is one of MCSC_*; returns the colour before, or CLR_INVALID.
  COLORREF SetColor(int nRegion, COLORREF ref);
  COLORREF GetColor(int nRegion) const;
};
