// The extended header's own divider dragging: mouse capture, an inverted track line or
// live resizing, the end-of-track notification, the divider cursors and the double click
// on the divider of a zero-width column.
#include <cstdint>

#include "common/log/log.h"
#include "mfcctrls/xlistctrl/xheaderctrl.h"
#include "mfcctrls/xlistctrl/xheaderctrl_geometry.h"
#include "platform/user/system_parameters.h"

namespace {

constexpr int kDividerCursor = 149;      // a divider
constexpr int kOpenDividerCursor = 150;  // the divider of a zero-width column

// The application's cursor resource, or null when the application provides none.
HCURSOR LoadDividerCursor(int nId) { return ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nId)); }

}  // namespace

void CXHeaderCtrl::OnLButtonDown(UINT, CPoint point) {
  const HDHITTESTINFO hti = HitTestPoint(point);
  int nItem = -1;
  if (hti.flags & HHT_ONDIVOPEN) {
    ::ReleaseCapture();
    nItem = FindVisibleItem(hti.iItem);
  } else if (hti.flags & HHT_ONDIVIDER) {
    ::ReleaseCapture();
    nItem = hti.iItem;
  }
  if (nItem >= 0) {
    // The platform does not see this press: the header drags the divider itself.
    m_ptDown = point;
    m_nDraggingItem = nItem;
    BeginDragDivider();
    return;
  }
  Default();
}

void CXHeaderCtrl::BeginDragDivider() {
  LOG_D("CXHeaderCtrl::BeginDragDivider()\n");
  SetCapture();
  m_nDragStartWidth = GetItemWidth(m_nDraggingItem);
  BOOL bFullDrag = FALSE;
  ::SystemParametersInfoA(SPI_GETDRAGFULLWINDOWS, 0, &bFullDrag, 0);
  m_bFullDrag = bFullDrag;
  m_ptTrack = m_ptDown;
  if (!m_bFullDrag) DrawTrackLine();
}

void CXHeaderCtrl::OnMouseMove(UINT, CPoint point) {
  if (m_nDraggingItem < 0) {
    Default();
    return;
  }
  if (m_bFullDrag) {
    SetItemWidth(m_nDraggingItem, xheader::DragWidth(m_nDragStartWidth, m_ptDown.x, point.x));
  } else {
    DrawTrackLine();
    m_ptTrack = point;
    DrawTrackLine();
  }
}

void CXHeaderCtrl::OnLButtonUp(UINT, CPoint point) {
  m_bColumnDragBlocked = FALSE;
  LOG_D("left button up\n");
  if (m_nDraggingItem >= 0) {
    m_ptUp = point;
    EndDragDivider(TRUE);
  } else {
    Default();
  }
}

void CXHeaderCtrl::OnCaptureChanged(CWnd* pWnd) {
  HWND hGaining = pWnd ? pWnd->m_hWnd : nullptr;
  LOG_D("OnCaptureChanged(0x%08x), m_nDraggingItem = %d\n",
        static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(hGaining)), m_nDraggingItem);
  // Losing the capture to any other window, or to none, cancels the drag: no later mouse
  // move may resize without the button held.
  if (m_nDraggingItem >= 0 && hGaining != m_hWnd) EndDragDivider(FALSE);
  Default();
}

LRESULT CXHeaderCtrl::EndDragDivider(BOOL bSubmit) {
  LOG_D("CXHeaderCtrl::EndDragDivider %s\n", bSubmit ? "true" : "false");
  const int nItem = m_nDraggingItem;
  if (!m_bFullDrag) DrawTrackLine();
  if (!bSubmit) {
    if (m_bFullDrag) SetItemWidth(nItem, m_nDragStartWidth);
  } else if (!m_bFullDrag) {
    SetItemWidth(nItem, xheader::DragWidth(m_nDragStartWidth, m_ptDown.x, m_ptUp.x));
  }
  m_nDraggingItem = -1;
  ::ReleaseCapture();
  return NotifyParent(HDN_ENDTRACKA, 0);
}

HDHITTESTINFO CXHeaderCtrl::HitTestPoint(CPoint point) {
  HDHITTESTINFO hti{};
  hti.pt = point;
  SendMessage(HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hti));
  return hti;
}

LRESULT CXHeaderCtrl::NotifyParent(UINT nCode, int nItem) {
  CWnd* pParent = GetParent();
  if (!pParent) return 0;
  NMHEADER nmh{};
  nmh.hdr.hwndFrom = m_hWnd;
  nmh.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
  nmh.hdr.code = nCode;
  nmh.iItem = nItem;
  nmh.iButton = 0;
  nmh.pitem = nullptr;
  return pParent->SendMessage(WM_NOTIFY, nmh.hdr.idFrom, reinterpret_cast<LPARAM>(&nmh));
}

void CXHeaderCtrl::DrawTrackLine() {
  CWnd* pParent = GetParent();
  if (!pParent || m_nDraggingItem < 0) return;
  CRect rectItem;
  GetItemRect(m_nDraggingItem, &rectItem);
  const int x = xheader::TrackLineX(rectItem, m_ptDown.x, m_ptTrack.x);

  // The parent's window DC has its origin at the parent's window corner: the line's x,
  // measured in this header, is moved there so the line sits on the divider.
  CRect rectParent;
  pParent->GetWindowRect(&rectParent);
  CPoint origin(0, 0);
  ClientToScreen(&origin);
  const int xWindow = x + origin.x - rectParent.left;

  // The parent's whole window DC (in place of a cached, update-locked window DC).
  HDC hdc = ::GetWindowDC(pParent->m_hWnd);
  if (!hdc) return;
  HPEN hPen = ::CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HGDIOBJ hOldPen = ::SelectObject(hdc, hPen);
  const int nOldRop = ::SetROP2(hdc, R2_NOT);
  ::MoveToEx(hdc, xWindow, 0, nullptr);
  ::LineTo(hdc, xWindow, rectParent.Height());
  ::SetROP2(hdc, nOldRop);
  ::SelectObject(hdc, hOldPen);
  ::DeleteObject(hPen);
  ::ReleaseDC(pParent->m_hWnd, hdc);
}

BOOL CXHeaderCtrl::OnSetCursor(CWnd*, UINT, UINT) {
  CPoint pt;
  ::GetCursorPos(&pt);
  ScreenToClient(&pt);
  const HDHITTESTINFO hti = HitTestPoint(pt);
  HCURSOR hCursor = nullptr;
  if (hti.flags & HHT_ONDIVOPEN) {
    const int c = FindVisibleItem(hti.iItem);
    if (c >= 0) hCursor = LoadDividerCursor(GetItemWidth(c) < 1 ? kOpenDividerCursor : kDividerCursor);
  } else if (hti.flags & HHT_ONDIVIDER) {
    hCursor = LoadDividerCursor(kDividerCursor);
  }
  if (!hCursor) hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
  ::SetCursor(hCursor);
  return TRUE;
}

void CXHeaderCtrl::OnLButtonDblClk(UINT, CPoint point) {
  const HDHITTESTINFO hti = HitTestPoint(point);
  if (hti.flags & HHT_ONDIVOPEN) {
    LOG_W("\tOn 0 width divider\n");
    const int c = FindVisibleItem(hti.iItem);
    if (c >= 0 && GetItemWidth(c) > 0) NotifyParent(HDN_DIVIDERDBLCLICKA, c);
  }
  Default();
}
