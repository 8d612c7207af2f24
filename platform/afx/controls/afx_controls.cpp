/*
 * Each wrapper method turns its arguments into the control's message parameters, sends the message
 * with SendMessage and narrows the LRESULT reply to the caller's type. Every Create goes through
 * CreateControl with the control's window class name. The owner-drawn kinds take reflected
 * WM_DRAWITEM, WM_MEASUREITEM and, for list boxes, WM_DELETEITEM, and call their virtual handlers.
 * They pass every other message on to CWnd::OnChildNotify. The CString text getters ask for the
 * length first and then fill the string's buffer.
 */
#include "platform/afx/controls/afx_controls.h"

IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)
IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)

namespace {

// The qualified call runs CWnd's own Create whatever the control class declares, so each control's
// Create differs only in class name and default text.
BOOL CreateControl(CWnd* control, LPCTSTR cls, LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return control->CWnd::Create(cls, text, style, rect, parent, id);
}

// Indexes, counts and the controls' error code -1 (LB_ERR, CB_ERR) all fit in an int.
int CountOf(LRESULT value) { return static_cast<int>(value); }

}  // namespace

BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CreateControl(this, WC_BUTTONA, lpszCaption, dwStyle, rect, pParentWnd, nID);
}

// BM_SETIMAGE returns the bitmap the button showed before, so the caller gets the old handle back.
HBITMAP CButton::SetBitmap(HBITMAP hBitmap) {
  return reinterpret_cast<HBITMAP>(SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
}

HBITMAP CButton::GetBitmap() const { return reinterpret_cast<HBITMAP>(SendMessage(BM_GETIMAGE, IMAGE_BITMAP)); }

void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

// Returning TRUE with *pResult set to TRUE marks the reflected draw as handled; pResult may be
// null.
BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message != WM_DRAWITEM) return CWnd::OnChildNotify(message, wParam, lParam, pResult);
  DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
  if (pResult) *pResult = TRUE;
  return TRUE;
}

BOOL CStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CreateControl(this, WC_STATICA, lpszText, dwStyle, rect, pParentWnd, nID);
}

HICON CStatic::SetIcon(HICON hIcon) { return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(hIcon))); }

HBITMAP CStatic::SetBitmap(HBITMAP hBitmap) {
  return reinterpret_cast<HBITMAP>(SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
}

void CStatic::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CStatic::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message != WM_DRAWITEM) return CWnd::OnChildNotify(message, wParam, lParam, pResult);
  DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
  if (pResult) *pResult = TRUE;
  return TRUE;
}

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CreateControl(this, WC_EDITA, "", dwStyle, rect, pParentWnd, nID);
}

// The start goes in wParam and the end in lParam. The caret is scrolled into view unless bNoScroll
// is set.
void CEdit::SetSel(int nStartChar, int nEndChar, BOOL bNoScroll) {
  SendMessage(EM_SETSEL, static_cast<WPARAM>(nStartChar), nEndChar);
  if (!bNoScroll) SendMessage(EM_SCROLLCARET);
}

// Each half is sign-extended through short so that -1 survives: 0xFFFF0003 gives start 3 and end
// -1.
void CEdit::SetSel(DWORD dwSelection, BOOL bNoScroll) {
  SetSel(static_cast<int>(static_cast<short>(LOWORD(dwSelection))), static_cast<int>(static_cast<short>(HIWORD(dwSelection))),
         bNoScroll);
}

// Passing pointers makes EM_GETSEL write both full positions, which the packed return value would
// cut to 16 bits each.
void CEdit::GetSel(int& nStartChar, int& nEndChar) const {
  DWORD start = 0;
  DWORD end = 0;
  SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  nStartChar = static_cast<int>(start);
  nEndChar = static_cast<int>(end);
}

