// CWnd's wrappers of the window system's functions. Each maps to the function of the same
// name on m_hWnd; a CWnd without a window answers FALSE, 0 or null.
#include <vector>

#include "platform/afx/afx_dc.h"
#include "platform/afx/afx_ddx.h"
#include "platform/afx/afx_gdiobj.h"
#include "platform/afx/afx_wnd.h"
#include "platform/afx/app_name.h"

// The returned pointer may be a temporary wrapper that lives only until the next idle time of the
// outermost loop, so callers use it at once rather than store it. The same holds for every wrapper
// below that returns a CWnd* through FromHandle.
CWnd* CWnd::GetDlgItem(int nID) const { return m_hWnd ? FromHandle(::GetDlgItem(m_hWnd, nID)) : nullptr; }

void CWnd::GetDlgItem(int nID, HWND* phWnd) const {
  // Writes null through phWnd when there is no window, so the caller's handle is never left unset.
  if (phWnd) *phWnd = m_hWnd ? ::GetDlgItem(m_hWnd, nID) : nullptr;
}

int CWnd::GetDlgCtrlID() const { return m_hWnd ? ::GetDlgCtrlID(m_hWnd) : 0; }

int CWnd::SetDlgCtrlID(int nID) {
  // SetWindowLongPtr returns the previous value, so the caller gets the old control id back, or 0
  // without a window.
  return m_hWnd ? static_cast<int>(SetWindowLongPtrA(m_hWnd, GWLP_ID, nID)) : 0;
}

CWnd* CWnd::GetParent() const { return m_hWnd ? FromHandle(::GetParent(m_hWnd)) : nullptr; }

CWnd* CWnd::SetParent(CWnd* pWndNewParent) {
  // A null new parent passes a null handle, which the window system takes as the desktop. The
  // result is the previous parent, wrapped.
  return m_hWnd ? FromHandle(::SetParent(m_hWnd, pWndNewParent ? pWndNewParent->m_hWnd : nullptr)) : nullptr;
}

CWnd* CWnd::GetOwner() const { return m_hWnd ? FromHandle(::GetWindow(m_hWnd, GW_OWNER)) : nullptr; }

CWnd* CWnd::GetTopLevelParent() const {
  // GA_ROOT walks up the parent chain and stops before the desktop, so a top-level window returns
  // itself.
  return m_hWnd ? FromHandle(::GetAncestor(m_hWnd, GA_ROOT)) : nullptr;
}

CWnd* CWnd::GetWindow(UINT nCmd) const { return m_hWnd ? FromHandle(::GetWindow(m_hWnd, nCmd)) : nullptr; }
CWnd* CWnd::GetTopWindow() const { return m_hWnd ? FromHandle(::GetTopWindow(m_hWnd)) : nullptr; }
// nFlag is passed through to GetWindow unchanged, so any GW_ value works here, not only next and
// previous.
CWnd* CWnd::GetNextWindow(UINT nFlag) const { return GetWindow(nFlag); }
CWnd* CWnd::GetLastActivePopup() const { return m_hWnd ? FromHandle(::GetLastActivePopup(m_hWnd)) : nullptr; }

BOOL CWnd::IsChild(const CWnd* pWnd) const {
  // FALSE unless both objects have windows.
  return m_hWnd && pWnd && pWnd->m_hWnd ? ::IsChild(m_hWnd, pWnd->m_hWnd) : FALSE;
}

CWnd* CWnd::GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious) const {
  return m_hWnd ? FromHandle(::GetNextDlgTabItem(m_hWnd, pWndCtl ? pWndCtl->m_hWnd : nullptr, bPrevious)) : nullptr;
}

CWnd* CWnd::GetDesktopWindow() { return FromHandle(::GetDesktopWindow()); }

void CWnd::SetWindowText(LPCTSTR lpszString) {
  // A null string is sent as an empty one, so the window's text is cleared.
  if (m_hWnd) ::SetWindowTextA(m_hWnd, lpszString ? lpszString : "");
}

