/*
 * Draws a status bar itself in a privately registered window class. Panes live in m_panes with
 * their id, text, style and width, and GetItemRect lays each one out on demand. The parent's
 * layout pass sends WM_SIZEPARENT, which Layout answers by taking a strip of the bar's height off
 * the top or bottom. SetPaneText either repaints one pane at once or marks texts pending until a
 * paint covers the whole bar. The bar keeps its own font, answering WM_SETFONT and WM_GETFONT in
 * its window procedure.
 */
#include "platform/afx/controls/afx_statusbar.h"

#include <algorithm>

#include "platform/afx/afx_dc.h"

IMPLEMENT_DYNAMIC(CStatusBar, CWnd)

namespace {

constexpr const char* kClassName = "AfxStatusBar";
constexpr int kBorder = 2;
constexpr int kGap = 2;

const char* StatusBarClass() {
  // Registers once per process. The lambda's result is kept, so a failed registration is never
  // retried and every Create fails.
  static bool registered = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = kClassName;
    return RegisterClassA(&wc) != 0;
  }();
  return registered ? kClassName : nullptr;
}

}  // namespace

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  if (!pParentWnd || !pParentWnd->m_hWnd || !StatusBarClass()) return FALSE;
  // CBRS_* bits are kept for Layout and stripped from the window style below, and WS_CHILD is
  // always added.
  m_dwStyle = dwStyle & CBRS_ALL;
  CRect client;
  pParentWnd->GetClientRect(&client);
  DWORD style = (dwStyle & ~CBRS_ALL) | WS_CHILD;
  // Starts zero pixels high at the client's bottom edge; Layout later gives the bar its real
  // rectangle.
  return CreateEx(0, kClassName, "", style, 0, client.bottom, client.Width(), 0, pParentWnd->m_hWnd,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)));
}

BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount) {
  if (nIDCount < 0 || (nIDCount > 0 && !lpIDArray)) return FALSE;
  m_panes.assign(static_cast<std::size_t>(nIDCount), Pane{});
  BOOL all_found = TRUE;
  for (int i = 0; i < nIDCount; ++i) {
    Pane& pane = m_panes[static_cast<std::size_t>(i)];
    pane.id = lpIDArray[i];
    // Id 0, or an id with no string resource, gives an empty pane. The width is then measured from
    // the text in the bar's font.
    if (pane.id && !pane.text.LoadString(pane.id)) pane.text.Empty();
    CClientDC dc(this);
    CFont* old = dc.SelectObject(GetFont());
    pane.width = dc.GetTextExtent(pane.text).cx;
    if (old) dc.SelectObject(old);
  }
  Invalidate();
  return all_found;
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth) {
  if (nIndex < 0 || nIndex >= GetCount()) return;
  Pane& pane = m_panes[static_cast<std::size_t>(nIndex)];
  pane.id = nID;
  pane.style = nStyle;
  pane.width = std::max(0, cxWidth);
  Invalidate();
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const {
  nID = nStyle = 0;
  cxWidth = 0;
  if (nIndex < 0 || nIndex >= GetCount()) return;
  const Pane& pane = m_panes[static_cast<std::size_t>(nIndex)];
  nID = pane.id;
  nStyle = pane.style;
  cxWidth = pane.width;
}

BOOL CStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate) {
  if (nIndex < 0 || nIndex >= GetCount()) return FALSE;
  m_panes[static_cast<std::size_t>(nIndex)].text = lpszNewText ? lpszNewText : "";
  // A FALSE bUpdate leaves the bar unpainted and marks the texts pending, so RepaintPendingTexts
  // can redraw the whole bar later.
  if (!bUpdate) m_textsPending = true;
  if (bUpdate && m_hWnd) {
    CRect r;
    // Only this pane's rectangle is invalidated and painted right away.
    GetItemRect(nIndex, &r);
    InvalidateRect(&r, TRUE);
    UpdateWindow();
  }
  return TRUE;
}

void CStatusBar::RepaintPendingTexts() {
  if (m_textsPending && m_hWnd) Invalidate();
}

CString CStatusBar::GetPaneText(int nIndex) const {
  if (nIndex < 0 || nIndex >= GetCount()) return CString();
  return m_panes[static_cast<std::size_t>(nIndex)].text;
}

