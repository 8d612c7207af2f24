/*
 * Runs the date control's edit field: it colours itself, filters typed characters, steps the date
 * field under the caret with Up and Down, and recreates its window when its read-only style flips.
 * The owning control sets the public flags and filter string, which the key, char and cursor
 * handlers read. After each typed character and each step, NotifyDateChange finds the owner
 * through OwnerControl and calls its NotifyTextChange with the new text. The locale's date format
 * is read at construction and again when the "intl" settings change.
 */
#include "mfcctrls/dtedit/datetime_edit_edit.h"

#include <strings.h>

#include <string>

#include "mfcctrls/dtedit/date_fields.h"
#include "mfcctrls/dtedit/date_locale.h"
#include "mfcctrls/dtedit/datetime_edit_ctrl.h"
#include "mfcctrls/dtedit/dtedit_messages.h"
#include "mfcctrls/dtedit/xp_style.h"

IMPLEMENT_DYNAMIC(CDateTimeEditCtrlEditCtrl, CEdit)

BEGIN_MESSAGE_MAP(CDateTimeEditCtrlEditCtrl, CEdit)
  ON_WM_GETDLGCODE()
  ON_WM_SETCURSOR()
  ON_WM_CTLCOLOR_REFLECT()
  ON_WM_KEYDOWN()
  ON_WM_CHAR()
  ON_WM_SETTINGCHANGE()
  ON_WM_NCCALCSIZE()
  ON_WM_STYLECHANGED()
END_MESSAGE_MAP()

CDateTimeEditCtrlEditCtrl::CDateTimeEditCtrlEditCtrl()
    : m_crBk(GetSysColor(COLOR_WINDOW)), m_crText(GetSysColor(COLOR_WINDOWTEXT)) {
  // CtlColor needs a brush before any SetBkColor call, so one is made from the default window
  // colour.
  m_brBk.CreateSolidBrush(m_crBk);
  dtedit::ReadDateLocale();
}

// Enter and Esc close an open calendar (keeping or cancelling); they reach the dialog only
// when none was open.
BOOL CDateTimeEditCtrlEditCtrl::PreTranslateMessage(MSG* pMsg) {
  if (dtedit::ForwardCloseKey(this, pMsg)) return TRUE;
  return CEdit::PreTranslateMessage(pMsg);
}

void CDateTimeEditCtrlEditCtrl::SetBkColor(COLORREF crBk) {
  m_crBk = crBk;
  // A CBrush holds one GDI object, so the old one is deleted before a new one is made.
  m_brBk.DeleteObject();
  m_brBk.CreateSolidBrush(crBk);
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CDateTimeEditCtrlEditCtrl::SetTextColor(COLORREF crText) {
  m_crText = crText;
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// With typing off, the field tells the dialog manager it is static rather than an edit.
UINT CDateTimeEditCtrlEditCtrl::OnGetDlgCode() { return m_bNoTyping ? DLGC_STATIC : CEdit::OnGetDlgCode(); }

BOOL CDateTimeEditCtrlEditCtrl::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  // An arrow replaces the text cursor over the client area while typing is off.
  if (m_bNoTyping && nHitTest == HTCLIENT) {
    ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
    return TRUE;
  }
  return CEdit::OnSetCursor(pWnd, nHitTest, message);
}

HBRUSH CDateTimeEditCtrlEditCtrl::CtlColor(CDC* pDC, UINT) {
  pDC->SetTextColor(m_crText);
  pDC->SetBkColor(m_crBk);
  return static_cast<HBRUSH>(m_brBk.GetSafeHandle());
}

void CDateTimeEditCtrlEditCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  const BOOL readOnly = (GetStyle() & ES_READONLY) != 0;
  // Read-only blocks stepping unless typing is off, so a no-typing field keeps its arrow keys.
  if ((nChar == VK_UP || nChar == VK_DOWN) && m_bSpin && (!readOnly || m_bNoTyping)) {
    // The key is not passed on to the edit, so the caret does not move; Up adds 1 and Down
    // subtracts 1.
    StepField(nChar == VK_UP ? 1 : -1);
    return;
  }
  CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
  // F4 opens the drop-down only after the edit has handled the key.
  if (nChar == VK_F4 && (!readOnly || m_bNoTyping)) dtedit::PostDropClick(this);
}

void CDateTimeEditCtrlEditCtrl::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // Codes below 32, such as backspace (8), are never filtered; a rejected character beeps and is
  // dropped.
  if (m_bFilter && nChar >= 32 && !dtedit::IsCharAllowed(nChar, static_cast<const char*>(m_strAllowed), dtedit::DateSeparator())) {
    MessageBeep(MB_ICONEXCLAMATION);
    return;
  }
  CEdit::OnChar(nChar, nRepCnt, nFlags);
  // The notification comes after the edit has applied the character, so it carries the new text.
  NotifyDateChange();
}

// Both texts are read again, so a changed picture is never split with a new separator.
void CDateTimeEditCtrlEditCtrl::OnSettingChange(UINT uFlags, LPCTSTR lpszSection) {
  // The name is compared without regard to case.
  if (lpszSection && strcasecmp(lpszSection, "intl") == 0) dtedit::ReadDateLocale();
  CEdit::OnSettingChange(uFlags, lpszSection);
}

