/*
 * A date-time picker window that builds its own parts: an edit child for the text, a drop button
 * on the right and a calendar pop-up. OnCreate removes the picker's style bits and the read-only
 * bit before the base creation, then makes the children and applies the lock. m_bReadOnly,
 * m_bDisabled and m_bNoTyping together decide whether the edit accepts typing and whether the
 * button is enabled. SetReadOnly, SetNoTyping and OnEnable each reapply them, and each change
 * reloads the button bitmap. A window that was subclassed rather than created posts itself
 * WM_DTEDIT_RECREATE and is destroyed and made again, so that OnCreate runs.
 */
#include "mfcctrls/dtedit/datetime_edit_ctrl.h"

#include "mfcctrls/dtedit/datetime_edit_calendar.h"
#include "mfcctrls/dtedit/dtedit_messages.h"
#include "mfcctrls/dtedit/xp_style.h"

namespace {

// The picker styles the control does not offer.
constexpr DWORD kRefusedPickerStyles = DTS_UPDOWN | DTS_SHOWNONE | DTS_APPCANPARSE | DTS_LONGDATEFORMAT | DTS_TIMEFORMAT;
// The low byte of the style, removed before the base creation and read only for the right
// alignment.
constexpr DWORD kPickerStyleBits = 0xFF;
constexpr DWORD kEditStyleMask = 0x18003DFF;    // visible, disabled and the edit's own styles
constexpr DWORD kButtonStyleMask = 0x18000000;  // visible and disabled
constexpr DWORD kButtonBitmapStyles = 0x380;    // BS_BITMAP | BS_CENTER | BS_VCENTER

}  // namespace

IMPLEMENT_DYNAMIC(CDateTimeEditCtrl, CDateTimeCtrl)

BEGIN_MESSAGE_MAP(CDateTimeEditCtrl, CDateTimeCtrl)
  ON_WM_CREATE()
  ON_WM_ENABLE()
  ON_WM_SETFOCUS()
  ON_WM_SIZE()
  ON_WM_CANCELMODE()
  ON_WM_NCCALCSIZE()
  ON_WM_STYLECHANGING()
  ON_MESSAGE(WM_DTEDIT_CLOSECALENDAR, &CDateTimeEditCtrl::OnCloseCalendar)
  ON_MESSAGE(WM_DTEDIT_RECREATE, &CDateTimeEditCtrl::OnRecreate)
END_MESSAGE_MAP()

CDateTimeEditCtrl::CDateTimeEditCtrl()
    : m_crMc{CLR_INVALID, GetSysColor(COLOR_BTNTEXT), GetSysColor(COLOR_ACTIVECAPTION), CLR_INVALID, CLR_INVALID,
             GetSysColor(COLOR_BTNSHADOW)} {}

// The capture is released only when the calendar holds it, never another window's.
CDateTimeEditCtrl::~CDateTimeEditCtrl() {
  // Destroyed in the order calendar, button, edit.
  if (m_pCalendar) {
    CDateTimeEditCtrlMonthCalCtrl* monthCal = m_pCalendar->GetMonthCalCtrl();
    if (monthCal && monthCal->m_hWnd && ::GetCapture() == monthCal->m_hWnd) ReleaseCapture();
    m_pCalendar.reset();
  }
  m_pButton.reset();
  m_pEdit.reset();
}

BOOL CDateTimeEditCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  // Set before creation, so PreSubclassWindow does not post a recreate for a control made here.
  m_bCreated = TRUE;
  return CDateTimeCtrl::Create(dwStyle, rect, pParentWnd, nID);
}

// The lock also disables the button. Disabling and re-enabling the control runs OnEnable, which
// enables the button only when not read-only and leaves the edit unwritable.
void CDateTimeEditCtrl::SetReadOnly(BOOL bReadOnly) {
  m_bReadOnly = bReadOnly;
  // The style's read-only bit says the same, so that ModifyStyle can switch the lock back
  // (the style change that follows matches the lock and does nothing more).
  if (m_hWnd) ModifyStyle(bReadOnly ? 0 : ES_READONLY, bReadOnly ? ES_READONLY : 0);
  if (!m_bDisabled && m_pEdit && m_pEdit->m_hWnd) {
    if (bReadOnly) {
      m_pEdit->m_bNoTyping = FALSE;  // m_bNoTyping keeps the lock for later
      m_pEdit->SetReadOnly(TRUE);
      EnableWindow(FALSE);
      EnableWindow(TRUE);
    } else {
      // On unlocking, the same pair runs OnEnable with m_bReadOnly clear. The button is enabled,
      // and the edit is made writable unless no-typing is on, which SetNoTyping then applies
      // again.
      EnableWindow(FALSE);
      EnableWindow(TRUE);
      if (!m_bNoTyping) m_pEdit->SetReadOnly(FALSE);
      SetNoTyping(m_bNoTyping);
    }
  }
  // The button's enabled state may have changed, and with it which bitmap applies.
  SetButtonBitmaps(m_nBitmap, m_nBitmapDisabled);
}

