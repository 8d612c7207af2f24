/*
 * Wraps the date-time picker's DTM_ messages. It takes SYSTEMTIME directly and converts
 * COleDateTime through SYSTEMTIME, with COleDateTime's null status standing for a picker without a
 * date. Both range overloads go through DateRange, which builds the limits sent with DTM_SETRANGE
 * and hands out DTM_GETRANGE's answer. The drop-down calendar is handed out either as its own
 * permanent object or through m_pMonthCalWrapper, which is re-attached on each call and detached
 * when the picker object is destroyed.
 */
#include "platform/afx/controls/afx_datetime.h"

#include "platform/afx/controls/date_range.h"

IMPLEMENT_DYNAMIC(CDateTimeCtrl, CWnd)

// The wrapper never owns the calendar's window.
CDateTimeCtrl::~CDateTimeCtrl() {
  if (m_pMonthCalWrapper) m_pMonthCalWrapper->Detach();
}

BOOL CDateTimeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_DATE_CLASSES};
  // Fails without creating a window if the class cannot be registered.
  if (!InitCommonControlsEx(&init)) return FALSE;
  return CWnd::Create(DATETIMEPICK_CLASSA, "", dwStyle, rect, pParentWnd, nID);
}

BOOL CDateTimeCtrl::SetTime(const SYSTEMTIME* pTimeNew) {
  // GDT_NONE with a null pointer clears the date; GDT_VALID sends the given time.
  WPARAM flag = pTimeNew ? GDT_VALID : GDT_NONE;
  return static_cast<BOOL>(SendMessage(DTM_SETSYSTEMTIME, flag, reinterpret_cast<LPARAM>(pTimeNew)));
}

BOOL CDateTimeCtrl::SetTime(const COleDateTime& timeNew) {
  // A null value clears the date. An invalid value, or one that will not convert to SYSTEMTIME,
  // returns FALSE without touching the control.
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
    // A reply the conversion cannot turn into a valid value still lands in timeDest, but the
    // method returns FALSE.
    case GDT_VALID: timeDest = COleDateTime(st); return timeDest.GetStatus() == COleDateTime::valid;
    case GDT_NONE: timeDest.SetStatus(COleDateTime::null); return TRUE;
    // GDT_ERROR, or any other reply, marks timeDest invalid.
    default: timeDest.SetStatus(COleDateTime::invalid); return FALSE;
  }
}

COLORREF CDateTimeCtrl::SetMonthCalColor(int iColor, COLORREF ref) {
  return static_cast<COLORREF>(SendMessage(DTM_SETMCCOLOR, static_cast<WPARAM>(iColor), static_cast<LPARAM>(ref)));
}

COLORREF CDateTimeCtrl::GetMonthCalColor(int iColor) const {
  return static_cast<COLORREF>(SendMessage(DTM_GETMCCOLOR, static_cast<WPARAM>(iColor)));
}

BOOL CDateTimeCtrl::SetRange(const SYSTEMTIME* pMinRange, const SYSTEMTIME* pMaxRange) {
  return platform::afx::DateRange(pMinRange, pMaxRange).Send(m_hWnd, DTM_SETRANGE);
}

BOOL CDateTimeCtrl::SetRange(const COleDateTime* pMinRange, const COleDateTime* pMaxRange) {
  return platform::afx::DateRange(pMinRange, pMaxRange).Send(m_hWnd, DTM_SETRANGE);
}

DWORD CDateTimeCtrl::GetRange(SYSTEMTIME* pMinRange, SYSTEMTIME* pMaxRange) const {
  return platform::afx::DateRange::Ask(m_hWnd, DTM_GETRANGE).Give(pMinRange, pMaxRange);
}

DWORD CDateTimeCtrl::GetRange(COleDateTime* pMinRange, COleDateTime* pMaxRange) const {
  return platform::afx::DateRange::Ask(m_hWnd, DTM_GETRANGE).Give(pMinRange, pMaxRange);
}

BOOL CDateTimeCtrl::SetFormat(LPCTSTR pstrFormat) {
  return static_cast<BOOL>(SendMessage(DTM_SETFORMAT, 0, reinterpret_cast<LPARAM>(pstrFormat)));
}

void CDateTimeCtrl::SetMonthCalFont(HFONT hFont, BOOL bRedraw) {
  // Any nonzero bRedraw becomes 1 in the low word of lParam.
  SendMessage(DTM_SETMCFONT, reinterpret_cast<WPARAM>(hFont), MAKELONG(bRedraw ? 1 : 0, 0));
}

CFont* CDateTimeCtrl::GetMonthCalFont() const {
  auto font = reinterpret_cast<HFONT>(SendMessage(DTM_GETMCFONT));
  return font ? CFont::FromHandle(font) : nullptr;
}

CMonthCalCtrl* CDateTimeCtrl::GetMonthCalCtrl() const {
  auto calendar = reinterpret_cast<HWND>(SendMessage(DTM_GETMONTHCAL));
  if (!calendar) return nullptr;
  // A calendar with its own permanent object returns that object, or null if it is not a
  // CMonthCalCtrl.
  if (CWnd* own = CWnd::FromHandlePermanent(calendar)) return dynamic_cast<CMonthCalCtrl*>(own);
  if (!m_pMonthCalWrapper) m_pMonthCalWrapper = std::make_unique<CMonthCalCtrl>();
  m_pMonthCalWrapper->Detach();  // from a calendar closed since
  return m_pMonthCalWrapper->Attach(calendar) ? m_pMonthCalWrapper.get() : nullptr;
}
