// CReportCtrl: columns and rows, cell texts and the caller's row data.
#include <algorithm>
#include <cstdio>

#include "mfcctrls/reportctrl/report_columns.h"
#include "mfcctrls/reportctrl/report_ctrl.h"
#include "mfcctrls/reportctrl/report_format.h"

namespace {

// Builds an LVITEM from separate arguments. A null text is replaced by an empty string, so pszText
// is never null even when LVIF_TEXT is set.
LVITEM MakeItem(UINT mask, int item, int sub_item, LPCTSTR text, int image, UINT state, UINT state_mask, LPARAM param) {
  LVITEM result{};
  result.mask = mask;
  result.iItem = item;
  result.iSubItem = sub_item;
  result.pszText = const_cast<LPSTR>(text ? text : "");
  result.iImage = image;
  result.state = state;
  result.stateMask = state_mask;
  result.lParam = param;
  return result;
}

}  // namespace

// Ends any cell edit and clears the rows, the columns and the sort before parsing, so the old
// rows' colour vectors never meet the new column set. Returns TRUE only when at least one column
// was inserted. A spec that yields no columns leaves an empty control and returns FALSE.
BOOL CReportCtrl::DefineColumns(LPCTSTR lpszColumns) {
  FinishCellEdit(TRUE);
  DeleteAllItems();
  RemoveAllColumns();
  ForgetSort();
  int added = 0;
  for (const report::ColumnDef& column : report::ParseColumnDefs(lpszColumns)) {
    // Any alignment other than centre or right becomes left.
    int format = column.align == report::ColumnAlign::kCentre  ? LVCFMT_CENTER
                 : column.align == report::ColumnAlign::kRight ? LVCFMT_RIGHT
                                                               : LVCFMT_LEFT;
    // Each column is appended at the current count, so the columns keep the order of the spec.
    if (InsertColumn(ColumnCount(), column.name.c_str(), format, column.width) >= 0) ++added;
  }
  return added > 0;
}

int CReportCtrl::ColumnCount() const {
  CHeaderCtrl* header = GetHeaderCtrl();
  // Without a header control the count is 0, so callers see no columns.
  return header ? header->GetItemCount() : 0;
}

// After the list inserts the column, every row record gets a text colour and a back colour at the
// same index, taken from the system window-text and window colours. This keeps each record's
// colour vectors aligned with the columns. The index is clamped to the vector size: inserting
// column 5 into a record that holds 3 colours inserts at 3.
int CReportCtrl::InsertColumn(int nCol, const LVCOLUMN* pColumn) {
  FinishCellEdit(TRUE);
  int column = CListCtrl::InsertColumn(nCol, pColumn);
  if (column < 0) return column;
  for (auto& [key, record] : m_records) {
    auto at = static_cast<std::size_t>(std::min<int>(column, static_cast<int>(record->textColors.size())));
    record->textColors.insert(record->textColors.begin() + static_cast<std::ptrdiff_t>(at), ::GetSysColor(COLOR_WINDOWTEXT));
    record->backColors.insert(record->backColors.begin() + static_cast<std::ptrdiff_t>(at), ::GetSysColor(COLOR_WINDOW));
  }
  return column;
}

// Width and sub-item are put in the mask only when they are 0 or more, so -1 leaves both to the
// list's defaults.
int CReportCtrl::InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem) {
  LVCOLUMN column{};
  column.mask = LVCF_FMT | LVCF_TEXT;
  column.fmt = nFormat;
  column.pszText = const_cast<LPSTR>(lpszColumnHeading ? lpszColumnHeading : "");
  if (nWidth >= 0) {
    column.mask |= LVCF_WIDTH;
    column.cx = nWidth;
  }
  if (nSubItem >= 0) {
    column.mask |= LVCF_SUBITEM;
    column.iSubItem = nSubItem;
  }
  return InsertColumn(nCol, &column);
}

// A record's colour entries are removed only when its vectors reach that index. The list's
// deletion must succeed first, or nothing changes.
BOOL CReportCtrl::DeleteColumn(int nCol) {
  FinishCellEdit(TRUE);
  if (!CListCtrl::DeleteColumn(nCol)) return FALSE;
  for (auto& [key, record] : m_records) {
    if (nCol < static_cast<int>(record->textColors.size())) {
      record->textColors.erase(record->textColors.begin() + nCol);
      record->backColors.erase(record->backColors.begin() + nCol);
    }
  }
  return TRUE;
}