void CDateTimeEditCtrlEditCtrl::OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp) {
  CEdit::OnNcCalcSize(bCalcValidRects, lpncsp);
  CDateTimeEditCtrl* control = OwnerControl();
  // The client area shrinks by 2 pixels on each side only with a bitmap button under XP styling.
  if (lpncsp && control && control->GetButtonBitmaps(nullptr) != 0 && s_xpstyle.IsAppXPStyled()) {
    ::InflateRect(&lpncsp->rgrc[0], -2, -2);
  }
}

void CDateTimeEditCtrlEditCtrl::OnStyleChanged(int nStyleType, STYLESTRUCT* lpStyleStruct) {
  CEdit::OnStyleChanged(nStyleType, lpStyleStruct);
  // XOR of the old and new styles leaves only the changed bits, so the window is recreated only
  // when ES_READONLY flips.
  if (nStyleType == GWL_STYLE && lpStyleStruct && ((lpStyleStruct->styleOld ^ lpStyleStruct->styleNew) & ES_READONLY)) {
    RecreateEditCtrl(this, nullptr);
  }
}

CDateTimeEditCtrl* CDateTimeEditCtrlEditCtrl::OwnerControl() const {
  HWND parent = ::GetParent(m_hWnd);
  CWnd* wnd = CWnd::FromHandlePermanent(parent);
  return wnd && wnd->IsKindOf(RUNTIME_CLASS(CDateTimeEditCtrl)) ? static_cast<CDateTimeEditCtrl*>(wnd) : nullptr;
}

void CDateTimeEditCtrlEditCtrl::StepField(int delta) {
  int nStart = 0, nEnd = 0;
  GetSel(nStart, nEnd);
  CString text;
  GetWindowText(text);
  const std::string before(static_cast<const char*>(text));
  const std::string separators = dtedit::SteppingSeparators(dtedit::DateSeparator(), static_cast<const char*>(m_strAllowed));
  const dtedit::t_fieldstep step = dtedit::StepDateField(before, nEnd, dtedit::ShortDateFormat(), separators, delta);

  // Only the field is replaced, as typing over its selection would.
  const int replacedEnd = step.fieldEnd + static_cast<int>(before.size()) - static_cast<int>(step.text.size());
  SetSel(step.fieldStart, replacedEnd);
  const std::string number = step.text.substr(static_cast<std::size_t>(step.fieldStart),
                                              static_cast<std::size_t>(step.fieldEnd - step.fieldStart));
  ReplaceSel(number.c_str());

  CDateTimeEditCtrl* control = OwnerControl();
  COleDateTime date;
  const COleDateTime* limit = nullptr;
  if (control && date.ParseDateTime(step.text.c_str(), 0, LANG_USER_DEFAULT)) {
    limit = dtedit::PassedLimit(date, control->m_pMinDate.get(), control->m_pMaxDate.get());
  }
  // When PassedLimit returns a bound, the whole text becomes that bound and the caller's selection
  // is restored.
  if (limit) {
    SetWindowText(limit->Format(VAR_DATEVALUEONLY, LANG_USER_DEFAULT));
    SetSel(nStart, nEnd);
  } else {
    // The stepped field stays selected, so the next key steps the same field.
    SetSel(step.fieldStart, step.fieldEnd);
  }
  NotifyDateChange();
}

void CDateTimeEditCtrlEditCtrl::NotifyDateChange() {
  CDateTimeEditCtrl* control = OwnerControl();
  if (!control || !control->GetParent()) return;
  CString text;
  GetWindowText(text);
  control->NotifyTextChange(text);
}

BOOL RecreateEditCtrl(CWnd* pEdit, void* lpParam) {
  if (!pEdit || !::IsWindow(pEdit->m_hWnd)) return FALSE;
  CWnd* parent = pEdit->GetParent();
  const DWORD style = pEdit->GetStyle();
  const DWORD exStyle = pEdit->GetExStyle();
  CRect rect;
  pEdit->GetWindowRect(&rect);
  // CreateEx takes a rectangle relative to the parent's client area.
  if (parent) parent->ScreenToClient(&rect);
  const UINT id = static_cast<UINT>(pEdit->GetDlgCtrlID());
  CFont* font = pEdit->GetFont();
  HFONT hFont = font ? static_cast<HFONT>(font->GetSafeHandle()) : nullptr;
  CString text;
  pEdit->GetWindowText(text);
  CWnd* before = pEdit->GetWindow(GW_HWNDPREV);
  // Recording the previous sibling lets SetWindowPos put the new window back at the same place in
  // the sibling order.
  HWND hBefore = before ? before->m_hWnd : HWND_TOP;

  pEdit->DestroyWindow();
  if (!pEdit->CreateEx(exStyle, "EDIT", text, style, rect, parent, id, lpParam)) return FALSE;
  if (hFont) pEdit->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(hFont), TRUE);
  ::SetWindowPos(pEdit->m_hWnd, hBefore, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return TRUE;
}
