// CXListCtrl: images, the special cell kinds, tooltip texts and cell geometry.
#include <algorithm>

#include "common/log/log.h"
#include "mfcctrls/xlistctrl/xlistctrl.h"

namespace {

// Period of the animation timer in milliseconds; each tick moves every animated cell one frame, so
// 100 gives ten frames a second.
constexpr UINT kAnimationMs = 100;

}  // namespace

// ---- Images ----------------------------------------------------------------------------

BOOL CXListCtrl::AddImageList(UINT nBitmapID, COLORREF crMask) {
  CBitmap bitmap;
  BITMAP info{};
  // The bitmap is read as a strip of square images, one per bitmap height; a zero height is
  // refused here, which also keeps the division below from dividing by zero.
  if (!bitmap.LoadBitmap(nBitmapID) || !bitmap.GetBitmap(&info) || info.bmHeight <= 0) {
    LOG_C("Ups\n");
    return FALSE;
  }
  auto list = std::make_unique<CImageList>();
  // A 160 x 16 strip gives 10 images; a width that is not a multiple of the height drops the last
  // partial image from the count.
  int count = static_cast<int>(info.bmWidth / info.bmHeight);
  if (!list->Create(info.bmHeight, info.bmHeight, ILC_COLOR32 | ILC_MASK, count, 1)) return FALSE;
  list->Add(&bitmap, crMask);
  // Only a list taller than every earlier one becomes the platform's small image list, so the row
  // height follows the tallest images: adding 16, then 32, then 16 leaves the 32-pixel list
  // attached.
  if (info.bmHeight > m_nMaxImageHeight) {
    m_nMaxImageHeight = info.bmHeight;
    SetImageList(list.get(), LVSIL_SMALL);
  }
  // The position in m_ImageLists is what a cell's nImageList indexes; moving the unique_ptr keeps
  // the object's address, so the pointer handed to SetImageList stays valid.
  m_ImageLists.push_back(std::move(list));
  // The header's image index is the column's check state (see GetHeaderCheckedState), so its own
  // image list is set on it again once it exists and the header is subclassed.
  if (m_HeaderImageList.GetSafeHandle() && m_bHeaderSubclassed) m_HeaderCtrl.SetImageList(&m_HeaderImageList);
  return TRUE;
}

// Unlike the bitmap overload, the copy always becomes the small image list whatever its height,
// and m_nMaxImageHeight is left unchanged.
BOOL CXListCtrl::AddImageList(CImageList* pSource) {
  if (!pSource) return FALSE;
  auto list = std::make_unique<CImageList>();
  if (!list->Create(pSource)) return FALSE;
  SetImageList(list.get(), LVSIL_SMALL);
  m_ImageLists.push_back(std::move(list));
  if (m_HeaderImageList.GetSafeHandle() && m_bHeaderSubclassed) m_HeaderCtrl.SetImageList(&m_HeaderImageList);
  return TRUE;
}

BOOL CXListCtrl::SetItemImage(int nItem, int nSubItem, int nImage, int nImageList, DWORD dwAnimation) {
  if (nItem < 0 || !ValidateCell(nItem, nSubItem)) return FALSE;
  // A missing image list is only logged and the index is still stored; DrawCellImage later draws
  // no image for an index outside m_ImageLists.
  if (nImageList != 0 && static_cast<int>(m_ImageLists.size()) < nImageList + 1) LOG_C("Must load an imagelist\n");
  XLISTCTRLDATA* cell = Cell(nItem, nSubItem);
  if (!cell) {
    LOG_C("Item must exist\n");
    return FALSE;
  }
  // A negative image clears the cell's image and returns early, leaving its animation range and
  // image list as they were.
  if (nImage < 0) {
    cell->nImage = -1;
    return TRUE;
  }
  cell->nImage = nImage;
  // dwAnimation packs the first frame in the high word and the last in the low word: 0x00030007
  // cycles images 3 to 7.
  if (dwAnimation) {
    // The timer is stopped and started again so a new period begins from this call.
    KillTimer(kAnimationTimer);
    // Each cell pointer is stored once, however often the cell is set to animate.
    if (std::find(m_AnimatedCells.begin(), m_AnimatedCells.end(), cell) == m_AnimatedCells.end())
      m_AnimatedCells.push_back(cell);
    // AdvanceAnimations restarts at nAnimFirst when the image is below it or at nAnimLast, else
    // steps by one: starting at 5 with range 3..7 gives 6, 7, 3, 4, ...
    cell->nAnimFirst = static_cast<int>(HIWORD(dwAnimation));
    cell->nAnimLast = static_cast<int>(LOWORD(dwAnimation));
    SetTimer(kAnimationTimer, kAnimationMs);
  } else {
    cell->nAnimFirst = 0;
    cell->nAnimLast = 0;
  }
  cell->nImageList = nImageList;
  // Repaints only this cell's rectangle, immediately.
  UpdateSubItem(nItem, nSubItem);
  return TRUE;
}

