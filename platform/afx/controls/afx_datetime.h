// CDateTimeCtrl: the class library's wrapper of the date-time picker control.
#pragma once

#include <memory>

#include "platform/afx/afx_gdiobj.h"
#include "platform/afx/afx_oledatetime.h"
#include "platform/afx/afx_wnd.h"
#include "platform/afx/controls/afx_monthcal.h"
#include "platform/comctl/datetime_picker.h"

class CDateTimeCtrl : public CWnd {
  DECLARE_DYNAMIC(CDateTimeCtrl)

 public:
  CDateTimeCtrl() = default;
  ~CDateTimeCtrl() override;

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

  // Null pointers (or values that are not valid) leave that side open; both limits are
  // replaced. TRUE.
  BOOL SetRange(const SYSTEMTIME* pMinRange, const SYSTEMTIME* pMaxRange);
  BOOL SetRange(const COleDateTime* pMinRange, const COleDateTime* pMaxRange);
  // GDTR_MIN | GDTR_MAX for the limits set; either pointer may be null.
  DWORD GetRange(SYSTEMTIME* pMinRange, SYSTEMTIME* pMaxRange) const;
  DWORD GetRange(COleDateTime* pMinRange, COleDateTime* pMaxRange) const;

  // The display format (d, dd, M, MM, yy, yyyy, H, HH, h, hh, m, mm, s, ss, t, tt and
  // 'quoted' text); null restores the default d.M.yyyy.
  BOOL SetFormat(LPCTSTR pstrFormat);

  // The font of the drop-down calendar.
  void SetMonthCalFont(HFONT hFont, BOOL bRedraw = TRUE);
  CFont* GetMonthCalFont() const;

  // The open drop-down calendar, or null. A calendar without an object of its own is
  // given through one this control keeps, valid while that calendar is open.
  CMonthCalCtrl* GetMonthCalCtrl() const;

 private:
  mutable std::unique_ptr<CMonthCalCtrl> m_pMonthCalWrapper;
};
