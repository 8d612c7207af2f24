/*
 * Keeps the extended header's per-column bookkeeping on top of the platform header. Each item's
 * lParam holds a t_HeaderItemInfo record reached through GetItemInfo. Hiding a column saves its
 * width in that record and sets the width to 0. Every visibility change or drag reorder ends in
 * MoveHiddenToEnd, which rewrites the platform's order array so that visible columns come first.
 * The order arithmetic lives in the xheader helpers, while this file reads item count, order and
 * visibility from the window and writes results back.
 */
#include "mfcctrls/xlistctrl/xheaderctrl.h"

#include "common/log/log.h"
#include "mfcctrls/xlistctrl/xheaderctrl_order.h"
#include "mfcctrls/xlistctrl/xlistmsgs.h"

IMPLEMENT_DYNCREATE(CXHeaderCtrl, CHeaderCtrl)

BEGIN_MESSAGE_MAP(CXHeaderCtrl, CHeaderCtrl)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_SYSCOLORCHANGE()
ON_MESSAGE(HDM_INSERTITEMA, &CXHeaderCtrl::OnInsertItem)
ON_MESSAGE(HDM_INSERTITEMW, &CXHeaderCtrl::OnInsertItem)
ON_MESSAGE(HDM_DELETEITEM, &CXHeaderCtrl::OnDeleteItem)
ON_MESSAGE(HDM_SETIMAGELIST, &CXHeaderCtrl::OnSetImageList)
ON_MESSAGE(HDM_LAYOUT, &CXHeaderCtrl::OnLayout)
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_CAPTURECHANGED()
ON_WM_SETCURSOR()
ON_WM_LBUTTONDBLCLK()
ON_WM_DESTROY()
ON_REGISTERED_MESSAGE(RWM_HEADER_REORDER, &CXHeaderCtrl::OnHeaderReorder)
END_MESSAGE_MAP()

CXHeaderCtrl::CXHeaderCtrl() { ReadSysColors(); }

CXHeaderCtrl::~CXHeaderCtrl() = default;

void CXHeaderCtrl::ReadSysColors() {
  m_cr3DHighLight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
  m_cr3DShadow = ::GetSysColor(COLOR_BTNSHADOW);
  m_cr3DFace = ::GetSysColor(COLOR_BTNFACE);
  m_crBtnText = ::GetSysColor(COLOR_BTNTEXT);
  m_crGrayText = ::GetSysColor(COLOR_GRAYTEXT);
}

std::vector<int> CXHeaderCtrl::ReadOrder() {
  // Sized by the item count: the header has no fixed column limit.
  const int n = GetItemCount();
  // Callers get an empty order both when there are no items and when GetOrderArray fails.
  if (n <= 0) return {};
  std::vector<int> order(static_cast<size_t>(n));
  if (!GetOrderArray(order.data(), n)) return {};
  return order;
}

// Only kinds 1 to 4 are known; any other kind returns FALSE without a redraw. Kind 2 splits the
// value into words, so 0x00100008 gives a low of 8 and a high of 16.
BOOL CXHeaderCtrl::SetStyleValue(int nKind, DWORD dwValue) {
  switch (nKind) {
    case 1: m_iSpacing = static_cast<int>(dwValue); break;
    case 2:
      m_nStyleValue2Low = LOWORD(dwValue);
      m_nStyleValue2High = HIWORD(dwValue);
      break;
    case 3: m_bExtendLayout = dwValue ? TRUE : FALSE; break;
    case 4: m_nStyleValue4 = static_cast<int>(dwValue); break;
    default: return FALSE;
  }
  Invalidate();
  return TRUE;
}

BOOL CXHeaderCtrl::SetItemWidth(int nItem, int cx) {
  HDITEM hdi{};
  hdi.mask = HDI_WIDTH;
  hdi.cxy = cx;
  return SetItem(nItem, &hdi);
}

int CXHeaderCtrl::GetItemWidth(int nItem) {
  HDITEM hdi{};
  hdi.mask = HDI_WIDTH;
  // A failed read returns 0, the same value a hidden column's width has.
  return GetItem(nItem, &hdi) ? hdi.cxy : 0;
}

BOOL CXHeaderCtrl::GetItemWidths(int* p, int n) {
  // A count of 0 or less succeeds even with a null array. A failing item stops the loop and leaves
  // the earlier entries already written.
  if (n > 0 && !p) return FALSE;
  for (int i = 0; i < n; ++i) {
    HDITEM hdi{};
    hdi.mask = HDI_WIDTH;
    if (!GetItem(i, &hdi)) return FALSE;
    p[i] = hdi.cxy;
  }
  return TRUE;
}