void CDateTimeEditCtrl::SetNoTyping(BOOL bNoTyping) {
  // Before the edit exists, the flag is not even stored.
  if (!m_pEdit || !m_pEdit->m_hWnd) return;
  m_bNoTyping = bNoTyping;
  // While locked or disabled, the setting is only remembered and applied later.
  if (m_bReadOnly || m_bDisabled) return;
  m_pEdit->SetReadOnly(bNoTyping);
  m_pEdit->m_bNoTyping = bNoTyping;
}

BOOL CDateTimeEditCtrl::SetButtonBitmaps(UINT nBitmap, UINT nBitmapDisabled) {
  // The ids are kept even before the button exists; OnCreate applies them.
  m_nBitmap = nBitmap;
  m_nBitmapDisabled = nBitmapDisabled;
  if (!m_pButton || !m_pButton->m_hWnd) return TRUE;
  if (nBitmap == 0) {
    m_pButton->ModifyStyle(kButtonBitmapStyles, 0);
    m_pButton->SetButtonBitmap(nullptr);
    if (IsStyled()) ModifyStyle(WS_BORDER, 0, SWP_FRAMECHANGED);
    return TRUE;
  }
  // The disabled bitmap is used only when the button is disabled and one was given. Otherwise
  // nBitmap is used.
  const UINT id = !m_pButton->IsWindowEnabled() && nBitmapDisabled != 0 ? nBitmapDisabled : nBitmap;
  CBitmap bitmap;
  // On a failed load, FALSE is returned and the button keeps what it showed.
  if (!bitmap.LoadBitmap(id)) return FALSE;
  m_pButton->ModifyStyle(0, kButtonBitmapStyles);
  m_pButton->SetButtonBitmap(static_cast<HBITMAP>(bitmap.Detach()));
  // Under styles, a bitmap comes with a border. SWP_FRAMECHANGED makes OnNcCalcSize run again for
  // it.
  if (IsStyled()) ModifyStyle(0, WS_BORDER, SWP_FRAMECHANGED);
  return TRUE;
}

UINT CDateTimeEditCtrl::GetButtonBitmaps(UINT* pnBitmapDisabled) const {
  if (pnBitmapDisabled) *pnBitmapDisabled = m_nBitmapDisabled;
  return m_nBitmap;
}

void CDateTimeEditCtrl::SetEditBkColor(COLORREF crBk) {
  if (m_pEdit && m_pEdit->m_hWnd) m_pEdit->SetBkColor(crBk);
}

void CDateTimeEditCtrl::SetEditTextColor(COLORREF crText) {
  if (m_pEdit && m_pEdit->m_hWnd) m_pEdit->SetTextColor(crText);
}

void CDateTimeEditCtrl::SetInputFilter(BOOL bFilter) {
  if (m_pEdit) m_pEdit->m_bFilter = bFilter;
}

BOOL CDateTimeEditCtrl::GetInputFilter() const { return m_pEdit ? m_pEdit->m_bFilter : FALSE; }

void CDateTimeEditCtrl::SetAllowedChars(const char* lpszAllowed) {
  if (m_pEdit) m_pEdit->m_strAllowed = lpszAllowed ? lpszAllowed : "";
}

CString CDateTimeEditCtrl::GetAllowedChars() const { return m_pEdit ? m_pEdit->m_strAllowed : CString(); }

void CDateTimeEditCtrl::SetArrowStepping(BOOL bSpin) {
  if (m_pEdit) m_pEdit->m_bSpin = bSpin;
}

BOOL CDateTimeEditCtrl::GetArrowStepping() const { return m_pEdit ? m_pEdit->m_bSpin : FALSE; }

void CDateTimeEditCtrl::EnableButton(BOOL bEnable) {
  if (m_pButton && m_pButton->m_hWnd) m_pButton->EnableWindow(bEnable);
}

BOOL CDateTimeEditCtrl::IsValidDate(const char* lpszText) const {
  CString text;
  // A null or empty text means the control's current window text.
  if (lpszText && *lpszText) {
    text = lpszText;
  } else {
    GetWindowText(text);
  }
  COleDateTime date;
  return date.ParseDateTime(text, 0, LANG_USER_DEFAULT);
}