// Deletes column 0 until none are left. A failed deletion ends the loop instead of spinning
// forever. The result is always TRUE.
BOOL CReportCtrl::RemoveAllColumns() {
  FinishCellEdit(TRUE);
  while (ColumnCount() > 0 && DeleteColumn(0)) {
  }
  return TRUE;
}

// The list item's lParam is replaced by the key of a new record. The record holds the caller's
// data: lParam when LVIF_PARAM is set, otherwise 0. At least one column is required, or the call
// returns -1.
int CReportCtrl::InsertItem(const LVITEM* pItem) {
  FinishCellEdit(TRUE);
  ASSERT(ColumnCount() > 0);
  if (!pItem || ColumnCount() <= 0) return -1;
  LVITEM item = *pItem;
  // Only the low DWORD of the caller's lParam is kept.
  DWORD data = (item.mask & LVIF_PARAM) ? static_cast<DWORD>(item.lParam) : 0;
  item.mask |= LVIF_PARAM;
  item.lParam = NewRecord(data);
  int row = CListCtrl::InsertItem(&item);
  // If the list refuses the item, its record is erased so no record is left without a row.
  if (row < 0) {
    m_records.erase(item.lParam);
    return -1;
  }
  // A new row can break the current order, so the sort is forgotten.
  ForgetSort();
  return row;
}

int CReportCtrl::InsertItem(int nItem, LPCTSTR lpszItem) {
  return InsertItem(LVIF_TEXT, nItem, lpszItem, 0, 0, 0, 0);
}

int CReportCtrl::InsertItem(int nItem, LPCTSTR lpszItem, int nImage) {
  return InsertItem(LVIF_TEXT | LVIF_IMAGE, nItem, lpszItem, 0, 0, nImage, 0);
}

int CReportCtrl::InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, UINT nState, UINT nStateMask, int nImage,
                            LPARAM lParam) {
  LVITEM item = MakeItem(nMask, nItem, 0, lpszItem, nImage, nState, nStateMask, lParam);
  return InsertItem(&item);
}

// The first text becomes the item text, or an empty text when the list is empty. The later texts
// fill columns 1 and up until the columns or the texts run out or a null text is met. Example:
// with 3 columns, {"a","b",nullptr,"d"} writes "a" and "b" and stops at column 2.
int CReportCtrl::InsertRowTextList(int nItem, std::initializer_list<LPCTSTR> texts) {
  const LPCTSTR* text = texts.begin();
  int row = InsertItem(nItem, texts.size() > 0 ? *text : "");
  if (row < 0) return -1;
  int columns = ColumnCount();
  for (int column = 1; column < columns && column < static_cast<int>(texts.size()); ++column) {
    if (!text[column]) break;
    CListCtrl::SetItemText(row, column, text[column]);
  }
  return row;
}

// The edit is finished with FALSE only when the deleted row is the one being edited. The next row
// is selected before the deletion, while it still exists. The record key is read first, because
// the item and its lParam are gone after the deletion. The record is erased only when the list's
// deletion succeeds.
BOOL CReportCtrl::DeleteItem(int nItem, BOOL bSelectNextItem) {
  FinishCellEdit(nItem != m_nEditItem);
  if (!IsValidRow(nItem)) return FALSE;
  if (bSelectNextItem && nItem + 1 < GetItemCount()) SelectRow(nItem + 1);
  LPARAM record = static_cast<LPARAM>(CListCtrl::GetItemData(nItem));
  if (!CListCtrl::DeleteItem(nItem)) return FALSE;
  m_records.erase(record);
  return TRUE;
}

// ROW_ANY empties the list and every record at once and returns the old row count. Any other flags
// delete the matching rows one at a time; flags of 0 match nothing and delete nothing. Example:
// with 4 rows where rows 1 and 2 are selected, ROW_SELECTED skips row 0, deletes row 1, then
// deletes the old row 2 at index 1, and returns 2.
int CReportCtrl::DeleteAllItems(DWORD dwStates) {
  FinishCellEdit(FALSE);
  if (dwStates & ROW_ANY) {
    int count = GetItemCount();
    CListCtrl::DeleteAllItems();
    m_records.clear();
    return count;
  }
  int deleted = 0;
  // After a deletion the next row moves up into the same index.
  for (int row = 0; row < GetItemCount();) {
    if (RowMatches(row, dwStates) && DeleteItem(row, FALSE)) {
      ++deleted;
    } else {
      // A row that fails to delete is stepped over, so the loop cannot stall on it.
      ++row;
    }
  }
  return deleted;
}