int CWnd::GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const {
  if (!m_hWnd) {
    // The buffer still gets a terminator when it can hold one, so callers can read it as a string
    // even on failure.
    if (lpszStringBuf && nMaxCount > 0) lpszStringBuf[0] = '\0';
    return 0;
  }
  return ::GetWindowTextA(m_hWnd, lpszStringBuf, nMaxCount);
}

void CWnd::GetWindowText(CString& rString) const {
  rString.Empty();
  if (!m_hWnd) return;
  int length = ::GetWindowTextLengthA(m_hWnd);
  // The buffer holds length characters plus the terminator. For a 5-character title, 6 chars are
  // allocated and 6 are allowed in the GetWindowTextA call.
  std::vector<char> text(static_cast<std::size_t>(length) + 1, '\0');
  int got = ::GetWindowTextA(m_hWnd, text.data(), length + 1);
  // Only the count actually copied goes into the string, which may be fewer than length; a
  // negative count is treated as 0.
  rString = CString(text.data(), got < 0 ? 0 : got);
}

int CWnd::GetWindowTextLength() const { return m_hWnd ? ::GetWindowTextLengthA(m_hWnd) : 0; }

void CWnd::SetDlgItemText(int nID, LPCTSTR lpszString) {
  if (m_hWnd) ::SetDlgItemTextA(m_hWnd, nID, lpszString ? lpszString : "");
}

int CWnd::GetDlgItemText(int nID, LPTSTR lpStr, int nMaxCount) const {
  if (!m_hWnd) {
    if (lpStr && nMaxCount > 0) lpStr[0] = '\0';
    return 0;
  }
  // Same contract as GetWindowText: returns the number of characters copied, not counting the
  // terminator.
  return static_cast<int>(::GetDlgItemTextA(m_hWnd, nID, lpStr, nMaxCount));
}

int CWnd::GetDlgItemText(int nID, CString& rString) const {
  rString.Empty();
  HWND item = m_hWnd ? ::GetDlgItem(m_hWnd, nID) : nullptr;
  if (!item) return 0;
  // Goes through the item's wrapper so the CString overload of GetWindowText sizes the buffer. The
  // return value is the text's length.
  CWnd* wnd = FromHandle(item);
  wnd->GetWindowText(rString);
  return rString.GetLength();
}

void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned) {
  if (m_hWnd) ::SetDlgItemInt(m_hWnd, nID, nValue, bSigned);
}

UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const {
  if (!m_hWnd) {
    // lpTrans reports failure when there is no window, so a 0 result is never mistaken for a
    // parsed zero.
    if (lpTrans) *lpTrans = FALSE;
    return 0;
  }
  return ::GetDlgItemInt(m_hWnd, nID, lpTrans, bSigned);
}

void CWnd::CheckDlgButton(int nIDButton, UINT nCheck) {
  if (m_hWnd) ::CheckDlgButton(m_hWnd, nIDButton, nCheck);
}

UINT CWnd::IsDlgButtonChecked(int nIDButton) const { return m_hWnd ? ::IsDlgButtonChecked(m_hWnd, nIDButton) : 0; }

void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
  if (m_hWnd) ::CheckRadioButton(m_hWnd, nIDFirstButton, nIDLastButton, nIDCheckButton);
}

LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) const {
  return m_hWnd ? ::SendDlgItemMessageA(m_hWnd, nID, message, wParam, lParam) : 0;
}

