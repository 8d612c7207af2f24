// CReportCtrl: row states by flags, the check-box modes and selecting rows.
#include <algorithm>

#include "common/log/log.h"
#include "mfcctrls/reportctrl/report_ctrl.h"

// Returns exactly one flag of each pair; an invalid row gives 0.
DWORD CReportCtrl::RowStates(int nItem) const {
  if (!IsValidRow(nItem)) return 0;
  UINT state = GetItemState(nItem, LVIS_SELECTED | LVIS_FOCUSED);
  return report::MakeRowStates((state & LVIS_SELECTED) != 0, GetCheck(nItem) != FALSE, (state & LVIS_FOCUSED) != 0);
}

BOOL CReportCtrl::RowMatches(int nItem, DWORD dwStates) const {
  if (!IsValidRow(nItem)) return FALSE;
  return report::RowStatesMatch(RowStates(nItem), dwStates);
}

// Each flag is applied on its own in this order, so for a contradicting pair the second one wins
// (SELECTED with UNSELECTED ends unselected). Checking goes through SetCheck, which keeps the
// single mode; unchecking goes straight to the list. The result is FALSE if any step failed.
BOOL CReportCtrl::ApplyRowStates(int nItem, DWORD dwStates) {
  if (!IsValidRow(nItem)) return FALSE;
  BOOL ok = TRUE;
  if (dwStates & ROW_SELECTED) ok &= SetItemState(nItem, LVIS_SELECTED, LVIS_SELECTED) ? TRUE : FALSE;
  if (dwStates & ROW_UNSELECTED) ok &= SetItemState(nItem, 0, LVIS_SELECTED) ? TRUE : FALSE;
  if (dwStates & ROW_CHECKED) ok &= SetCheck(nItem, TRUE) ? TRUE : FALSE;
  if (dwStates & ROW_UNCHECKED) ok &= CListCtrl::SetCheck(nItem, FALSE) ? TRUE : FALSE;
  if (dwStates & ROW_FOCUSED) ok &= SetItemState(nItem, LVIS_FOCUSED, LVIS_FOCUSED) ? TRUE : FALSE;
  if (dwStates & ROW_UNFOCUSED) ok &= SetItemState(nItem, 0, LVIS_FOCUSED) ? TRUE : FALSE;
  return ok;
}

// The count is of matching rows, not of rows that actually changed.
int CReportCtrl::ApplyStatesWhere(DWORD dwMatch, DWORD dwStates) {
  if (dwMatch == 0 || dwStates == 0) return 0;
  int changed = 0;
  for (int row = 0; row < GetItemCount(); ++row) {
    if (RowMatches(row, dwMatch)) {
      ApplyRowStates(row, dwStates);
      ++changed;
    }
  }
  // In the single mode this leaves only the first checked row checked.
  if (dwStates & ROW_CHECKED) ApplySingleCheck(-1);
  return changed;
}

int CReportCtrl::CountRows(DWORD dwStates) const {
  int count = 0;
  for (int row = 0; row < GetItemCount(); ++row) count += RowMatches(row, dwStates) ? 1 : 0;
  return count;
}

int CReportCtrl::NextRowWith(DWORD dwStates, int nAfter) const {
  // Any nAfter below -1 is treated as -1, so the search starts at row 0.
  for (int row = std::max(nAfter, -1) + 1; row < GetItemCount(); ++row) {
    if (RowMatches(row, dwStates)) return row;
  }
  return -1;
}

int CReportCtrl::PrevRowWith(DWORD dwStates, int nBefore) const {
  int count = GetItemCount();
  // A start that is negative or past the end searches from the last row.
  if (nBefore < 0 || nBefore > count) nBefore = count;
  for (int row = nBefore - 1; row >= 0; --row) {
    if (RowMatches(row, dwStates)) return row;
  }
  return -1;
}

// 0 flips every selection and 1 flips every check straight on the list, so the single mode is not
// applied. Any other value changes nothing. The row count is returned in every case.
int CReportCtrl::ToggleRows(int nWhat) {
  int count = GetItemCount();
  for (int row = 0; row < count; ++row) {
    if (nWhat == 0) {
      BOOL selected = (GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) != 0;
      SetItemState(row, selected ? 0 : LVIS_SELECTED, LVIS_SELECTED);
    } else if (nWhat == 1) {
      CListCtrl::SetCheck(row, !GetCheck(row));
    }
  }
  return count;
}

void CReportCtrl::SetCheckMode(int nMode) {
  FinishCellEdit(TRUE);
  // The mode is stored first because ApplySingleCheck reads it.
  m_nChkStyle = nMode;
  DWORD style = GetExtendedStyle();
  if (nMode != CHECKS_NONE) {
    // Turning the boxes on clears every check, so only when they are off.
    if (!(style & LVS_EX_CHECKBOXES)) SetExtendedStyle(style | LVS_EX_CHECKBOXES);
    ApplySingleCheck(-1);
  } else {
    SetExtendedStyle(style & ~LVS_EX_CHECKBOXES);
  }
}

BOOL CReportCtrl::SetCheck(int nItem, BOOL bCheck) {
  if (!CListCtrl::SetCheck(nItem, bCheck)) return FALSE;
  // In the single mode, checking a row unchecks the checked rows after it.
  if (bCheck) ApplySingleCheck(nItem);
  return TRUE;
}

// In the single mode, every checked row after the given one (or after the first checked
// row, for -1) is unchecked.
void CReportCtrl::ApplySingleCheck(int nFrom) {
  if (m_nChkStyle != CHECKS_SINGLE) return;
  if (nFrom < 0) nFrom = NextRowWith(ROW_CHECKED);
  if (nFrom < 0) return;
  // Each search continues after the row just unchecked.
  for (int row = NextRowWith(ROW_CHECKED, nFrom); row >= 0; row = NextRowWith(ROW_CHECKED, row)) {
    CListCtrl::SetCheck(row, FALSE);
  }
}

BOOL CReportCtrl::SelectRowByData(DWORD dwData) {
  for (int row = 0; row < GetItemCount(); ++row) {
    // Rows without a record read as data 0 and are skipped, so data 0 cannot match them. The first
    // matching row is selected.
    if (Record(row) && GetItemData(row) == dwData) return SelectRow(row);
  }
  LOG_T("Unselecting all\n");
  // When no row matches, every row loses its selection and focus, and the call returns FALSE.
  for (int row = 0; row < GetItemCount(); ++row) SetItemState(row, 0, LVIS_SELECTED | LVIS_FOCUSED);
  return FALSE;
}

BOOL CReportCtrl::SelectRow(int nItem) {
  if (!IsValidRow(nItem)) return FALSE;
  SetItemState(nItem, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  // The row is scrolled so that it is fully visible.
  EnsureVisible(nItem, FALSE);
  return TRUE;
}

int CReportCtrl::FirstSelectedRow() const { return GetNextItem(-1, LVNI_SELECTED); }

DWORD CReportCtrl::FirstSelectedData() const {
  int row = FirstSelectedRow();
  // 0 when no row is selected, the same value as stored data of 0.
  return row >= 0 ? GetItemData(row) : 0;
}
