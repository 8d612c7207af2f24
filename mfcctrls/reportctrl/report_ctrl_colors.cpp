// CReportCtrl: cell colours and images, the enabled look, and the custom drawing that puts
// the stored colours on the screen.
#include "mfcctrls/reportctrl/report_ctrl.h"

// Text colour of one cell, a column, a row or every cell; see SetCellColor for the result and
// ranges.
BOOL CReportCtrl::SetCellTextColor(int nItem, int nSubItem, COLORREF color, BOOL bRedraw) {
  return SetCellColor(nItem, nSubItem, color, true, bRedraw);
}

BOOL CReportCtrl::SetCellBackColor(int nItem, int nSubItem, COLORREF color, BOOL bRedraw) {
  return SetCellColor(nItem, nSubItem, color, false, bRedraw);
}

// Returns TRUE only when every row in range had a record. A row without one is skipped and makes
// the result FALSE. With nItem -1 and nSubItem 2 in a five-row list, column 2 of rows 0 to 4 is
// set.
BOOL CReportCtrl::SetCellColor(int nItem, int nSubItem, COLORREF color, bool text, BOOL bRedraw) {
  // Any open edit is committed first, so the parent may hear WM_REPORT_EDITED before the colours
  // change.
  FinishCellEdit(TRUE);
  if (color == static_cast<COLORREF>(-1)) color = ::GetSysColor(text ? COLOR_WINDOWTEXT : COLOR_WINDOW);
  // An invalid row stands for every row, an invalid column for every column.
  int first_row = IsValidRow(nItem) ? nItem : 0;
  // In an empty list last_row is -1, so the loop never runs and the result is TRUE.
  int last_row = IsValidRow(nItem) ? nItem : GetItemCount() - 1;
  int first_column = IsValidColumn(nSubItem) ? nSubItem : 0;
  int last_column = IsValidColumn(nSubItem) ? nSubItem : ColumnCount() - 1;
  BOOL all_set = TRUE;
  for (int row = first_row; row <= last_row; ++row) {
    RowRecord* record = Record(row);
    if (!record) {
      all_set = FALSE;
      continue;
    }
    std::vector<COLORREF>& colors = text ? record->textColors : record->backColors;
    // A record has one colour per column that existed when it was made, so later columns are
    // skipped here and keep no colour.
    for (int column = first_column; column <= last_column && column < static_cast<int>(colors.size()); ++column) {
      colors[static_cast<std::size_t>(column)] = color;
    }
  }
  if (bRedraw && GetSafeHwnd()) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  return all_set;
}

COLORREF CReportCtrl::GetCellTextColor(int nItem, int nSubItem) const {
  const RowRecord* record = Record(nItem);
  // -1 stands for no record or a column outside the record. It is the same value the setters read
  // as the system colour.
  if (!record || nSubItem < 0 || nSubItem >= static_cast<int>(record->textColors.size())) {
    return static_cast<COLORREF>(-1);
  }
  return record->textColors[static_cast<std::size_t>(nSubItem)];
}

COLORREF CReportCtrl::GetCellBackColor(int nItem, int nSubItem) const {
  const RowRecord* record = Record(nItem);
  if (!record || nSubItem < 0 || nSubItem >= static_cast<int>(record->backColors.size())) {
    return static_cast<COLORREF>(-1);
  }
  return record->backColors[static_cast<std::size_t>(nSubItem)];
}

BOOL CReportCtrl::SetCellImage(int nItem, int nSubItem, int nImage) {
  FinishCellEdit(TRUE);
  // Unlike the colours, an invalid row or column is not widened; nothing changes and the result is
  // FALSE.
  if (!IsValidRow(nItem) || !IsValidColumn(nSubItem)) return FALSE;
  return CListCtrl::SetItem(nItem, nSubItem, LVIF_IMAGE, nullptr, nImage, 0, 0, 0);
}

int CReportCtrl::GetCellImage(int nItem, int nSubItem) const {
  LVITEM item{};
  item.mask = LVIF_IMAGE;
  item.iItem = nItem;
  item.iSubItem = nSubItem;
  // -1 also when the list cannot report the item.
  if (!IsValidRow(nItem) || !IsValidColumn(nSubItem) || !CListCtrl::GetItem(&item)) return -1;
  return item.iImage;
}

BOOL CReportCtrl::EnableWindow(BOOL bEnable) {
  // Every cell's background is overwritten, replacing any colours set before. Enabled gives plain
  // white rather than the system window colour.
  SetCellBackColor(-1, -1, bEnable ? RGB(255, 255, 255) : ::GetSysColor(COLOR_BTNFACE), TRUE);
  return CWnd::EnableWindow(bEnable);
}

void CReportCtrl::OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(pNMHDR);
  *pResult = CDRF_DODEFAULT;
  switch (draw->nmcd.dwDrawStage) {
    // This value also asks for per-item notifications at the prepaint stage, and for per-cell ones
    // at the item stage. Without it the sub-item case below is never reached.
    case CDDS_PREPAINT:
    case CDDS_ITEMPREPAINT:
      *pResult = CDRF_NOTIFYSUBITEMDRAW;
      break;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
      // A row without a record (inserted around the class) keeps the list's own colours.
      const RowRecord* record = Record(static_cast<int>(draw->nmcd.dwItemSpec));
      auto column = static_cast<std::size_t>(draw->iSubItem);
      // NewRecord fills backColors to the same length as textColors, so one bound check covers
      // both.
      if (record && draw->iSubItem >= 0 && column < record->textColors.size()) {
        draw->clrText = record->textColors[column];
        draw->clrTextBk = record->backColors[column];
      }
      break;
    }
    default:
      break;
  }
}

BOOL CReportCtrl::OnItemChanged(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  return FALSE;  // the parent hears of it too
}
