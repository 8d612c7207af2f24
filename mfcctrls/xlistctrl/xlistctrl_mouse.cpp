// CXListCtrl: clicks, selection messages to the parent, and the combo cells' drop-down.
#include <algorithm>

#include "common/log/log.h"
#include "mfcctrls/xlistctrl/xlistctrl.h"
#include "mfcctrls/xlistctrl/xlistmsgs.h"

namespace {

constexpr int kRefuse = 2;

}  // namespace

void CXListCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
  LOG_T("CXListCtrl::OnLButtonDown\n");
  int item = -1;
  int column = -1;
  for (int i = 0, n = PlatformItemCount(); i < n && item < 0; ++i) {
    RECT r{LVIR_BOUNDS, 0, 0, 0};
    if (SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r)) && CRect(r).PtInRect(point))
      item = i;
  }
  if (item >= 0) {
    for (int c = 0, n = GetColumns(); c < n && column < 0; ++c) {
      CRect rect;
      if (GetSubItemRect(item, c, LVIR_BOUNDS, rect) && rect.PtInRect(point)) column = c;
    }
  }
  if (item < 0 || column < 0) {
    if (m_pComboList) EscapeCombo();
    CListCtrl::OnLButtonDown(nFlags, point);
    return;
  }
  XLISTCTRLDATA* first = Cell(item, 0);
  XLISTCTRLDATA* cell = Cell(item, column);
  if (!first || !cell || !first->bEnabled) return;  // a disabled item cannot be clicked

  bool opened = false;
  if (cell->nCheckState >= 0) {
    cell->nCheckState = cell->nCheckState == 0 ? 1 : 0;
    UpdateSubItem(item, column);
    SendToParent(RWM_CHECK_CLICKED, static_cast<WPARAM>(item), static_cast<LPARAM>(column));
    UpdateHeaderCheckState(column);
  } else if (cell->bCombo) {
    CloseComboList();
    CRect bounds;
    GetSubItemRect(item, column, LVIR_BOUNDS, bounds);
    bounds.left = bounds.right - bounds.Height();
    if (point.x >= bounds.left && point.y <= bounds.bottom) {
      cell->bComboOpen = TRUE;
      m_bComboArrowClicked = TRUE;
      m_nComboItem = item;
      m_nComboSubItem = column;
      UpdateSubItem(item, column);
      SetTimer(kComboArrowTimer, 100);
      opened = true;
    }
  } else if (m_pComboList) {
    EscapeCombo();
  }
  CListCtrl::OnLButtonDown(nFlags, point);
  // On an item already selected the drop-down was drawn open, and took the focus, before
  // the platform's click processing focused the list: it takes the keys back, so that Enter
  // and Esc are its own and never reach the dialog.
  if (opened && m_pComboList) m_pComboList->SetActive(kComboScrollBarWidth);
}

BOOL CXListCtrl::OnClick(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  return FALSE;  // the parent sees the click too
}

void CXListCtrl::OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* change = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
  *pResult = 0;
  bool was_selected = (change->uOldState & LVIS_SELECTED) != 0;
  bool is_selected = (change->uNewState & LVIS_SELECTED) != 0;
  auto id = static_cast<WPARAM>(GetDlgCtrlID());
  if (is_selected && !was_selected) {
    LOG_D("\t%i Selected\n", change->iItem);
    LRESULT answer = SendToParent(RWM_ITEM_SELECTED, id, static_cast<LPARAM>(change->iItem));
    if (answer == 0) {
      LOG_D("Normal return \n");
    } else if (answer == 1) {
      LOG_D("Repost\n");
    } else {
      LOG_W("Unknown return value\n");
    }
  } else if (was_selected && !is_selected) {
    SendToParent(RWM_ITEM_UNSELECTED, id, static_cast<LPARAM>(change->iItem));
  }
}