// ---- Cell kinds ------------------------------------------------------------------------

BOOL CXListCtrl::SetProgress(int nItem, int nSubItem, BOOL bShowText, LPCTSTR lpszFormat) {
  // Each call restarts the bar at 0 percent.
  if (!ValidateCell(nItem, nSubItem)) return FALSE;
  XLISTCTRLDATA* cell = Cell(nItem, nSubItem);
  if (!cell) return FALSE;
  cell->bProgress = TRUE;
  cell->nProgress = 0;
  cell->bProgressText = bShowText;
  // A null format is stored as empty, which the painter treats as "%d%%".
  cell->strProgressFormat = lpszFormat ? lpszFormat : "";
  UpdateSubItem(nItem, nSubItem);
  return TRUE;
}

void CXListCtrl::UpdateProgress(int nItem, int nSubItem, int nPercent) {
  // A value outside 0..100, such as 150, is ignored and the previous percentage stays.
  if (nPercent < 0 || nPercent > 100 || !ValidateCell(nItem, nSubItem)) return;
  XLISTCTRLDATA* cell = Cell(nItem, nSubItem);
  if (!cell) return;
  cell->nProgress = nPercent;
  UpdateSubItem(nItem, nSubItem);
}

// Only the progress flag and value are reset; the format and text flag stay for a later
// SetProgress.
void CXListCtrl::DeleteProgress(int nItem, int nSubItem) {
  if (!ValidateCell(nItem, nSubItem)) return;
  XLISTCTRLDATA* cell = Cell(nItem, nSubItem);
  if (!cell) return;
  cell->bProgress = FALSE;
  cell->nProgress = 0;
  UpdateSubItem(nItem, nSubItem);
}

// Start and stop are stored as given, with no ordering or range check; xlist::PaintBar interprets
// them.
BOOL CXListCtrl::SetBar(int nItem, int nSubItem, int nStart, int nStop, COLORREF crBar) {
  if (!ValidateCell(nItem, nSubItem)) return FALSE;
  XLISTCTRLDATA* cell = Cell(nItem, nSubItem);
  if (!cell) return FALSE;
  cell->bBar = TRUE;
  cell->nBarStart = nStart;
  cell->nBarStop = nStop;
  cell->crBar = crBar;
  UpdateSubItem(nItem, nSubItem);
  return TRUE;
}

// A column's header check box shows 2 when every cell of the column that has a check box
// is set, else 1; a column without one (state 0) is left alone.
void CXListCtrl::UpdateHeaderCheckState(int nSubItem) {
  // State 0 means the column has no header box; a column with one shows 1 or 2.
  if (GetHeaderCheckedState(nSubItem) == 0) return;
  int count = PlatformItemCount();
  bool all_set = true;
  // Cells with state -1 (no box) and items without a record do not clear the flag, so states 1,
  // -1, 1 give 2 and 1, 0 give 1; the loop stops at the first clear box.
  for (int i = 0; i < count && all_set; ++i) {
    XLISTCTRLDATA* cell = Cell(i, nSubItem);
    if (cell && cell->nCheckState == 0) all_set = false;
  }
  SetHeaderCheckedState(nSubItem, all_set ? 2 : 1);
}

