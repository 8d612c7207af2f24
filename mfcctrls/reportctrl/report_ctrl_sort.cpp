// CReportCtrl: the sort by a column, in groups between separator rows, and the header
// click that asks for it.
#include <vector>

#include "mfcctrls/reportctrl/report_compare.h"
#include "mfcctrls/reportctrl/report_ctrl.h"
#include "mfcctrls/reportctrl/report_sort_ranges.h"

// Stores the column and direction that OnColumnClick reads on the next click. Rows whose text in
// this column equals the separator split the rows into groups, and each group is sorted alone, so
// separators keep their places. The parent is then told the column and direction. An invalid
// column, or a header sort that is not allowed, does nothing.
void CReportCtrl::SortByColumn(int nColumn, BOOL bAscending) {
  FinishCellEdit(TRUE);
  if (!IsValidColumn(nColumn) || !HeaderSortAllowed()) return;
  m_nSortCol = nColumn;
  m_bSortAscending = bAscending;
  auto is_separator = [&](int row) {
    return m_groupSeparator && GetItemText(row, nColumn) == CString(m_groupSeparator->c_str());
  };
  for (const report::RowRange& range : report::SplitGroupRanges(GetItemCount(), is_separator)) {
    SortRange(range.first, range.last, nColumn, bAscending);
  }
  NotifyParent(WM_REPORT_SORTED, static_cast<WPARAM>(nColumn), static_cast<LPARAM>(bAscending));
}

// Fewer than two rows are left as they are. The keys are read before the rows are taken out. The
// order over positions 0..n-1 is sorted, and each target position gets the taken content that the
// order names. Example: keys "b","a" at rows 4 and 5 give the order {1,0}, so row 4 receives old
// row 5.
void CReportCtrl::SortRange(int nFirst, int nLast, int nColumn, BOOL bAscending) {
  if (nLast - nFirst < 1) return;
  std::vector<CString> keys;
  std::vector<int> order;
  std::vector<RowContent> contents;
  for (int row = nFirst; row <= nLast; ++row) {
    keys.push_back(GetItemText(row, nColumn));
    order.push_back(row - nFirst);
    contents.push_back(TakeRow(row));
  }
  report::QuickSortRows(order, 0, static_cast<int>(order.size()) - 1, bAscending != FALSE, [&](int a, int b) {
    return report::CompareCellTexts(keys[static_cast<std::size_t>(a)], keys[static_cast<std::size_t>(b)]);
  });
  for (std::size_t position = 0; position < order.size(); ++position) {
    PutRow(nFirst + static_cast<int>(position), contents[static_cast<std::size_t>(order[position])]);
  }
}

void CReportCtrl::OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult) {
  const auto* list = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
  int column = list->iSubItem;
  // A click on the sorted column flips its direction; any other column starts ascending.
  BOOL ascending = column == m_nSortCol ? !m_bSortAscending : TRUE;
  SortByColumn(column, ascending);
  *pResult = 0;
}

void CReportCtrl::SetGroupSeparator(LPCTSTR lpszSeparator) {
  if (lpszSeparator) {
    m_groupSeparator = lpszSeparator;
  } else {
    m_groupSeparator.reset();
  }
}

LPCTSTR CReportCtrl::GroupSeparator() const { return m_groupSeparator ? m_groupSeparator->c_str() : nullptr; }
