// Opening and closing the control's calendar drop-down and taking the calendar's picks.
#include "mfcctrls/dtedit/datetime_edit_calendar.h"
#include "mfcctrls/dtedit/datetime_edit_ctrl.h"
#include "mfcctrls/dtedit/dtedit_messages.h"
#include "platform/user/system_parameters.h"

namespace {

constexpr DWORD kPopupStyle = 0xC4800000;  // WS_POPUP | WS_CHILD | WS_CLIPSIBLINGS | WS_BORDER

}  // namespace

void CDateTimeEditCtrl::DropDown() {
  ASSERT(!m_pCalendar);
  if (m_pCalendar || !m_pEdit || !m_pEdit->m_hWnd) return;
  auto calendar = std::make_unique<CDateTimeEditCtrlCalendarWnd>(this, 0);
  CRect first(0, 0, 100, 100);
  ClientToScreen(&first);
  if (!calendar->Create(kPopupStyle, first, this, 0)) return;
  m_pCalendar = std::move(calendar);
  PlaceCalendar();

  CDateTimeEditCtrlMonthCalCtrl* monthCal = m_pCalendar->GetMonthCalCtrl();
  monthCal->SetRange(m_pMinDate.get(), m_pMaxDate.get());
  m_pEdit->GetWindowText(m_strSaved);
  COleDateTime selection;
  if (!selection.ParseDateTime(m_strSaved, 0, LANG_USER_DEFAULT)) {
    const COleDateTime now = COleDateTime::GetCurrentTime();
    selection.SetDate(now.GetYear(), now.GetMonth(), now.GetDay());
  }
  if (m_pMinDate && selection < *m_pMinDate) {
    selection = *m_pMinDate;
  } else if (m_pMaxDate && selection > *m_pMaxDate) {
    selection = *m_pMaxDate;
  }
  if (selection.GetStatus() == COleDateTime::valid) monthCal->SetCurSel(selection);

  if (m_hMcFont) monthCal->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_hMcFont), TRUE);
  for (std::size_t i = 0; i < m_crMc.size(); ++i) {
    if (m_crMc[i] != CLR_INVALID) monthCal->SetColor(static_cast<int>(i), m_crMc[i]);
  }

  if (CWnd* parent = GetParent()) {
    NMHDR header{m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), DTN_DROPDOWN};
    parent->SendMessage(WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
  }
}

// Under the control, from the edit's left edge (or to its right edge); above it when the
// work area ends first, and never left of the work area.
void CDateTimeEditCtrl::PlaceCalendar() {
  CRect popup;
  m_pCalendar->GetWindowRect(&popup);
  CRect client;
  GetClientRect(&client);
  ClientToScreen(&client);
  CRect edit;
  m_pEdit->GetClientRect(&edit);
  m_pEdit->ClientToScreen(&edit);

  int top = client.bottom;
  int left = m_bRightAlign ? edit.right - popup.Width() : edit.left;
  CRect work;
  if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0)) {
    work = CRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  }
  if (top + popup.Height() > work.bottom) {
    CRect window;
    GetWindowRect(&window);
    top -= popup.Height() + window.Height();
  }
  if (left < work.left) left = work.left;
  m_pCalendar->SetWindowPos(nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  m_pCalendar->ShowWindow(SW_SHOWNA);
}

BOOL CDateTimeEditCtrl::CloseCalendar(BOOL bCancel) {
  if (!m_pCalendar) return FALSE;
  // Taken first, so that anything the destruction sends finds the calendar closed.
  std::unique_ptr<CDateTimeEditCtrlCalendarWnd> calendar = std::move(m_pCalendar);
  calendar->DestroyWindow();
  calendar.reset();
  if (m_pEdit && m_pEdit->m_hWnd) m_pEdit->SetFocus();
  if (bCancel) {
    SetWindowText(m_strSaved);
    NotifyTextChange(m_strSaved);
  }
  if (CWnd* parent = GetParent()) {
    NMHDR header{m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), DTN_CLOSEUP};
    parent->SendMessage(WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
  }
  return TRUE;
}

LRESULT CDateTimeEditCtrl::OnCloseCalendar(WPARAM wParam, LPARAM) { return CloseCalendar(wParam != 0); }

void CDateTimeEditCtrl::OnCancelMode() {
  CDateTimeCtrl::OnCancelMode();
  CloseCalendar(FALSE);
}

// A picked day closes the calendar through the queue: the calendar that reports it is
// still inside its own click handling and must outlive it.
bool CDateTimeEditCtrl::HandleCalendarNotify(NMHDR* pHeader, LRESULT* pResult) {
  if (pHeader->code != MCN_SELCHANGE && pHeader->code != MCN_SELECT && pHeader->code != MCN_GETDAYSTATE) return false;
  if (pResult) *pResult = 0;
  if (pHeader->code == MCN_GETDAYSTATE) return true;
  const auto* change = reinterpret_cast<const NMSELCHANGE*>(pHeader);
  const COleDateTime start(change->stSelStart);
  ASSERT(start.GetStatus() == COleDateTime::valid);
  if (start.GetStatus() != COleDateTime::valid) return true;
  SetWindowText(start.Format(VAR_DATEVALUEONLY, LANG_USER_DEFAULT));
  NotifyDateTimeChange(GDT_VALID, &change->stSelStart);
  if (pHeader->code == MCN_SELECT) PostMessage(WM_DTEDIT_CLOSECALENDAR, 0);
  return true;
}