// Row and column are checked first, and a null text is written as an empty one. A changed cell can
// break the order, so the sort is forgotten.
BOOL CReportCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR lpszText) {
  FinishCellEdit(TRUE);
  if (!IsValidRow(nItem) || !IsValidColumn(nSubItem)) return FALSE;
  if (!CListCtrl::SetItemText(nItem, nSubItem, lpszText ? lpszText : "")) return FALSE;
  ForgetSort();
  return TRUE;
}

BOOL CReportCtrl::SetItemText(int nItem, int nSubItem, TCHAR chText) {
  const char text[2] = {chText, '\0'};
  return SetItemText(nItem, nSubItem, text);
}

// 16 characters hold any 32-bit value, for example "-2147483648" with its terminator.
BOOL CReportCtrl::SetItemText(int nItem, int nSubItem, int nValue) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", nValue);
  return SetItemText(nItem, nSubItem, static_cast<LPCTSTR>(text));
}

// The largest 32-bit value, 4294967295, is 10 characters.
BOOL CReportCtrl::SetItemText(int nItem, int nSubItem, UINT nValue) {
  char text[16];
  std::snprintf(text, sizeof text, "%u", nValue);
  return SetItemText(nItem, nSubItem, static_cast<LPCTSTR>(text));
}

BOOL CReportCtrl::SetItemText(int nItem, int nSubItem, double dValue, int nPrecision) {
  // A negative precision trims the result: 2.50 with -1 becomes "2.5".
  return SetItemText(nItem, nSubItem, report::FormatDouble(dValue, nPrecision).c_str());
}

BOOL CReportCtrl::SetItemText(int nItem, int nSubItem, const COleDateTime& dateTime, DWORD dwFlags) {
  CString text;
  // A date that is not valid writes an empty text, which clears the cell.
  if (dateTime.GetStatus() == COleDateTime::valid) text = dateTime.Format(dwFlags, LANG_USER_DEFAULT);
  return SetItemText(nItem, nSubItem, static_cast<LPCTSTR>(text));
}

// The data is stored in the row's record, not in the list's lParam. The call returns FALSE for a
// row without a record.
BOOL CReportCtrl::SetItemData(int nItem, DWORD dwData) {
  FinishCellEdit(TRUE);
  RowRecord* record = Record(nItem);
  if (!record) return FALSE;
  record->dwData = dwData;
  return TRUE;
}

DWORD CReportCtrl::GetItemData(int nItem) const {
  const RowRecord* record = Record(nItem);
  // A row without a record reads as 0, the same as stored data of 0.
  return record ? record->dwData : 0;
}

// The list's lParam holds the record key, so it is swapped for the caller's data before it is
// returned.
BOOL CReportCtrl::GetItem(LVITEM* pItem) const {
  if (!pItem || !CListCtrl::GetItem(pItem)) return FALSE;
  if (pItem->mask & LVIF_PARAM) {
    const RowRecord* record = Record(pItem->iItem);
    pItem->lParam = record ? static_cast<LPARAM>(record->dwData) : 0;
  }
  return TRUE;
}

// LVIF_PARAM is taken out of the mask. When it was the only flag, the mask is empty and the list
// call is skipped.
BOOL CReportCtrl::SetItem(const LVITEM* pItem) {
  FinishCellEdit(TRUE);
  if (!pItem) return FALSE;
  LVITEM item = *pItem;
  RowRecord* record = nullptr;
  if (item.mask & LVIF_PARAM) {
    // The list item keeps pointing at the record; the caller's value goes into it.
    record = Record(item.iItem);
    if (!record) return FALSE;
    item.mask &= ~LVIF_PARAM;
  }
  if (item.mask && !CListCtrl::SetItem(&item)) return FALSE;
  // The caller's data is written only after the list update succeeds, so a failed update leaves it
  // unchanged.
  if (record) record->dwData = static_cast<DWORD>(pItem->lParam);
  if (item.mask & LVIF_TEXT) ForgetSort();
  return TRUE;
}

BOOL CReportCtrl::SetItem(int nItem, int nSubItem, UINT nMask, LPCTSTR lpszItem, int nImage, UINT nState,
                          UINT nStateMask, LPARAM lParam) {
  LVITEM item = MakeItem(nMask, nItem, nSubItem, lpszItem, nImage, nState, nStateMask, lParam);
  return SetItem(&item);
}
