/*
 * The drop button of the date-time edit control. Without visual styles it is a plain push button
 * with the Marlett font. With styles it is owner-drawn and DrawItem paints the themed combo-box
 * drop part, plus any bitmap. Clicks keep it from becoming the dialog's default button and then
 * return focus to the parent control. F4 is handed to PostDropClick.
 */
#include "mfcctrls/dtedit/datetime_edit_button.h"

#include "mfcctrls/dtedit/dtedit_messages.h"
#include "mfcctrls/dtedit/xp_style.h"

IMPLEMENT_DYNAMIC(CDateTimeEditCtrlButton, CButton)

BEGIN_MESSAGE_MAP(CDateTimeEditCtrlButton, CButton)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_KEYDOWN()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BOOL CDateTimeEditCtrlButton::PreTranslateMessage(MSG* pMsg) {
  // A message that ForwardCloseKey reports as handled goes no further.
  if (dtedit::ForwardCloseKey(this, pMsg)) return TRUE;
  return CButton::PreTranslateMessage(pMsg);
}

// Drawn by the theme only (the button is owner-drawn only while styled).
void CDateTimeEditCtrlButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  ASSERT(s_xpstyle.IsAppXPStyled());
  static const WCHAR kComboBox[] = L"COMBOBOX";
  HTHEME theme = s_xpstyle.OpenThemeData(m_hWnd, kComboBox);
  ASSERT(theme != nullptr);
  if (!theme) return;
  int state = CBXS_NORMAL;
  if (GetState() & BST_PUSHED) {
    state = CBXS_PRESSED;
  } else if (!IsWindowEnabled() && (GetStyle() & WS_DISABLED)) {
    state = CBXS_DISABLED;
  }
  s_xpstyle.DrawThemeBackground(theme, lpDrawItemStruct->hDC, CP_DROPDOWNBUTTON, state, &lpDrawItemStruct->rcItem, nullptr);
  s_xpstyle.CloseThemeData(theme);

  HBITMAP bitmap = GetBitmap();
  if (!bitmap) return;
  CRect client;
  GetClientRect(&client);
  HDC memory = CreateCompatibleDC(lpDrawItemStruct->hDC);
  HGDIOBJ old = SelectObject(memory, bitmap);
  // The bitmap is centred vertically. With a client 20 pixels high, y is top + 2.
  const int x = client.right - 16;  // the 16-pixel bitmap fills the rightmost 16 pixels
  const int y = client.top + (client.Height() - 16) / 2;
  BitBlt(lpDrawItemStruct->hDC, x, y, 16, 16, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
}

// If the font cannot be made, the old one stays. The new handle is sent before the old one is
// deleted, so the button never holds a deleted font.
void CDateTimeEditCtrlButton::SetMarlettFont(BOOL bRedraw) {
  CFont font;
  if (!font.CreatePointFont(100, "Marlett")) return;
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font.GetSafeHandle()), bRedraw);
  m_font.DeleteObject();
  // The handle moves into m_font, so it lives as long as the button.
  m_font.Attach(font.Detach());
}

void CDateTimeEditCtrlButton::SetButtonBitmap(HBITMAP hBitmap) {
  SetBitmap(hBitmap);
  m_bitmap.DeleteObject();
  if (hBitmap) m_bitmap.Attach(hBitmap);
}

void CDateTimeEditCtrlButton::KeepPlainPushButton() {
  const UINT style = GetButtonStyle();
  // An owner-drawn button is left alone, since DrawItem needs that style under visual styles.
  if ((style & BS_TYPEMASK) != BS_OWNERDRAW) SetButtonStyle((style & ~static_cast<UINT>(BS_TYPEMASK)) | BS_PUSHBUTTON, FALSE);
}

void CDateTimeEditCtrlButton::OnLButtonDown(UINT nFlags, CPoint point) {
  KeepPlainPushButton();
  CButton::OnLButtonDown(nFlags, point);
}

void CDateTimeEditCtrlButton::OnLButtonUp(UINT nFlags, CPoint point) {
  KeepPlainPushButton();
  CButton::OnLButtonUp(nFlags, point);
  // After the click, focus goes back to the control that holds the button.
  if (CWnd* control = GetParent()) control->SetFocus();
}

void CDateTimeEditCtrlButton::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == VK_F4) {
    dtedit::PostDropClick(this);
    return;
  }
  CButton::OnKeyDown(nChar, nRepCnt, nFlags);
}

BOOL CDateTimeEditCtrlButton::OnEraseBkgnd(CDC* pDC) {
  if (s_xpstyle.IsAppXPStyled()) {
    // Under styles the background is not erased, because DrawItem paints the themed button over
    // it.
    pDC->SelectStockObject(NULL_BRUSH);
    return TRUE;
  }
  return CButton::OnEraseBkgnd(pDC);
}