void CDateTimeEditCtrl::NotifyDateTimeChange(DWORD dwFlags, const SYSTEMTIME* pst) {
  CWnd* parent = GetParent();
  if (!parent) return;
  NMDATETIMECHANGE change{};
  change.nmhdr.hwndFrom = m_hWnd;
  change.nmhdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
  change.nmhdr.code = DTN_DATETIMECHANGE;
  change.dwFlags = dwFlags;
  // Outside GDT_VALID the time stays zeroed.
  if (dwFlags == GDT_VALID && pst) change.st = *pst;
  parent->SendMessage(WM_NOTIFY, change.nmhdr.idFrom, reinterpret_cast<LPARAM>(&change));
}

void CDateTimeEditCtrl::NotifyTextChange(const char* lpszText) {
  COleDateTime date;
  SYSTEMTIME st{};
  if (date.ParseDateTime(lpszText, 0, LANG_USER_DEFAULT) && date.GetAsSystemTime(st)) {
    NotifyDateTimeChange(GDT_VALID, &st);
  } else {
    NotifyDateTimeChange(GDT_NONE, nullptr);
  }
}

void CDateTimeEditCtrl::PreSubclassWindow() {
  CDateTimeCtrl::PreSubclassWindow();
  // A window subclassed from an existing one never went through OnCreate, so it asks to be made
  // again once messages are processed.
  if (!m_bCreated) PostMessage(WM_DTEDIT_RECREATE);
}

int CDateTimeEditCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  m_bCreated = TRUE;
  // Under styles with a bitmap, the border is there from the start, as SetButtonBitmaps would add
  // it.
  if (IsStyled() && m_nBitmap) lpCreateStruct->style |= WS_BORDER;

  // The picker bits and the read-only bit are removed before the base creation sees them.
  const DWORD pickerStyle = static_cast<DWORD>(lpCreateStruct->style) & kPickerStyleBits;
  lpCreateStruct->style &= ~static_cast<LONG>(kPickerStyleBits);
  const BOOL readOnly = (lpCreateStruct->style & ES_READONLY) != 0;
  lpCreateStruct->style &= ~static_cast<LONG>(ES_READONLY);
  if (CDateTimeCtrl::OnCreate(lpCreateStruct) == -1) return -1;
  // The read-only bit stays in the style: it is the lock's switch for ModifyStyle.
  ::SetWindowLongA(m_hWnd, GWL_STYLE, lpCreateStruct->style | (readOnly ? ES_READONLY : 0));

  ASSERT((pickerStyle & kRefusedPickerStyles) == 0);
  m_bRightAlign = (pickerStyle & DTS_RIGHTALIGN) != 0;

  const auto style = static_cast<DWORD>(lpCreateStruct->style);
  m_pEdit = std::make_unique<CDateTimeEditCtrlEditCtrl>();
  // The edit takes only the masked styles of the control. Failing to make either child fails the
  // creation.
  if (!m_pEdit->Create((style & kEditStyleMask) | WS_CHILD | WS_CLIPSIBLINGS, CRect(0, 0, 0, 0), this, IDC_DTEDIT_EDIT)) return -1;
  m_pButton = std::make_unique<CDateTimeEditCtrlButton>();
  DWORD buttonStyle = (style & kButtonStyleMask) | WS_CHILD | WS_CLIPSIBLINGS;
  if (IsStyled()) buttonStyle |= BS_OWNERDRAW;
  if (!m_pButton->Create("6", buttonStyle, CRect(0, 0, 0, 0), this, IDC_DTEDIT_BUTTON)) return -1;

  if (readOnly) {
    // Cleared so that the lock is applied from the unlocked state.
    m_bReadOnly = FALSE;
    SetReadOnly(TRUE);
  }
  SetButtonBitmaps(m_nBitmap, m_nBitmapDisabled);

  CWnd* parent = GetParent();
  // The control takes the parent's font; the button keeps its own Marlett font.
  if (CFont* font = parent ? parent->GetFont() : nullptr) SetFont(font, FALSE);
  m_pButton->SetMarlettFont(FALSE);
  return 0;
}