int CStatusBar::CommandToIndex(UINT nIDFind) const {
  for (int i = 0; i < GetCount(); ++i) {
    if (m_panes[static_cast<std::size_t>(i)].id == nIDFind) return i;
  }
  return -1;
}

// Panes side by side from the left; stretching panes share what the fixed ones leave.
void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const {
  if (!lpRect) return;
  *lpRect = RECT{0, 0, 0, 0};
  if (nIndex < 0 || nIndex >= GetCount()) return;
  CRect client;
  GetClientRect(&client);
  int fixed = 0;
  int stretching = 0;
  for (const Pane& pane : m_panes) {
    if (pane.style & SBPS_STRETCH) ++stretching;
    else fixed += pane.width + 2 * kBorder;
    fixed += kGap;
  }
  // Example: a 300-wide client with two fixed panes of width 50 and one stretching pane. fixed =
  // 56 + 56 + 2 = 114, so spare = 300 - 114 - 2 = 184. The panes span 2..56, 58..112 and 114..298.
  int spare = std::max(0, client.Width() - fixed - kGap);
  int x = kGap;
  for (int i = 0; i < GetCount(); ++i) {
    const Pane& pane = m_panes[static_cast<std::size_t>(i)];
    // stretching is at least 1 whenever this branch runs, because this pane was counted.
    int width = (pane.style & SBPS_STRETCH) ? spare / stretching : pane.width + 2 * kBorder;
    if (i == nIndex) {
      *lpRect = RECT{x, kBorder, x + width, client.bottom - kBorder};
      return;
    }
    x += width + kGap;
  }
}

int CStatusBar::BarHeight() const {
  CClientDC dc(const_cast<CStatusBar*>(this));
  CFont* old = dc.SelectObject(GetFont());
  TEXTMETRIC tm{};
  dc.GetTextMetrics(&tm);
  if (old) dc.SelectObject(old);
  // The bar's height is the font's text height plus a border above and below and 4 more pixels.
  return tm.tmHeight + 2 * kBorder + 4;
}

void CStatusBar::Layout(AFX_SIZEPARENTPARAMS* layout) {
  // A hidden bar takes no space from the parent.
  if (!layout || !(GetStyle() & WS_VISIBLE)) return;
  int height = BarHeight();
  CRect bar = layout->rect;
  if (m_dwStyle & CBRS_ALIGN_TOP) {
    bar.bottom = bar.top + height;
    layout->rect.top = bar.bottom;
  } else {
    bar.top = bar.bottom - height;
    layout->rect.bottom = bar.top;
  }
  // When bQuery is set the call only measures: the remaining rectangle shrinks, but the bar does
  // not move.
  if (!layout->bQuery) MoveWindow(&bar, TRUE);
}

void CStatusBar::Paint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  // Only a paint of the whole bar shows every pane's text.
  CRect painted(dc.m_ps.rcPaint);
  if (painted.left <= client.left && painted.top <= client.top && painted.right >= client.right &&
      painted.bottom >= client.bottom) {
    // Texts held back by SetPaneText are now on screen, so the pending flag is cleared.
    m_textsPending = false;
  }
  dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
  CFont* old = dc.SelectObject(GetFont());
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
  for (int i = 0; i < GetCount(); ++i) {
    const Pane& pane = m_panes[static_cast<std::size_t>(i)];
    CRect r;
    GetItemRect(i, &r);
    if (!(pane.style & SBPS_NOBORDERS)) {
      bool raised = (pane.style & SBPS_POPOUT) != 0;
      dc.Draw3dRect(&r, GetSysColor(raised ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW),
                    GetSysColor(raised ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT));
    }
    r.DeflateRect(kBorder, 0);
    if (!(pane.style & SBPS_DISABLED)) {
      dc.DrawText(pane.text, &r, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
  }
  if (old) dc.SelectObject(old);
}

LRESULT CStatusBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZEPARENT: Layout(reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam)); return 0;
    case WM_PAINT: Paint(); return 0;
    // Paint fills the whole client area, so background erasing is skipped.
    case WM_ERASEBKGND: return 1;
    case WM_SETFONT:
      m_font = reinterpret_cast<HFONT>(wParam);
      // lParam of WM_SETFONT is the redraw flag.
      if (lParam) Invalidate();
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(m_font);
    default: return CWnd::WindowProc(message, wParam, lParam);
  }
}