BOOL CXListCtrl::SetCheckbox(int nItem, int nSubItem, int nCheckState) {
  // Only -1 (remove the box), 0 and 1 are accepted.
  if (nCheckState < -1 || nCheckState > 1 || !ValidateCell(nItem, nSubItem)) return FALSE;
  XLISTCTRLDATA* cell = Cell(nItem, nSubItem);
  if (!cell) return FALSE;
  cell->nCheckState = nCheckState;
  UpdateSubItem(nItem, nSubItem);
  // The header box is recomputed after every change so it follows the cells.
  UpdateHeaderCheckState(nSubItem);
  return TRUE;
}

int CXListCtrl::GetCheckbox(int nItem, int nSubItem) {
  // An invalid cell also gives -1, the same value as a cell with no box.
  if (!ValidateCell(nItem, nSubItem)) return -1;
  XLISTCTRLDATA* cell = Cell(nItem, nSubItem);
  return cell ? cell->nCheckState : -1;
}

int CXListCtrl::CountCheckedItems(int nSubItem) {
  // Checks the column itself, so an out-of-range column counts 0; only state 1 is counted.
  if (nSubItem < 0 || nSubItem >= GetColumns()) return 0;
  int count = 0;
  for (int i = 0, n = PlatformItemCount(); i < n; ++i) {
    XLISTCTRLDATA* cell = Cell(i, nSubItem);
    if (cell && cell->nCheckState == 1) ++count;
  }
  return count;
}

int CXListCtrl::GetHeaderCheckedState(int nSubItem) {
  // The header item's image index doubles as the check state: 0 none, 1 clear, 2 set; -1 means a
  // bad column, an unsubclassed header or a failed read.
  if (nSubItem < 0 || nSubItem >= GetColumns() || !m_bHeaderSubclassed) return -1;
  HDITEM item{};
  item.mask = HDI_IMAGE;
  if (!m_HeaderCtrl.GetItem(nSubItem, &item)) return -1;
  return item.iImage;
}

BOOL CXListCtrl::SetHeaderCheckedState(int nSubItem, int nState) {
  // States outside 0..2 are refused, as are bad columns and an unsubclassed header.
  if (nState < 0 || nState > 2 || nSubItem < 0 || nSubItem >= GetColumns() || !m_bHeaderSubclassed) return FALSE;
  HDITEM item{};
  item.mask = HDI_IMAGE;
  item.iImage = nState;
  return m_HeaderCtrl.SetItem(nSubItem, &item);
}

BOOL CXListCtrl::OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult) {
  LOG_D("Header click\n");
  auto* list_view = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
  int column = list_view->iSubItem;
  int state = GetHeaderCheckedState(column);
  // Only a column with a header box toggles: 1 becomes 2 and 2 becomes 1.
  if (state > 0) {
    int new_state = state == 1 ? 2 : 1;
    SetHeaderCheckedState(column, new_state);
    // The header is repainted before the cells are walked, so it changes first.
    m_HeaderCtrl.UpdateWindow();
    for (int i = 0, n = PlatformItemCount(); i < n; ++i) {
      XLISTCTRLDATA* cell = Cell(i, column);
      // Cells without a box are skipped; the rest follow the header, 2 setting every box to 1 and
      // 1 clearing it to 0.
      if (!cell || cell->nCheckState < 0) continue;
      cell->nCheckState = new_state == 2 ? 1 : 0;
      UpdateSubItem(i, column);
    }
  }
  *pResult = 0;
  // FALSE lets the parent see the column click too.
  return FALSE;
}

BOOL CXListCtrl::SetComboBox(int nItem, int nSubItem, BOOL bEnable, CStringArray* psa, int nRows, int nInitialSel) {
  if (!psa || nRows <= 0 || !ValidateCell(nItem, nSubItem)) return FALSE;
  // An out-of-range selection falls back to 0: 5 with three strings gives 0.
  if (nInitialSel < 0 || nInitialSel >= psa->GetSize()) nInitialSel = 0;
  XLISTCTRLDATA* cell = Cell(nItem, nSubItem);
  if (!cell) return FALSE;
  cell->bCombo = bEnable;
  // Disabling keeps the old choices, rows and selection in the record.
  if (bEnable) {
    cell->psaChoices = psa;
    cell->nComboRows = nRows;
    cell->nComboInitialSel = nInitialSel;
    // The chosen string is stored as the cell's text; with an empty array nothing is written.
    if (nInitialSel < psa->GetSize()) PlatformSetItemText(nItem, nSubItem, psa->GetAt(nInitialSel));
  }
  UpdateSubItem(nItem, nSubItem);
  return TRUE;
}