BOOL CXHeaderCtrl::SetItemWidths(int n, const int* p) {
  if (n > 0 && !p) return FALSE;
  for (int i = 0; i < n; ++i) {
    // Widths come from saved layouts: a negative one is taken as 0.
    if (!SetItemWidth(i, p[i] < 0 ? 0 : p[i])) return FALSE;
  }
  return TRUE;
}

BOOL CXHeaderCtrl::GetVisible(int nItem) {
  t_HeaderItemInfo* pInfo = GetItemInfo(nItem);
  // An item without a record counts as hidden, so MoveHiddenToEnd also sends it to the end.
  return pInfo && pInfo->bVisible ? TRUE : FALSE;
}

BOOL CXHeaderCtrl::GetVisibleArray(int* p, int n) {
  // Returns TRUE even when p is null and nothing is written.
  for (int i = 0; p && i < n; ++i) p[i] = GetVisible(i);
  return TRUE;
}

BOOL CXHeaderCtrl::SetVisibleArray(int n, const int* p) {
  for (int i = 0; p && i < n; ++i) SetVisible(i, p[i]);
  return TRUE;
}

int CXHeaderCtrl::GetVisibleCount() {
  int nCount = 0;
  const int n = GetItemCount();
  for (int i = 0; i < n; ++i) nCount += GetVisible(i) ? 1 : 0;
  return nCount;
}

void CXHeaderCtrl::SetVisible(int nItem, BOOL bVisible) {
  t_HeaderItemInfo* pInfo = GetItemInfo(nItem);
  if (!pInfo) return;
  // Any nonzero value counts as shown. Asking for the current state returns before widths or order
  // are touched.
  bVisible = bVisible ? TRUE : FALSE;
  if ((pInfo->bVisible ? TRUE : FALSE) == bVisible) return;
  pInfo->bVisible = bVisible;

  // The record's flag is already updated at this point, because GetVisibleCount and
  // MoveHiddenToEnd read it.
  std::vector<int> order = ReadOrder();
  const int n = static_cast<int>(order.size());
  // If the order could not be read, n is 0, so MoveHiddenToEnd rejects it and nothing is
  // reordered.
  const int p = xheader::IndexToOrder(order, nItem);
  if (bVisible) {
    RestoreItemWidth(nItem);
    // When a column was dragged behind hidden ones the target lies right of it; the
    // move works either way.
    xheader::MoveToPosition(order, p, xheader::ShowTargetPosition(nItem, GetVisibleCount()));
  } else {
    // The width must be saved before it is zeroed, or RestoreItemWidth would bring back 0.
    pInfo->nSavedWidth = GetItemWidth(nItem);
    SetItemWidth(nItem, 0);
  }
  MoveHiddenToEnd(n, order.data());
}

BOOL CXHeaderCtrl::GetMayHide(int nItem) {
  t_HeaderItemInfo* pInfo = GetItemInfo(nItem);
  return pInfo ? pInfo->bMayHide : FALSE;
}

void CXHeaderCtrl::SetMayHide(int nItem, BOOL bMayHide) {
  if (t_HeaderItemInfo* pInfo = GetItemInfo(nItem)) pInfo->bMayHide = bMayHide;
}

BOOL CXHeaderCtrl::GetMayDrag(int nItem) {
  t_HeaderItemInfo* pInfo = GetItemInfo(nItem);
  return pInfo ? pInfo->bMayDrag : FALSE;
}

void CXHeaderCtrl::SetMayDrag(int nItem, BOOL bMayDrag) {
  if (t_HeaderItemInfo* pInfo = GetItemInfo(nItem)) pInfo->bMayDrag = bMayDrag;
}

// The lParam is returned as the record pointer; it is null when GetItem fails or no record was
// set.
t_HeaderItemInfo* CXHeaderCtrl::GetItemInfo(int nItem) {
  HDITEM hdi{};
  hdi.mask = HDI_LPARAM;
  if (!GetItem(nItem, &hdi)) return nullptr;
  return reinterpret_cast<t_HeaderItemInfo*>(hdi.lParam);
}

BOOL CXHeaderCtrl::SetItemInfo(int nItem, t_HeaderItemInfo* pInfo) {
  HDITEM hdi{};
  hdi.mask = HDI_LPARAM;
  hdi.lParam = reinterpret_cast<LPARAM>(pInfo);
  return SetItem(nItem, &hdi);
}