void CXListCtrl::OnItemChanging(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* change = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
  *pResult = 0;
  if (!(change->uChanged & LVIF_STATE)) return;
  bool was_selected = (change->uOldState & LVIS_SELECTED) != 0;
  bool will_select = (change->uNewState & LVIS_SELECTED) != 0;
  if (was_selected == will_select) return;
  UINT message = will_select ? RWM_ITEM_SELECTING : RWM_ITEM_UNSELECTING;
  LRESULT answer = SendToParent(message, static_cast<WPARAM>(GetDlgCtrlID()), static_cast<LPARAM>(change->iItem));
  if (answer == kRefuse) {
    *pResult = 1;
  } else if (answer != 0) {
    LOG_W("Unknown return value\n");
  }
}

// ---- Combo cells -----------------------------------------------------------------------

void CXListCtrl::EscapeCombo() {
  KillTimer(kComboArrowTimer);
  SetTimer(kComboEscapeTimer, 50);
  if (IsValidCell(m_nComboItem, m_nComboSubItem)) {
    PlatformSetItemText(m_nComboItem, m_nComboSubItem, m_strInitialString);
    UpdateSubItem(m_nComboItem, m_nComboSubItem);
  }
}

LRESULT CXListCtrl::OnComboEscape(WPARAM, LPARAM) {
  EscapeCombo();
  return 0;
}

LRESULT CXListCtrl::OnComboComplete(WPARAM, LPARAM) {
  KillTimer(kComboArrowTimer);
  SetTimer(kComboChoiceTimer, 50);
  return 0;
}

LRESULT CXListCtrl::OnComboMove(WPARAM, LPARAM) {
  SetTimer(kComboMoveTimer, 50);
  return 0;
}

// Destroys the drop-down and closes its cell, so the cell is drawn closed again.
void CXListCtrl::CloseComboList() {
  if (m_pComboList) {
    if (m_pComboList->m_hWnd) m_pComboList->DestroyWindow();
    m_pComboList.reset();
  }
  if (m_hWnd) {
    if (XLISTCTRLDATA* cell = Cell(m_nComboItem, m_nComboSubItem); cell && cell->bComboOpen) {
      cell->bComboOpen = FALSE;
      UpdateSubItem(m_nComboItem, m_nComboSubItem);
    }
  }
}

// The combo timers are one-shot: Esc closes the drop-down with the cell's text as it was,
// Enter or a click takes the chosen string into the cell and closes it. The messages come
// from inside the drop-down's own handlers, so the window is destroyed from a timer.
void CXListCtrl::OnTimer(UINT_PTR nIDEvent) {
  switch (nIDEvent) {
    case kComboArrowTimer:
    case kComboMoveTimer:
      KillTimer(nIDEvent);
      break;
    case kComboEscapeTimer:
      KillTimer(nIDEvent);
      CloseComboList();
      break;
    case kComboChoiceTimer: {
      KillTimer(nIDEvent);
      if (m_pComboList && IsValidCell(m_nComboItem, m_nComboSubItem)) {
        int choice = m_pComboList->GetCurSel();
        if (choice >= 0 && choice < m_pComboList->GetCount()) {
          CString text;
          m_pComboList->GetLBText(choice, text);
          PlatformSetItemText(m_nComboItem, m_nComboSubItem, text);
        }
      }
      CloseComboList();
      break;
    }
    case kAnimationTimer:
      AdvanceAnimations();
      break;
    default:
      break;  // the platform list needs no timers of its own
  }
}

void CXListCtrl::AdvanceAnimations() {
  if (m_AnimatedCells.empty()) {
    KillTimer(kAnimationTimer);
    return;
  }
  for (int i = 0, n = PlatformItemCount(); i < n; ++i) {
    XListItemRecords* records = GetRecords(i);
    if (!records) continue;
    for (XLISTCTRLDATA& cell : records->cells) {
      if (std::find(m_AnimatedCells.begin(), m_AnimatedCells.end(), &cell) == m_AnimatedCells.end()) continue;
      if (cell.nAnimLast < cell.nAnimFirst) continue;
      cell.nImage = cell.nImage < cell.nAnimFirst || cell.nImage >= cell.nAnimLast ? cell.nAnimFirst : cell.nImage + 1;
      UpdateSubItem(i, cell.nSubItem);
    }
  }
}