BOOL CWnd::ShowWindow(int nCmdShow) { return m_hWnd ? ::ShowWindow(m_hWnd, nCmdShow) : FALSE; }
BOOL CWnd::IsWindowVisible() const { return m_hWnd ? ::IsWindowVisible(m_hWnd) : FALSE; }
BOOL CWnd::EnableWindow(BOOL bEnable) { return m_hWnd ? ::EnableWindow(m_hWnd, bEnable) : FALSE; }
BOOL CWnd::IsWindowEnabled() const { return m_hWnd ? ::IsWindowEnabled(m_hWnd) : FALSE; }
BOOL CWnd::IsIconic() const { return m_hWnd ? ::IsIconic(m_hWnd) : FALSE; }
BOOL CWnd::IsZoomed() const { return m_hWnd ? ::IsZoomed(m_hWnd) : FALSE; }
// Reads the style as a 32-bit long; the ex-style below does the same.
DWORD CWnd::GetStyle() const { return m_hWnd ? static_cast<DWORD>(GetWindowLongA(m_hWnd, GWL_STYLE)) : 0; }
DWORD CWnd::GetExStyle() const { return m_hWnd ? static_cast<DWORD>(GetWindowLongA(m_hWnd, GWL_EXSTYLE)) : 0; }

namespace {

// Changes a style long; with flags the frame is told through SetWindowPos.
BOOL ModifyLong(HWND hwnd, int index, DWORD remove, DWORD add, UINT flags) {
  if (!hwnd) return FALSE;
  auto style = static_cast<DWORD>(GetWindowLongA(hwnd, index));
  // Bits in both remove and add end up set. For example, style 0x0F with remove 0x03 and add 0x03
  // stays 0x0F.
  DWORD changed = (style & ~remove) | add;
  // An unchanged long returns FALSE and skips both the write and the SetWindowPos call.
  if (changed == style) return FALSE;
  SetWindowLongA(hwnd, index, static_cast<LONG>(changed));
  // The size, move, z-order and activation flags keep the window where it is, so only the caller's
  // flags take effect.
  if (flags) ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
  return TRUE;
}

}  // namespace

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) { return ModifyLong(m_hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags); }
BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  return ModifyLong(m_hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}

void CWnd::SetRedraw(BOOL bRedraw) {
  if (m_hWnd) ::SendMessageA(m_hWnd, WM_SETREDRAW, static_cast<WPARAM>(bRedraw), 0);
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
  // A null font sends a null handle. bRedraw rides in lParam, as WM_SETFONT expects.
  if (m_hWnd) ::SendMessageA(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(pFont ? pFont->GetSafeHandle() : nullptr), bRedraw);
}

CFont* CWnd::GetFont() const {
  if (!m_hWnd) return nullptr;
  auto font = reinterpret_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0));
  // A null font comes back as null instead of being wrapped.
  return font ? CFont::FromHandle(font) : nullptr;
}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon) {
  if (!m_hWnd) return nullptr;
  // wParam 1 selects the big icon and 0 the small one. The message returns the icon the window had
  // before.
  return reinterpret_cast<HICON>(::SendMessageA(m_hWnd, WM_SETICON, bBigIcon ? 1 : 0, reinterpret_cast<LPARAM>(hIcon)));
}

HICON CWnd::GetIcon(BOOL bBigIcon) const {
  constexpr UINT kGetIcon = 0x007F;  // WM_GETICON
  return m_hWnd ? reinterpret_cast<HICON>(::SendMessageA(m_hWnd, kGetIcon, bBigIcon ? 1 : 0, 0)) : nullptr;
}

// Passes no flags, so only the ex-style bit WS_EX_ACCEPTFILES is flipped and the frame is not
// touched.
void CWnd::DragAcceptFiles(BOOL bAccept) { ModifyStyleEx(bAccept ? 0 : WS_EX_ACCEPTFILES, bAccept ? WS_EX_ACCEPTFILES : 0); }

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
  if (m_hWnd) ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint) {
  // Turns the rectangle into a size. For example, {10,20,110,70} becomes x 10, y 20, width 100,
  // height 50.
  if (lpRect) MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
  if (!m_hWnd) return FALSE;
  // A null pInsertAfter means HWND_TOP. Callers that don't want a z-order change pass
  // SWP_NOZORDER.
  return ::SetWindowPos(m_hWnd, pWndInsertAfter ? pWndInsertAfter->m_hWnd : HWND_TOP, x, y, cx, cy, nFlags);
}

