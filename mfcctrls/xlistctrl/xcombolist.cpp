/*
 * A drop-down window that owns a list box and its own vertical scroll bar. The string calls
 * forward to the list box. Keys, clicks, focus loss and scrolling become registered messages sent
 * to the owner. OnCreate makes both children with empty sizes; SetActive must then run to lay them
 * out once, sync the scroll bar with the selection and start a timer that moves the selection to
 * the row under the cursor.
 */
#include "mfcctrls/xlistctrl/xcombolist.h"

#include "mfcctrls/xlistctrl/xcombolist_layout.h"
#include "mfcctrls/xlistctrl/xlistmsgs.h"

namespace {

// Timer id and interval for polling the cursor, every 80 ms.
constexpr UINT_PTR kHoverTimer = 1;
constexpr UINT kHoverMs = 80;

}  // namespace

BEGIN_MESSAGE_MAP(CXComboList, CWnd)
ON_WM_CREATE()
ON_WM_LBUTTONDOWN()
ON_WM_KILLFOCUS()
ON_WM_VSCROLL()
ON_WM_TIMER()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CXComboList::CXComboList(CWnd* pOwner) : m_pOwner(pOwner) { ASSERT(pOwner); }

CXComboList::~CXComboList() = default;

int CXComboList::AddString(LPCTSTR lpszItem) { return m_ListBox.AddString(lpszItem); }

int CXComboList::GetCount() const { return m_ListBox.GetCount(); }

void CXComboList::GetLBText(int nIndex, CString& str) const { m_ListBox.GetText(nIndex, str); }

int CXComboList::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const {
  return m_ListBox.FindStringExact(nIndexStart, lpszFind);
}

int CXComboList::SetCurSel(int nSelect) { return m_ListBox.SetCurSel(nSelect); }

int CXComboList::GetCurSel() const { return m_ListBox.GetCurSel(); }

void CXComboList::SetFont(CFont* pFont, BOOL bRedraw) { m_ListBox.SetFont(pFont, bRedraw); }

// Every call gives the list box the focus. Only the first call lays out the window, the list box
// and the scroll bar, from the window and client rectangles, the height of row 0 and the given
// scroll bar width.
void CXComboList::SetActive(int nScrollBarWidth) {
  if (!::IsWindow(m_ListBox.m_hWnd)) return;
  m_ListBox.SetFocus();
  if (!m_bFirstTime) return;
  m_bFirstTime = FALSE;

  CRect rect;
  GetWindowRect(&rect);
  CRect inner;
  GetClientRect(&inner);
  const xcombo::Layout layout = xcombo::ComputeLayout(rect, inner, m_ListBox.GetItemHeight(0), nScrollBarWidth);
  // Whole rows only: the window shrinks to the rows it can show.
  MoveWindow(&layout.window);
  m_ListBox.MoveWindow(&layout.listBox);
  ::SetWindowPos(m_ListBox.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  m_wndSBVert.MoveWindow(&layout.scrollBar);

  int nCount = m_ListBox.GetCount();
  // An error count from the list box is treated as 1.
  if (nCount < 0) nCount = 1;
  int nSel = m_ListBox.GetCurSel();
  if (nSel < 0) nSel = 0;
  // The top row is one above the selection, so the row before it shows too: with selection 5, row
  // 4 is at the top.
  m_ListBox.SetTopIndex(nSel > 0 ? nSel - 1 : 0);
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
  si.nMin = 0;
  // The range is 0 to the item count, with one page per visible row.
  si.nMax = nCount;
  si.nPage = static_cast<UINT>(layout.nRows);
  si.nPos = nSel;
  m_wndSBVert.SetScrollInfo(&si, TRUE);
  m_wndSBVert.SetScrollPos(nSel, TRUE);

  SetTimer(kHoverTimer, kHoverMs);
}

void CXComboList::SendRegisteredMessage(UINT nMsg, WPARAM wParam, LPARAM lParam) {
  // Messages go out only while the owner's window exists.
  if (m_pOwner && ::IsWindow(m_pOwner->m_hWnd)) m_pOwner->SendMessage(nMsg, wParam, lParam);
}

BOOL CXComboList::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN) {
    // Key presses go to OnKeyDown before normal translation; its result is ignored here.
    OnKeyDown(static_cast<UINT>(pMsg->wParam));
  } else if (pMsg->message == WM_LBUTTONUP && pMsg->hwnd != m_wndSBVert.m_hWnd) {
    // The scroll bar's own release ends its tracking: it is no choice.
    SendRegisteredMessage(RWM_COMBO_CLICK, 0, 0);
  }
  // The list box still gets its keys and moves its own selection.
  return CWnd::PreTranslateMessage(pMsg);
}

CScrollBar* CXComboList::GetScrollBarCtrl(int) const { return &m_wndSBVert; }