CString CXListCtrl::GetComboText(int nItem, int nSubItem) {
  if (!ValidateCell(nItem, nSubItem)) return CString();
  // The combo's value is just the cell text, which the drop-down writes on a choice.
  return PlatformItemText(nItem, nSubItem);
}

// ---- Tooltips --------------------------------------------------------------------------

BOOL CXListCtrl::SetItemToolTipText(int nItem, int nSubItem, LPCTSTR lpszToolTipText) {
  if (!ValidateCell(nItem, nSubItem)) return FALSE;
  XLISTCTRLDATA* cell = Cell(nItem, nSubItem);
  if (!cell) return FALSE;
  // Only stored; a null text is kept as empty, with no repaint since the tip is not drawn in the
  // cell.
  cell->strToolTip = lpszToolTipText ? lpszToolTipText : "";
  return TRUE;
}

CString CXListCtrl::GetItemToolTipText(int nItem, int nSubItem) {
  if (!ValidateCell(nItem, nSubItem)) return CString();
  XLISTCTRLDATA* cell = Cell(nItem, nSubItem);
  return cell ? cell->strToolTip : CString();
}

void CXListCtrl::DeleteAllToolTips() {
  // Clears the tip of every record of every item in m_Records.
  for (auto& [key, records] : m_Records)
    for (auto& cell : records->cells) cell.strToolTip = "";
}

// ---- Geometry --------------------------------------------------------------------------

void CXListCtrl::UpdateSubItem(int nItem, int nSubItem) {
  if (!IsValidCell(nItem, nSubItem)) return;
  CRect rect;
  if (!GetSubItemRect(nItem, nSubItem, LVIR_BOUNDS, rect)) return;
  // Grows the rectangle by 2 pixels each side, so a 100 x 20 cell invalidates 104 x 24.
  rect.InflateRect(2, 2);
  InvalidateRect(&rect);
  UpdateWindow();
}

// The platform answers the whole row for column 0; the cell is the space between its
// neighbours in display order.
BOOL CXListCtrl::GetSubItemRect(int nItem, int nSubItem, int nArea, CRect& rect) {
  if (!ValidateCell(nItem, nSubItem)) return FALSE;
  BOOL result = PlatformSubItemRect(nItem, nSubItem, nArea, rect);
  int columns = GetColumns();
  // Other columns, and any column of a one-column list, keep the platform's rectangle.
  if (nSubItem != 0 || columns <= 1) return result;
  std::vector<int> order(static_cast<size_t>(columns));
  // order[k] is the column shown at display position k.
  SendMessage(LVM_GETCOLUMNORDERARRAY, static_cast<WPARAM>(columns), reinterpret_cast<LPARAM>(order.data()));
  // p is column 0's display position; with order {2, 0, 1}, p = 1, so the cell runs from column
  // 2's right edge to column 1's left edge.
  int p = static_cast<int>(std::find(order.begin(), order.end(), 0) - order.begin());
  CRect neighbour;
  // First on screen: the left edge stays the row's left and only the right edge comes from the
  // next column.
  if (p == 0) {
    PlatformSubItemRect(nItem, order[1], LVIR_BOUNDS, neighbour);
    rect.right = neighbour.left;
  } else if (p >= columns - 1) {
    PlatformSubItemRect(nItem, order[static_cast<size_t>(columns - 2)], LVIR_BOUNDS, neighbour);
    rect.left = neighbour.right;
  } else {
    PlatformSubItemRect(nItem, order[static_cast<size_t>(p - 1)], LVIR_BOUNDS, neighbour);
    rect.left = neighbour.right;
    PlatformSubItemRect(nItem, order[static_cast<size_t>(p + 1)], LVIR_BOUNDS, neighbour);
    rect.right = neighbour.left;
  }
  return result;
}