void CWnd::BringWindowToTop() {
  if (m_hWnd) ::BringWindowToTop(m_hWnd);
}

void CWnd::GetClientRect(LPRECT lpRect) const {
  if (!lpRect) return;
  // On no window or failure the rectangle is zeroed, so later width and height maths yields 0
  // instead of reading garbage.
  if (!m_hWnd || !::GetClientRect(m_hWnd, lpRect)) *lpRect = RECT{0, 0, 0, 0};
}

void CWnd::GetWindowRect(LPRECT lpRect) const {
  if (!lpRect) return;
  if (!m_hWnd || !::GetWindowRect(m_hWnd, lpRect)) *lpRect = RECT{0, 0, 0, 0};
}

void CWnd::ScreenToClient(LPPOINT lpPoint) const {
  if (m_hWnd && lpPoint) ::ScreenToClient(m_hWnd, lpPoint);
}

void CWnd::ScreenToClient(LPRECT lpRect) const {
  if (!lpRect) return;
  // This relies on RECT laying out left, top, right, bottom, so &left and &right each act as a
  // POINT: the top-left and bottom-right corners.
  ScreenToClient(reinterpret_cast<LPPOINT>(&lpRect->left));
  ScreenToClient(reinterpret_cast<LPPOINT>(&lpRect->right));
}

void CWnd::ClientToScreen(LPPOINT lpPoint) const {
  if (m_hWnd && lpPoint) ::ClientToScreen(m_hWnd, lpPoint);
}

void CWnd::ClientToScreen(LPRECT lpRect) const {
  if (!lpRect) return;
  ClientToScreen(reinterpret_cast<LPPOINT>(&lpRect->left));
  ClientToScreen(reinterpret_cast<LPPOINT>(&lpRect->right));
}

void CWnd::MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const {
  if (m_hWnd && lpPoint) ::MapWindowPoints(m_hWnd, pwndTo ? pwndTo->m_hWnd : nullptr, lpPoint, nCount);
}

// A RECT counts as two points. A null pwndTo maps to screen coordinates.
void CWnd::MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const { MapWindowPoints(pwndTo, reinterpret_cast<LPPOINT>(lpRect), 2); }