void CEdit::ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo) {
  // A null text becomes the empty string, so EM_REPLACESEL deletes the selection instead of
  // reading a null pointer.
  SendMessage(EM_REPLACESEL, static_cast<WPARAM>(bCanUndo), reinterpret_cast<LPARAM>(lpszNewText ? lpszNewText : ""));
}

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CreateControl(this, WC_LISTBOXA, "", dwStyle, rect, pParentWnd, nID);
}

int CListBox::SetItemData(int nIndex, DWORD_PTR dwItemData) {
  return CountOf(SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(dwItemData)));
}

int CListBox::GetItemRect(int nIndex, LPRECT lpRect) const {
  return CountOf(SendMessage(LB_GETITEMRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect)));
}

int CListBox::GetText(int nIndex, LPTSTR lpszBuffer) const {
  return CountOf(SendMessage(LB_GETTEXT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszBuffer)));
}

// A negative length (LB_ERR for a bad index) leaves the string empty. A failed copy releases the
// buffer at length 0.
void CListBox::GetText(int nIndex, CString& rString) const {
  rString.Empty();
  int length = GetTextLen(nIndex);
  if (length < 0) return;
  int got = GetText(nIndex, rString.GetBuffer(length));
  rString.ReleaseBuffer(got < 0 ? 0 : got);
}

int CListBox::AddString(LPCTSTR lpszItem) { return CountOf(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszItem))); }

int CListBox::InsertString(int nIndex, LPCTSTR lpszItem) {
  return CountOf(SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszItem)));
}

int CListBox::FindString(int nStartAfter, LPCTSTR lpszItem) const {
  return CountOf(SendMessage(LB_FINDSTRING, static_cast<WPARAM>(nStartAfter), reinterpret_cast<LPARAM>(lpszItem)));
}

int CListBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const {
  return CountOf(SendMessage(LB_FINDSTRINGEXACT, static_cast<WPARAM>(nIndexStart), reinterpret_cast<LPARAM>(lpszFind)));
}

int CListBox::SelectString(int nStartAfter, LPCTSTR lpszItem) {
  return CountOf(SendMessage(LB_SELECTSTRING, static_cast<WPARAM>(nStartAfter), reinterpret_cast<LPARAM>(lpszItem)));
}

void CListBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
void CListBox::DeleteItem(DELETEITEMSTRUCT*) {}

// Only the three owner-draw messages are taken here. The result is TRUE for each, and the virtual
// handler does the work.
BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  switch (message) {
    case WM_DRAWITEM: DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)); break;
    case WM_MEASUREITEM: MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)); break;
    case WM_DELETEITEM: DeleteItem(reinterpret_cast<DELETEITEMSTRUCT*>(lParam)); break;
    default: return CWnd::OnChildNotify(message, wParam, lParam, pResult);
  }
  if (pResult) *pResult = TRUE;
  return TRUE;
}

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CreateControl(this, WC_COMBOBOXA, "", dwStyle, rect, pParentWnd, nID);
}

int CComboBox::SetItemData(int nIndex, DWORD_PTR dwItemData) {
  return CountOf(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(dwItemData)));
}

int CComboBox::GetLBText(int nIndex, LPTSTR lpszText) const {
  return CountOf(SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszText)));
}

// Same steps as CListBox::GetText: length first, empty on CB_ERR, and the buffer released at the
// copied count or 0.
void CComboBox::GetLBText(int nIndex, CString& rString) const {
  rString.Empty();
  int length = GetLBTextLen(nIndex);
  if (length < 0) return;
  int got = GetLBText(nIndex, rString.GetBuffer(length));
  rString.ReleaseBuffer(got < 0 ? 0 : got);
}

int CComboBox::AddString(LPCTSTR lpszString) { return CountOf(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszString))); }

int CComboBox::InsertString(int nIndex, LPCTSTR lpszString) {
  return CountOf(SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszString)));
}

