// CReportCtrl: the in-place cell editor, and the mouse and keys that drive it and the
// check boxes.
#include "common/log/log.h"
#include "mfcctrls/reportctrl/report_ctrl.h"

namespace {

// A row with both states counts as the current row. A click on it starts an edit, and an edit
// makes its row current.
constexpr UINT kSelectedAndFocused = LVIS_SELECTED | LVIS_FOCUSED;
// Pixels by which the editor is pushed right past a cell's image.
constexpr int kCellImageWidth = 16;

}  // namespace

void CReportCtrl::AllowCellEdit(BOOL bAllow) {
  // Turning editing off commits an open edit first. Turning it on starts nothing.
  if (!bAllow) FinishCellEdit(TRUE);
  m_bAllowEdit = bAllow;
}

BOOL CReportCtrl::BeginCellEdit(int nItem, int nSubItem) {
  if (!m_bAllowEdit || m_bDestroying || !IsValidRow(nItem) || !IsValidColumn(nSubItem)) return FALSE;
  // Clicking the cell already being edited keeps the edit without asking the parent again.
  if (InCellEdit() && nItem == m_nEditItem && nSubItem == m_nEditSubItem) return TRUE;
  // The parent is asked before the running edit ends, so a refusal leaves that edit open.
  if (NotifyParent(WM_REPORT_EDITREQUEST, static_cast<WPARAM>(nItem), static_cast<LPARAM>(nSubItem)) == 0) return FALSE;

  FinishCellEdit(TRUE);
  m_nEditItem = nItem;
  m_nEditSubItem = nSubItem;
  // Every other row is deselected, leaving the edited row as the only current one.
  for (int row = 0; row < GetItemCount(); ++row) SetItemState(row, 0, LVIS_SELECTED);
  SetItemState(nItem, kSelectedAndFocused, kSelectedAndFocused);

  int align = 0;
  if (CHeaderCtrl* header = GetHeaderCtrl()) {
    HDITEM column{};
    column.mask = HDI_FORMAT;
    if (header->GetItem(nSubItem, &column)) {
      int justify = column.fmt & HDF_JUSTIFYMASK;
      // Header justification maps to the 0, 1, 2 code kept in m_nEditAlign.
      align = justify == HDF_CENTER ? 1 : (justify == HDF_RIGHT ? 2 : 0);
    }
  }
  // An edit's alignment is fixed when its window is made.
  if (align != m_nEditAlign) {
    if (m_pWndEdit->GetSafeHwnd()) m_pWndEdit->DestroyWindow();
    m_nEditAlign = align;
  }
  if (!m_pWndEdit->GetSafeHwnd()) {
    DWORD style = (align == 1 ? ES_CENTER : (align == 2 ? ES_RIGHT : ES_LEFT)) | WS_CHILD | WS_BORDER |
                  ES_AUTOHSCROLL | ES_NOHIDESEL;
    if (!m_pWndEdit->Create(style, CRect(0, 0, 1, 1), this, 0)) {
      // Both indexes go back to -1, so InCellEdit stays FALSE.
      m_nEditItem = m_nEditSubItem = -1;  // no editor, no edit
      return FALSE;
    }
  }

  m_pWndEdit->SetFont(GetFont());
  CRect rect;
  GetSubItemRect(nItem, nSubItem, LVIR_LABEL, rect);
  // Outside column 0, a cell that shows an image gets the editor shifted so it does not cover the
  // image.
  if (nSubItem != 0 && GetImageList(LVSIL_SMALL) && GetCellImage(nItem, nSubItem) >= 0) rect.left += kCellImageWidth;
  m_pWndEdit->MoveWindow(&rect);
  m_pWndEdit->SetWindowText(GetItemText(nItem, nSubItem));
  m_pWndEdit->ShowWindow(SW_SHOW);
  // All text is selected, so typing replaces the cell's text.
  m_pWndEdit->SetSel(0, -1);
  m_pWndEdit->SetFocus();
  return TRUE;
}

// TRUE only when a committed text differs from the cell's. No edit, Escape, unchanged text or a
// row or column gone meanwhile gives FALSE. A change drops the remembered sort, because the rows
// may no longer be in order.
BOOL CReportCtrl::FinishCellEdit(BOOL bCommit) {
  if (m_nEditItem < 0 && m_nEditSubItem < 0) return FALSE;
  int row = m_nEditItem;
  int column = m_nEditSubItem;
  // Reset first: the parent may change the list when it hears of the edit.
  m_nEditItem = m_nEditSubItem = -1;
  BOOL changed = FALSE;
  HWND editor = m_pWndEdit->GetSafeHwnd();
  if (editor && IsValidRow(row) && IsValidColumn(column)) {
    CString text;
    m_pWndEdit->GetWindowText(text);
    changed = bCommit && text != GetItemText(row, column);
    if (changed) {
      CListCtrl::SetItemText(row, column, text);
      ForgetSort();
    }
  }
  if (editor) {
    // Focus goes back to the list only if the editor had it, so a click elsewhere keeps its focus.
    // During destruction the focus is left alone.
    bool had_focus = ::GetFocus() == editor;
    m_pWndEdit->ShowWindow(SW_HIDE);
    if (had_focus && !m_bDestroying) SetFocus();
  }
  // The parent hears last, after the indexes are reset and the editor is hidden.
  if (changed) NotifyParent(WM_REPORT_EDITED, static_cast<WPARAM>(row), static_cast<LPARAM>(column));
  return changed;
}