// Centres over the owner (or the parent for a child), else over the screen, kept on the
// screen.
void CWnd::CenterWindow(CWnd* pAlternateOwner) {
  if (!m_hWnd) return;
  bool child = (GetStyle() & WS_CHILD) != 0;
  // An explicit alternate owner wins. Otherwise a child centres in its parent and a top-level
  // window centres over its owner.
  HWND center_on = pAlternateOwner ? pAlternateOwner->m_hWnd : (child ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER));
  CRect area;
  CRect screen;
  ::GetClientRect(::GetDesktopWindow(), &screen);
  if (child) {
    ::GetClientRect(center_on, &area);
  } else if (center_on && ::IsWindowVisible(center_on)) {
    ::GetWindowRect(center_on, &area);
  } else {
    // A hidden or missing owner means centring on the screen. For a 1920×1080 screen and a 400×300
    // window, that gives x 760, y 390.
    area = screen;
  }
  CRect mine;
  GetWindowRect(&mine);
  int x = area.left + (area.Width() - mine.Width()) / 2;
  int y = area.top + (area.Height() - mine.Height()) / 2;
  // Only top-level windows are kept on the screen; a child's position is in its parent's client
  // coordinates. For example, over an owner at left 1800, width 200, x is 1700. Since 1700+400 >
  // 1920, x is clamped to 1520.
  if (!child) {
    if (x + mine.Width() > screen.right) x = screen.right - mine.Width();
    if (y + mine.Height() > screen.bottom) y = screen.bottom - mine.Height();
    if (x < screen.left) x = screen.left;
    if (y < screen.top) y = screen.top;
  }
  ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlag, LPRECT lpRectParam,
                          LPCRECT lpRectClient, BOOL bStretch) {
  if (!m_hWnd) return;
  // Each bar answering WM_SIZEPARENT takes its part off layout.rect, so what remains after the
  // loop is the space for the left-over child.
  AFX_SIZEPARENTPARAMS layout{};
  layout.bStretch = bStretch;
  layout.bQuery = (nFlag & reposQuery) != 0;
  if (lpRectClient) {
    layout.rect = *lpRectClient;
  } else {
    ::GetClientRect(m_hWnd, &layout.rect);
  }
  HWND left_over = nullptr;
  // Bars are offered the rectangle in the window system's child order, which decides which bar
  // takes its edge first.
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    auto id = static_cast<UINT>(::GetDlgCtrlID(child));
    if (id == nIDLeftOver) left_over = child;
    // The left-over child is excluded even when its id lies inside [nIDFirst, nIDLast].
    if (id >= nIDFirst && id <= nIDLast && id != nIDLeftOver) {
      ::SendMessageA(child, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
    }
  }
  if (layout.bQuery) {
    if (lpRectParam) {
      // reposExtra treats lpRectParam as borders to take off the remaining rectangle. For a
      // 0,0,400,300 client area and borders {10,20,30,40}, the result is 10,20,370,260.
      if (nFlag & reposExtra) {
        layout.rect.left += lpRectParam->left;
        layout.rect.top += lpRectParam->top;
        layout.rect.right -= lpRectParam->right;
        layout.rect.bottom -= lpRectParam->bottom;
      }
      *lpRectParam = layout.rect;
    }
    // A query moves nothing, neither the bars nor the left-over child.
    return;
  }
  // Without a child whose id equals nIDLeftOver, the remaining space is left unused.
  if (left_over) {
    RECT r = layout.rect;
    ::MoveWindow(left_over, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
  }
}

void CWnd::Invalidate(BOOL bErase) {
  if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, bErase);
}

void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase) {
  if (m_hWnd) ::InvalidateRect(m_hWnd, lpRect, bErase);
}

void CWnd::ValidateRect(LPCRECT lpRect) {
  if (m_hWnd) ::ValidateRect(m_hWnd, lpRect);
}

void CWnd::UpdateWindow() {
  if (m_hWnd) ::UpdateWindow(m_hWnd);
}

BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, CRgn* prgnUpdate, UINT flags) {
  if (!m_hWnd) return FALSE;
  // A CRgn without a handle passes a null region.
  return ::RedrawWindow(m_hWnd, lpRectUpdate, prgnUpdate ? static_cast<HRGN>(prgnUpdate->GetSafeHandle()) : nullptr, flags);
}

CDC* CWnd::GetDC() {
  if (!m_hWnd) return nullptr;
  HDC dc = ::GetDC(m_hWnd);
  // A failed GetDC yields null rather than a wrapper around a null handle.
  return dc ? CDC::FromHandle(dc) : nullptr;
}

CDC* CWnd::GetWindowDC() {
  if (!m_hWnd) return nullptr;
  HDC dc = ::GetWindowDC(m_hWnd);
  return dc ? CDC::FromHandle(dc) : nullptr;
}

int CWnd::ReleaseDC(CDC* pDC) {
  if (!pDC || !pDC->m_hDC) return 0;
  HDC dc = pDC->m_hDC;
  // m_hWnd is passed as it is, even when null.
  int released = ::ReleaseDC(m_hWnd, dc);
  // The handle goes to CDC::ForgetTemporary after release, so the wrapper from GetDC is not kept
  // alongside the released handle.
  CDC::ForgetTemporary(dc);
  return released;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return m_hWnd ? ::SendMessageA(m_hWnd, message, wParam, lParam) : 0;
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return m_hWnd ? ::PostMessageA(m_hWnd, message, wParam, lParam) : FALSE;
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer) {
  // Returns 0 without a window.
  return m_hWnd ? ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer) : 0;
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent) { return m_hWnd ? ::KillTimer(m_hWnd, nIDEvent) : FALSE; }