int CComboBox::FindString(int nStartAfter, LPCTSTR lpszString) const {
  return CountOf(SendMessage(CB_FINDSTRING, static_cast<WPARAM>(nStartAfter), reinterpret_cast<LPARAM>(lpszString)));
}

int CComboBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const {
  return CountOf(SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(nIndexStart), reinterpret_cast<LPARAM>(lpszFind)));
}

int CComboBox::SelectString(int nStartAfter, LPCTSTR lpszString) {
  return CountOf(SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(nStartAfter), reinterpret_cast<LPARAM>(lpszString)));
}

void CComboBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT) {}

// A combo box takes only drawing and measuring; WM_DELETEITEM and every other message go to CWnd.
BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  switch (message) {
    case WM_DRAWITEM: DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)); break;
    case WM_MEASUREITEM: MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)); break;
    default: return CWnd::OnChildNotify(message, wParam, lParam, pResult);
  }
  if (pResult) *pResult = TRUE;
  return TRUE;
}

BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CreateControl(this, WC_SCROLLBARA, "", dwStyle, rect, pParentWnd, nID);
}

// The control fills locals first, so either out pointer may be null.
void CScrollBar::GetScrollRange(int* lpMinPos, int* lpMaxPos) const {
  int min = 0;
  int max = 0;
  SendMessage(SBM_GETRANGE, reinterpret_cast<WPARAM>(&min), reinterpret_cast<LPARAM>(&max));
  if (lpMinPos) *lpMinPos = min;
  if (lpMaxPos) *lpMaxPos = max;
}

void CScrollBar::SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw) {
  // bRedraw picks SBM_SETRANGEREDRAW, which repaints the bar, over the silent SBM_SETRANGE.
  SendMessage(bRedraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, static_cast<WPARAM>(nMinPos), nMaxPos);
}

// cbSize is set here so callers need not set it. A null pointer returns FALSE without sending, and
// otherwise the reply is not looked at.
BOOL CScrollBar::SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw) {
  if (!lpScrollInfo) return FALSE;
  lpScrollInfo->cbSize = sizeof(SCROLLINFO);
  SendMessage(SBM_SETSCROLLINFO, static_cast<WPARAM>(bRedraw), reinterpret_cast<LPARAM>(lpScrollInfo));
  return TRUE;
}

// cbSize and fMask are overwritten, so nMask, not the caller's fMask, chooses the fields. The
// reply is the control's success flag.
BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask) {
  if (!lpScrollInfo) return FALSE;
  lpScrollInfo->cbSize = sizeof(SCROLLINFO);
  lpScrollInfo->fMask = nMask;
  return static_cast<BOOL>(SendMessage(SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(lpScrollInfo)));
}

BOOL CSpinButtonCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CreateControl(this, UPDOWN_CLASSA, "", dwStyle, rect, pParentWnd, nID);
}

// UDM_GETRANGE packs the upper limit in the low word and the lower limit in the high word, both
// signed: 0xFFFB000A gives lower -5 and upper 10.
void CSpinButtonCtrl::GetRange(int& lower, int& upper) const {
  auto range = static_cast<DWORD>(SendMessage(UDM_GETRANGE));
  lower = static_cast<short>(HIWORD(range));
  upper = static_cast<short>(LOWORD(range));
}

// The 32-bit limits are written straight into the caller's ints.
void CSpinButtonCtrl::GetRange32(int& lower, int& upper) const {
  SendMessage(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
}

// A null buddy sends a null handle. The reply, the previous buddy's handle, is turned into a CWnd
// through FromHandle.
CWnd* CSpinButtonCtrl::SetBuddy(CWnd* pWndBuddy) {
  return FromHandle(reinterpret_cast<HWND>(SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(pWndBuddy ? pWndBuddy->m_hWnd : nullptr))));
}

CWnd* CSpinButtonCtrl::GetBuddy() const { return FromHandle(reinterpret_cast<HWND>(SendMessage(UDM_GETBUDDY))); }