// Reads the scroll state and the current selection, 0 when there is none. KeyToAction maps the
// key, and the prefix finder looks for the next item that starts with the typed letter. Enter and
// Escape notify the owner. A move notifies the owner and sets the bar to the new position clamped
// to its maximum. Only a move returns TRUE.
BOOL CXComboList::OnKeyDown(UINT nChar) {
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  m_wndSBVert.GetScrollInfo(&si, SIF_RANGE | SIF_PAGE | SIF_POS);
  int nCurrent = ::IsWindow(m_ListBox.m_hWnd) ? m_ListBox.GetCurSel() : 0;
  if (nCurrent < 0) nCurrent = 0;

  auto findPrefix = [this](int nStart, char letter) {
    if (!::IsWindow(m_ListBox.m_hWnd)) return -1;
    const char prefix[2] = {letter, '\0'};
    return m_ListBox.FindString(nStart, prefix);
  };
  const xcombo::KeyAction action =
      xcombo::KeyToAction(nChar, nCurrent, static_cast<int>(si.nPage), si.nMax, findPrefix);
  switch (action.kind) {
    case xcombo::KeyAction::kEnter: SendRegisteredMessage(RWM_COMBO_ENTER, 0, 0); return FALSE;
    case xcombo::KeyAction::kEscape: SendRegisteredMessage(RWM_COMBO_ESCAPE, 0, 0); return FALSE;
    case xcombo::KeyAction::kMove:
      SendRegisteredMessage(RWM_COMBO_MOVE, 0, 0);
      m_wndSBVert.SetScrollPos(xcombo::ClampPosition(action.nPosition, si.nMax), TRUE);
      return TRUE;
    case xcombo::KeyAction::kNone: break;
  }
  return FALSE;
}

int CXComboList::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  const CRect empty(0, 0, 0, 0);
  // With LBS_NOINTEGRALHEIGHT the list box keeps the exact height the layout gives it. Both
  // children start with empty rectangles until SetActive sizes them.
  if (!m_ListBox.Create(WS_CHILD | WS_VISIBLE | LBS_NOINTEGRALHEIGHT, empty, this, 0)) return -1;
  if (!m_wndSBVert.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, empty, this, 0)) return -1;
  CWnd* pParent = GetParent();
  // Both children take the parent's font when it has one.
  CFont* pFont = pParent ? pParent->GetFont() : nullptr;
  if (pFont) {
    m_ListBox.SetFont(pFont, FALSE);
    m_wndSBVert.SetFont(pFont, FALSE);
  }
  return 0;
}

void CXComboList::OnLButtonDown(UINT nFlags, CPoint point) {
  SendRegisteredMessage(RWM_COMBO_CLICK, 0, 0);
  CWnd::OnLButtonDown(nFlags, point);
}

void CXComboList::OnKillFocus(CWnd* pNewWnd) {
  CWnd::OnKillFocus(pNewWnd);
  // Focus losses are counted, and only the third and later ones send escape to the owner.
  ++m_nKillFocusCount;
  if (m_nKillFocusCount > 2) SendRegisteredMessage(RWM_COMBO_ESCAPE, 0, 0);
}

void CXComboList::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
  if (!::IsWindow(m_ListBox.m_hWnd)) return;
  const MSG* pMsg = GetCurrentMessage();
  // The original scroll message goes to the list box so it scrolls itself. The position is then
  // mirrored on this bar; codes that move nothing give no position.
  m_ListBox.SendMessage(WM_VSCROLL, pMsg->wParam, pMsg->lParam);
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  m_wndSBVert.GetScrollInfo(&si, SIF_RANGE | SIF_PAGE | SIF_POS);
  auto position = xcombo::ScrollCodePosition(nSBCode, static_cast<int>(nPos), si.nPos, static_cast<int>(si.nPage), si.nMax);
  if (position) m_wndSBVert.SetScrollPos(xcombo::ClampPosition(*position, si.nMax), TRUE);
}

void CXComboList::OnTimer(UINT_PTR) {
  if (!::IsWindow(m_ListBox.m_hWnd)) return;
  CPoint pt;
  ::GetCursorPos(&pt);
  // The list box's own coordinates: it sits one pixel inside the drop-down.
  m_ListBox.ScreenToClient(&pt);
  CRect rectClient;
  m_ListBox.GetClientRect(&rectClient);
  if (!rectClient.PtInRect(pt)) return;
  const LRESULT hit = m_ListBox.SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y));
  // A nonzero high word means the point lies on no item; the low word is the item index.
  if (HIWORD(hit) != 0) return;
  const int nItem = LOWORD(hit);
  if (nItem != m_ListBox.GetCurSel() && nItem >= 0 && nItem < m_ListBox.GetCount()) m_ListBox.SetCurSel(nItem);
}

void CXComboList::OnDestroy() {
  // The timer is stopped before the list box is destroyed, so no tick reaches a window that is
  // gone.
  KillTimer(kHoverTimer);
  if (::IsWindow(m_ListBox.m_hWnd)) m_ListBox.DestroyWindow();
  CWnd::OnDestroy();
}
