/*
 * Wraps the month calendar by sending its MCM_ messages. The COleDateTime overloads convert
 * through SYSTEMTIME and fail on any date whose status is not valid. The range calls go through
 * DateRange, which packs the two-date request for the set message and hands back the sides from
 * the get message.
 */
#include "platform/afx/controls/afx_monthcal.h"

#include "platform/afx/controls/date_range.h"

IMPLEMENT_DYNAMIC(CMonthCalCtrl, CWnd)

BOOL CMonthCalCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_DATE_CLASSES};
  // Fails early if the date control classes can't be registered, so no window is created with an
  // unknown class.
  if (!InitCommonControlsEx(&init)) return FALSE;
  return CWnd::Create(MONTHCAL_CLASSA, "", dwStyle, rect, pParentWnd, nID);
}

BOOL CMonthCalCtrl::Create(DWORD dwStyle, const POINT& pt, CWnd* pParentWnd, UINT nID) {
  // Creates an empty rectangle at pt that SizeMinReq then grows. Creation reports failure if the
  // minimum size can't be read or applied.
  if (!Create(dwStyle, RECT{pt.x, pt.y, pt.x, pt.y}, pParentWnd, nID)) return FALSE;
  return SizeMinReq();
}

BOOL CMonthCalCtrl::GetMinReqRect(RECT* pRect) const {
  return static_cast<BOOL>(SendMessage(MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(pRect)));
}

BOOL CMonthCalCtrl::SizeMinReq(BOOL bRepaint) {
  RECT need{};
  if (!GetMinReqRect(&need)) return FALSE;
  // Only the size changes: position, z-order and activation stay. bRepaint FALSE also suppresses
  // the redraw.
  UINT flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW);
  // Width and height are the extent of the needed rectangle; for example, {0,0,178,155} gives a
  // window 178 by 155.
  return ::SetWindowPos(m_hWnd, nullptr, 0, 0, need.right - need.left, need.bottom - need.top, flags);
}

BOOL CMonthCalCtrl::SetCurSel(const SYSTEMTIME* pDateTime) {
  return static_cast<BOOL>(SendMessage(MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(pDateTime)));
}

BOOL CMonthCalCtrl::SetCurSel(const COleDateTime& refDateTime) {
  SYSTEMTIME st{};
  // A COleDateTime that is not valid, or that fails to convert, is refused before any message is
  // sent.
  if (refDateTime.GetStatus() != COleDateTime::valid || !refDateTime.GetAsSystemTime(st)) return FALSE;
  return SetCurSel(&st);
}

BOOL CMonthCalCtrl::GetCurSel(SYSTEMTIME* pDateTime) const {
  return static_cast<BOOL>(SendMessage(MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(pDateTime)));
}

BOOL CMonthCalCtrl::GetCurSel(COleDateTime& refDateTime) const {
  SYSTEMTIME st{};
  if (!GetCurSel(&st)) return FALSE;
  refDateTime = COleDateTime(st);
  // The control's date is converted back, and the call reports TRUE only if the result is valid.
  return refDateTime.GetStatus() == COleDateTime::valid;
}

BOOL CMonthCalCtrl::SetRange(const SYSTEMTIME* pMinRange, const SYSTEMTIME* pMaxRange) {
  return platform::afx::DateRange(pMinRange, pMaxRange).Send(m_hWnd, MCM_SETRANGE);
}

BOOL CMonthCalCtrl::SetRange(const COleDateTime* pMinRange, const COleDateTime* pMaxRange) {
  return platform::afx::DateRange(pMinRange, pMaxRange).Send(m_hWnd, MCM_SETRANGE);
}

DWORD CMonthCalCtrl::GetRange(SYSTEMTIME* pMinRange, SYSTEMTIME* pMaxRange) const {
  return platform::afx::DateRange::Ask(m_hWnd, MCM_GETRANGE).Give(pMinRange, pMaxRange);
}

DWORD CMonthCalCtrl::GetRange(COleDateTime* pMinRange, COleDateTime* pMaxRange) const {
  return platform::afx::DateRange::Ask(m_hWnd, MCM_GETRANGE).Give(pMinRange, pMaxRange);
}

void CMonthCalCtrl::SetToday(const SYSTEMTIME* pDateTime) { SendMessage(MCM_SETTODAY, 0, reinterpret_cast<LPARAM>(pDateTime)); }

void CMonthCalCtrl::SetToday(const COleDateTime& refDateTime) {
  SYSTEMTIME st{};
  // A date that is not valid is silently ignored. Only the pointer form with null restores the
  // clock's date.
  if (refDateTime.GetStatus() == COleDateTime::valid && refDateTime.GetAsSystemTime(st)) SetToday(&st);
}

BOOL CMonthCalCtrl::GetToday(SYSTEMTIME* pDateTime) const {
  return static_cast<BOOL>(SendMessage(MCM_GETTODAY, 0, reinterpret_cast<LPARAM>(pDateTime)));
}

BOOL CMonthCalCtrl::GetToday(COleDateTime& refDateTime) const {
  SYSTEMTIME st{};
  if (!GetToday(&st)) return FALSE;
  refDateTime = COleDateTime(st);
  return refDateTime.GetStatus() == COleDateTime::valid;
}

COLORREF CMonthCalCtrl::SetColor(int nRegion, COLORREF ref) {
  return static_cast<COLORREF>(SendMessage(MCM_SETCOLOR, static_cast<WPARAM>(nRegion), static_cast<LPARAM>(ref)));
}

COLORREF CMonthCalCtrl::GetColor(int nRegion) const {
  return static_cast<COLORREF>(SendMessage(MCM_GETCOLOR, static_cast<WPARAM>(nRegion)));
}