BOOL CXHeaderCtrl::RestoreItemWidth(int nItem) {
  t_HeaderItemInfo* pInfo = GetItemInfo(nItem);
  return pInfo ? SetItemWidth(nItem, pInfo->nSavedWidth) : FALSE;
}

int CXHeaderCtrl::IndexToOrder(int nItem) { return xheader::IndexToOrder(ReadOrder(), nItem); }

int CXHeaderCtrl::FindVisibleItem(int nItem) {
  const std::vector<int> order = ReadOrder();
  std::vector<bool> visible(order.size());
  // Visibility is indexed by column number, the same numbers the order array holds.
  for (size_t i = 0; i < visible.size(); ++i) visible[i] = GetVisible(static_cast<int>(i)) != FALSE;
  return xheader::FindVisibleItem(order, visible, nItem);
}

BOOL CXHeaderCtrl::MoveHiddenToEnd(int n, const int* pOrder) {
  // Only a full permutation of this header's columns is a display order.
  if (n != GetItemCount() || !xheader::IsValidOrderArray(pOrder, n)) return FALSE;
  std::vector<bool> visible(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) visible[static_cast<size_t>(i)] = GetVisible(i) != FALSE;
  std::vector<int> order = xheader::MoveHiddenToEnd(std::vector<int>(pOrder, pOrder + n), visible);
  BOOL bResult = SetOrderArray(n, order.data());
  // The parent is invalidated whether or not SetOrderArray succeeded.
  if (CWnd* pParent = GetParent()) pParent->Invalidate(TRUE);
  return bResult;
}

// Checks items in index order and returns the first whose rectangle holds the point, or -1 when
// none does.
int CXHeaderCtrl::HitTestItem(CPoint pt) {
  const int n = GetItemCount();
  for (int i = 0; i < n; ++i) {
    CRect rect;
    if (GetItemRect(i, &rect) && rect.PtInRect(pt)) return i;
  }
  return -1;
}

void CXHeaderCtrl::DrawItem(LPDRAWITEMSTRUCT) {}

// Erasing is skipped because OnPaint covers the whole header.
BOOL CXHeaderCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void CXHeaderCtrl::OnSysColorChange() {
  LOG_T("in CXHeaderCtrl::OnSysColorChange\n");
  // Default processing runs first, then the cached colours are re-read.
  Default();
  ReadSysColors();
}

LRESULT CXHeaderCtrl::OnInsertItem(WPARAM, LPARAM) { return Default(); }

LRESULT CXHeaderCtrl::OnDeleteItem(WPARAM, LPARAM) { return Default(); }

LRESULT CXHeaderCtrl::OnSetImageList(WPARAM, LPARAM lParam) {
  IMAGEINFO info{};
  auto hImageList = reinterpret_cast<HIMAGELIST>(lParam);
  // The image size is taken from image 0. A null or empty image list keeps the previous size, and
  // the message always reaches Default.
  if (hImageList && ImageList_GetImageInfo(hImageList, 0, &info)) {
    m_sizeImage = CSize(info.rcImage.right - info.rcImage.left, info.rcImage.bottom - info.rcImage.top);
  }
  return Default();
}

LRESULT CXHeaderCtrl::OnLayout(WPARAM, LPARAM lParam) {
  auto* pLayout = reinterpret_cast<HDLAYOUT*>(lParam);
  // With kind 3 set, the rectangle the platform lays out is widened by two border widths before
  // default layout runs.
  if (m_bExtendLayout && pLayout && pLayout->prc) pLayout->prc->right += 2 * ::GetSystemMetrics(SM_CXBORDER);
  return CWnd::DefWindowProc(HDM_LAYOUT, 0, lParam);
}

void CXHeaderCtrl::OnDestroy() {
  const int n = GetItemCount();
  // Each record is deleted and its lParam cleared before Default runs, so no item keeps a pointer
  // to freed memory.
  for (int i = 0; i < n; ++i) {
    delete GetItemInfo(i);
    SetItemInfo(i, nullptr);
  }
  Default();
}

LRESULT CXHeaderCtrl::OnHeaderReorder(WPARAM, LPARAM) {
  LOG_D("************************ CXHeaderCtrl::OnHdnEndDrag\n");
  // Re-applies the visible-first order to the order left after a drag.
  std::vector<int> order = ReadOrder();
  MoveHiddenToEnd(static_cast<int>(order.size()), order.data());
  return 1;
}