// FALSE whenever editing is off, even if the indexes still hold a cell.
BOOL CReportCtrl::InCellEdit() const { return m_bAllowEdit && IsValidRow(m_nEditItem) && IsValidColumn(m_nEditSubItem); }

// The check state, edit state and current row are recorded before the list handles the click, then
// compared after it. Example: a left click on row 2 that was selected and focused, with no edit
// running and no check change, edits row 2 in the clicked column.
void CReportCtrl::OnMouse(UINT message, UINT, CPoint point) {
  LVHITTESTINFO hit{};
  hit.pt = point;
  SubItemHitTest(&hit);
  int row = IsValidRow(hit.iItem) ? hit.iItem : -1;
  BOOL was_checked = row >= 0 && GetCheck(row);
  BOOL was_editing = InCellEdit();
  FinishCellEdit(TRUE);
  bool left = message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK;
  // Only a left click can start an edit, so only it needs to know whether the row was current.
  bool was_current = left && row >= 0 && GetItemState(row, kSelectedAndFocused) == kSelectedAndFocused;

  // The list's own handling runs here. It may toggle the check box and move the selection.
  Default();

  bool check_handled = false;
  if (row >= 0 && IsValidRow(row) && m_nChkStyle != CHECKS_NONE && (GetCheck(row) != FALSE) != (was_checked != FALSE)) {
    check_handled = true;
    if (m_nChkStyle == CHECKS_FIXED) {
      // In fixed mode the check box is put back, and the parent hears nothing.
      CListCtrl::SetCheck(row, was_checked);
    } else {
      // In single mode a newly checked row unchecks all others. Unchecking a row leaves the rest
      // as they are.
      if (m_nChkStyle == CHECKS_SINGLE && GetCheck(row)) {
        for (int other = 0; other < GetItemCount(); ++other) {
          if (GetCheck(other)) CListCtrl::SetCheck(other, FALSE);
        }
        CListCtrl::SetCheck(row, TRUE);
      }
      // The toggled row becomes the only current row before the parent is told the row and the
      // mouse message.
      for (int other = 0; other < GetItemCount(); ++other) SetItemState(other, 0, LVIS_SELECTED);
      SetItemState(row, kSelectedAndFocused, kSelectedAndFocused);
      NotifyParent(WM_REPORT_CHECKCHANGED, static_cast<WPARAM>(row), static_cast<LPARAM>(message));
    }
  }
  // A click on the current row edits the clicked cell.
  if (left && m_bAllowEdit && !check_handled && !was_editing && was_current) BeginCellEdit(row, hit.iSubItem);
}

void CReportCtrl::OnLButtonDown(UINT nFlags, CPoint point) { OnMouse(WM_LBUTTONDOWN, nFlags, point); }
void CReportCtrl::OnLButtonDblClk(UINT nFlags, CPoint point) { OnMouse(WM_LBUTTONDBLCLK, nFlags, point); }
void CReportCtrl::OnRButtonDown(UINT nFlags, CPoint point) { OnMouse(WM_RBUTTONDOWN, nFlags, point); }
void CReportCtrl::OnRButtonDblClk(UINT nFlags, CPoint point) { OnMouse(WM_RBUTTONDBLCLK, nFlags, point); }
void CReportCtrl::OnMButtonDown(UINT nFlags, CPoint point) { OnMouse(WM_MBUTTONDOWN, nFlags, point); }
void CReportCtrl::OnMButtonDblClk(UINT nFlags, CPoint point) { OnMouse(WM_MBUTTONDBLCLK, nFlags, point); }

BOOL CReportCtrl::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN) {
    auto key = static_cast<UINT>(pMsg->wParam);
    // During an edit HandleEditKey decides; keys it does not take go on to the list as usual.
    if (InCellEdit()) {
      if (HandleEditKey(key)) return TRUE;
    } else if (key == VK_SPACE) {
      return TRUE;  // check boxes are not toggled from the keyboard
    } else if (key == VK_F2) {
      // F2 edits column 0 of the first selected row. With no selection the key is still swallowed.
      int row = FirstSelectedRow();
      if (row >= 0) {
        LOG_T("F2 %i\n", row);
        BeginCellEdit(row, 0);
      }
      return TRUE;
    }
  }
  return CListCtrl::PreTranslateMessage(pMsg);
}

// Tab, Enter, Esc, Up and Down during an edit; FALSE leaves the key to its default handling.
BOOL CReportCtrl::HandleEditKey(UINT key) {
  // The cell is copied first, because FinishCellEdit resets both indexes.
  int row = m_nEditItem;
  int column = m_nEditSubItem;
  switch (key) {
    case VK_TAB:
      FinishCellEdit(TRUE);
      // Tab wraps to column 0 of the same row; with three columns, column 2 goes to 0. The parent
      // is asked again for the new cell.
      BeginCellEdit(row, column + 1 < ColumnCount() ? column + 1 : 0);
      return TRUE;
    case VK_RETURN:
      // Enter commits the edit; Escape below discards it.
      FinishCellEdit(TRUE);
      return TRUE;
    case VK_ESCAPE:
      FinishCellEdit(FALSE);
      return TRUE;
    case VK_UP:
    case VK_DOWN: {
      int next = key == VK_UP ? row - 1 : row + 1;
      // On the first (last) row the key stays with the editor and the edit goes on.
      if (!IsValidRow(next)) return FALSE;
      FinishCellEdit(TRUE);
      // The parent may have changed the rows when it heard of the edit.
      if (IsValidRow(next) && BeginCellEdit(next, column)) EnsureVisible(next, FALSE);
      return TRUE;
    }
    default:
      return FALSE;
  }
}