CWnd* CWnd::SetFocus() { return m_hWnd ? FromHandle(::SetFocus(m_hWnd)) : nullptr; }
// The static getters have no window of their own to check, so they wrap whatever handle the window
// system returns.
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::SetCapture() { return m_hWnd ? FromHandle(::SetCapture(m_hWnd)) : nullptr; }
CWnd* CWnd::GetCapture() { return FromHandle(::GetCapture()); }
CWnd* CWnd::SetActiveWindow() { return m_hWnd ? FromHandle(::SetActiveWindow(m_hWnd)) : nullptr; }
CWnd* CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
BOOL CWnd::SetForegroundWindow() { return m_hWnd ? ::SetForegroundWindow(m_hWnd) : FALSE; }
CWnd* CWnd::GetForegroundWindow() { return FromHandle(::GetForegroundWindow()); }

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType) {
  // Without a caption the box carries the application's name, as the class library's does.
  return ::MessageBoxA(m_hWnd, lpszText, lpszCaption ? lpszCaption : AfxGetAppName(), nType);
}

int CWnd::GetScrollPos(int nBar) const { return m_hWnd ? ::GetScrollPos(m_hWnd, nBar) : 0; }
int CWnd::SetScrollPos(int nBar, int nPos, BOOL bRedraw) { return m_hWnd ? ::SetScrollPos(m_hWnd, nBar, nPos, bRedraw) : 0; }

void CWnd::SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw) {
  if (m_hWnd) ::SetScrollRange(m_hWnd, nBar, nMinPos, nMaxPos, bRedraw);
}

void CWnd::GetScrollRange(int nBar, int* lpMinPos, int* lpMaxPos) const {
  int min = 0;
  int max = 0;
  // min and max stay 0 when there is no window, and each out-pointer may be null.
  if (m_hWnd) ::GetScrollRange(m_hWnd, nBar, &min, &max);
  if (lpMinPos) *lpMinPos = min;
  if (lpMaxPos) *lpMaxPos = max;
}

BOOL CWnd::SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw) {
  if (!m_hWnd || !lpScrollInfo) return FALSE;
  ::SetScrollInfo(m_hWnd, nBar, lpScrollInfo, bRedraw);
  // ::SetScrollInfo returns the new position, not success, so the wrapper reports TRUE whenever it
  // had a window and a structure to pass.
  return TRUE;
}

BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask) {
  if (!m_hWnd || !lpScrollInfo) return FALSE;
  lpScrollInfo->cbSize = sizeof(SCROLLINFO);
  // cbSize and fMask are overwritten, so any mask set by the caller is ignored in favour of nMask
  // (SIF_ALL by default).
  lpScrollInfo->fMask = nMask;
  return ::GetScrollInfo(m_hWnd, nBar, lpScrollInfo);
}

void CWnd::ShowScrollBar(UINT nBar, BOOL bShow) {
  if (m_hWnd) ::ShowScrollBar(m_hWnd, static_cast<int>(nBar), bShow);
}

// The base class exchanges nothing, so UpdateData on a plain CWnd with a window returns TRUE.
void CWnd::DoDataExchange(CDataExchange*) {}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
  if (!m_hWnd) return FALSE;
  // bSaveAndValidate picks the direction: TRUE reads controls into members, FALSE writes members
  // to controls.
  CDataExchange dx(this, bSaveAndValidate);
  try {
    DoDataExchange(&dx);
  } catch (const platform::afx::DataExchangeFailure&) {
    return FALSE;
  }
  return TRUE;
}

// SetCursor returns the cursor it replaces, which is stored so the destructor can put it back.
CWaitCursor::CWaitCursor() : m_previous(::SetCursor(::LoadCursorA(nullptr, IDC_WAIT))) {}
CWaitCursor::~CWaitCursor() { ::SetCursor(m_previous); }
// Sets the hourglass again. The cursor saved at construction is still what the destructor
// restores.
void CWaitCursor::Restore() { ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT)); }
