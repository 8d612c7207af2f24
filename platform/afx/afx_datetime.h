// CDateTimeCtrl: the class library's wrapper of the date-time picker control.
#pragma once

#include "platform/afx/afx_oledatetime.h"
#include "platform/afx/afx_wnd.h"
#include "platform/user/datetime_picker.h"

class CDateTimeCtrl : public CWnd {
  DECLARE_DYNAMIC(CDateTimeCtrl)

 public:
  // Registers the picker's class first, as a dialog holding one would have to.
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  // A null time clears the date (only with DTS_SHOWNONE); FALSE when the picker refuses it.
  BOOL SetTime(const SYSTEMTIME* pTimeNew = nullptr);
  // A null value clears the date; an invalid one is refused.
  BOOL SetTime(const COleDateTime& timeNew);
  // GDT_VALID with the time, GDT_NONE without a date, GDT_ERROR for a null pointer.
  DWORD GetTime(SYSTEMTIME* pTimeDest) const;
  // FALSE on error; a picker without a date gives a null value.
  BOOL GetTime(COleDateTime& timeDest) const;

  // iColor is one of MCSC_*; returns the colour before, or CLR_INVALID.
  COLORREF SetMonthCalColor(int iColor, COLORREF ref);
  COLORREF GetMonthCalColor(int iColor) const;
};