LRESULT CDateTimeEditCtrl::OnRecreate(WPARAM, LPARAM) {
  // Only a subclassed control that still has a window is rebuilt.
  if (m_bCreated || !m_hWnd) return 0;
  CWnd* parent = GetParent();
  if (!parent) parent = GetDesktopWindow();
  const BOOL hadFocus = GetFocus() == this;
  DWORD style = GetStyle();
  const DWORD exStyle = GetExStyle();
  CRect rect;
  GetWindowRect(&rect);
  parent->ScreenToClient(&rect);
  const UINT id = static_cast<UINT>(GetDlgCtrlID());
  auto font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
  // The window before it in z-order is remembered, so the new one takes the same place, and with
  // it the same tab order.
  CWnd* before = GetWindow(GW_HWNDPREV);
  const HWND hBefore = before ? before->m_hWnd : HWND_TOP;
  if (IsStyled() && m_nBitmap) style |= WS_BORDER;

  // Destroying and creating again with the picker's class makes OnCreate run and build the
  // children. The size, place, id, styles, font and focus are carried over.
  DestroyWindow();
  m_bCreated = TRUE;
  // On failure, -1 is returned and the control is left with no window.
  if (!CreateEx(exStyle, DATETIMEPICK_CLASSA, nullptr, style, rect, parent, id)) return -1;
  if (font) {
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  } else if (CFont* parentFont = parent->GetFont()) {
    SetFont(parentFont, FALSE);
  }
  if (hadFocus) SetFocus();
  ::SetWindowPos(m_hWnd, hBefore, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return 0;
}

void CDateTimeEditCtrl::RunPendingRecreate() {
  MSG msg;
  // Removes and runs only this window's pending recreate, without waiting for the message loop.
  if (::PeekMessageA(&msg, m_hWnd, WM_DTEDIT_RECREATE, WM_DTEDIT_RECREATE, PM_REMOVE)) ::DispatchMessageA(&msg);
}

void CDateTimeEditCtrl::OnSize(UINT nType, int cx, int cy) {
  CDateTimeCtrl::OnSize(nType, cx, cy);
  if (cx == 0 || cy == 0 || !m_pEdit || !m_pButton) return;
  // Under styles the button is 16 pixels wide; otherwise it is square. For example, with cx 100
  // and cy 20 unstyled, the edit gets 80 pixels and the button 20 pixels at x 80.
  const int button = IsStyled() ? 16 : cy;
  m_pEdit->MoveWindow(0, 0, cx - button, cy);
  m_pButton->MoveWindow(cx - button, 0, button, cy);
}

void CDateTimeEditCtrl::OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp) {
  CDateTimeCtrl::OnNcCalcSize(bCalcValidRects, lpncsp);
  // With a bitmap under styles, the client rectangle grows by 2 pixels on every side after the
  // base has taken the border's room.
  if (lpncsp && m_nBitmap && IsStyled()) ::InflateRect(&lpncsp->rgrc[0], 2, 2);
}

void CDateTimeEditCtrl::OnSetFocus(CWnd* pOldWnd) {
  CDateTimeCtrl::OnSetFocus(pOldWnd);
  // With typing off, focus goes to the button. Otherwise it goes to the edit with all its text
  // selected.
  if (m_bNoTyping) {
    if (m_pButton && m_pButton->m_hWnd) m_pButton->SetFocus();
  } else if (m_pEdit && m_pEdit->m_hWnd) {
    m_pEdit->SetFocus();
    m_pEdit->SetSel(0, -1);
  }
}

void CDateTimeEditCtrl::OnEnable(BOOL bEnable) {
  CDateTimeCtrl::OnEnable(bEnable);
  m_bDisabled = !bEnable;
  // A read-only control keeps its button disabled even when enabled.
  if (m_pButton && m_pButton->m_hWnd) m_pButton->EnableWindow(bEnable && !m_bReadOnly);
  if (m_pEdit && m_pEdit->m_hWnd) {
    m_pEdit->EnableWindow(bEnable);
    // Enabling makes the edit writable only when neither the lock nor no-typing is on.
    if (bEnable && !m_bReadOnly && !m_bNoTyping) m_pEdit->SetReadOnly(FALSE);
  }
  SetButtonBitmaps(m_nBitmap, m_nBitmapDisabled);
}

// The read-only bit switches the lock; the calendar's alignment follows DTS_RIGHTALIGN.
void CDateTimeEditCtrl::OnStyleChanging(int nStyleType, STYLESTRUCT* lpStyleStruct) {
  CDateTimeCtrl::OnStyleChanging(nStyleType, lpStyleStruct);
  if (nStyleType != GWL_STYLE || !lpStyleStruct || !m_pEdit) return;
  const DWORD changed = lpStyleStruct->styleOld ^ lpStyleStruct->styleNew;
  ASSERT((changed & kRefusedPickerStyles) == 0);
  if (changed & DTS_RIGHTALIGN) m_bRightAlign = (lpStyleStruct->styleNew & DTS_RIGHTALIGN) != 0;
  const BOOL readOnly = (lpStyleStruct->styleNew & ES_READONLY) != 0;
  // Comparing against m_bReadOnly as a true or false value lets the change from SetReadOnly's own
  // ModifyStyle pass without a second call.
  if ((changed & ES_READONLY) && readOnly != (m_bReadOnly != FALSE)) SetReadOnly(readOnly);
}

// Visual styles decide the button's width, its owner drawing and the border that comes with a
// bitmap.
BOOL CDateTimeEditCtrl::IsStyled() const { return s_xpstyle.IsAppXPStyled(); }
