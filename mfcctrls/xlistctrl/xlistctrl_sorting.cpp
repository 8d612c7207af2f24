// CXListCtrl: sorting by header clicks, the header menu, column dragging and width changes.
#include <algorithm>

#include "common/log/log.h"
#include "mfcctrls/xlistctrl/xlistctrl.h"
#include "mfcctrls/xlistctrl/xlistctrl_sort.h"
#include "mfcctrls/xlistctrl/xlistmsgs.h"

namespace {

// Command ids from 1001 up stay clear of the column entries, which use 1 to 999.
constexpr UINT kDefaultWidthCommand = 1001;
constexpr UINT kOptionB1Command = 1002;
constexpr UINT kOptionB2Command = 1003;
constexpr int kMenuTextChars = 64;
// Pixels added to the widest text when a divider double-click sizes a column.
constexpr int kTextPadding = 12;

}  // namespace

void CXListCtrl::PushSortCol(int nColumn) {
  LOG_D("PushSortCol %i\n", nColumn);
  xlist::PushSortCol(m_SortStack, nColumn);
}

int CXListCtrl::CompareFunc(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort) {
  // lParamSort carries the list, as OnHeaderClick passes this; lParam1 and lParam2 are the two
  // items' data values.
  auto* list = reinterpret_cast<CXListCtrl*>(lParamSort);
  auto* records1 = reinterpret_cast<const XListItemRecords*>(lParam1);
  auto* records2 = reinterpret_cast<const XListItemRecords*>(lParam2);
  if (!list) return 0;
  for (const auto& entry : list->m_SortStack) LOG_T("Sort by column %i dir %i\n", entry.nColumn, entry.nDirection);
  t_HeaderSortInfo key = xlist::SortKey(list->m_SortStack);
  // Only arrays the list made are read: anything else compares equal.
  if (!list->m_Records.count(records1) || !list->m_Records.count(records2)) return 0;
  const XLISTCTRLDATA* cell1 = records1->Cell(key.nColumn);
  const XLISTCTRLDATA* cell2 = records2->Cell(key.nColumn);
  // A record with no cell for the key column compares equal.
  if (!cell1 || !cell2) return 0;
  // Progress and bar pairs compare on their own numbers, which skips the item searches and text
  // reads below.
  if ((cell1->bProgress && cell2->bProgress) || (cell1->bBar && cell2->bBar))
    return xlist::CompareCells(*cell1, "", *cell2, "", key.nDirection);
  LVFINDINFO find{};
  find.flags = LVFI_PARAM;
  find.lParam = lParam1;
  // The callback receives item data, not row indices, so each row is found by its data value in
  // order to read its text.
  int item1 = list->FindItem(&find);
  find.lParam = lParam2;
  int item2 = list->FindItem(&find);
  if (item1 < 0 || item2 < 0) {
    LOG_T("BUG ??\n");
    return 0;
  }
  CString text1 = list->PlatformItemText(item1, key.nColumn);
  CString text2 = list->PlatformItemText(item2, key.nColumn);
  return xlist::CompareCells(*cell1, text1, *cell2, text2, key.nDirection);
}

void CXListCtrl::OnHeaderClick(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* header = reinterpret_cast<NMHEADERA*>(pNMHDR);
  int column = header->iItem;
  LOG_D("Header clicked %i\n", column);
  PushSortCol(column);
  SortItems(&CXListCtrl::CompareFunc, reinterpret_cast<DWORD_PTR>(this));
  // SortItems moves rows, so each cell's nItem is rewritten with its row's new index. Rows without
  // records are skipped.
  for (int i = 0, n = PlatformItemCount(); i < n; ++i) {
    XListItemRecords* records = GetRecords(i);
    if (!records) continue;
    for (auto& cell : records->cells) cell.nItem = i;
  }
  *pResult = 0;
  // The header repaints so it reflects the new sort column.
  if (m_bHeaderSubclassed) m_HeaderCtrl.Invalidate();
  SendToParent(RWM_SORTED, static_cast<WPARAM>(GetDlgCtrlID()), static_cast<LPARAM>(column));
}

void CXListCtrl::OnHeaderRClick(NMHDR*, LRESULT* pResult) {
  if (!m_bHeaderMenu || !m_bHeaderSubclassed) {
    *pResult = 0;
    return;
  }
  *pResult = 1;
  CPoint cursor;
  ::GetCursorPos(&cursor);
  CMenu options;
  CMenu menu;
  if (!options.CreatePopupMenu() || !menu.CreatePopupMenu()) {
    LOG_W("Error creating menu\n");
    return;
  }
  options.AppendMenu(MF_STRING, kDefaultWidthCommand, "Default width");
  options.AppendMenu(MF_STRING, kOptionB1Command, "B");
  options.AppendMenu(MF_STRING, kOptionB2Command, "B");
  int columns = GetColumns();
  for (int i = 0; i < columns; ++i) {
    char text[kMenuTextChars] = {};
    HDITEM item{};
    item.mask = HDI_TEXT;
    item.pszText = text;
    item.cchTextMax = kMenuTextChars;
    // If any header item's text cannot be read, the menu is abandoned without being shown.
    if (!m_HeaderCtrl.GetItem(i, &item)) return;
    UINT flags = MF_STRING;
    // A column that may not be hidden is shown checked and grayed, so it cannot be turned off from
    // the menu.
    if (!m_HeaderCtrl.GetMayHide(i)) flags |= MF_GRAYED | MF_CHECKED;
    if (m_HeaderCtrl.GetVisible(i)) flags |= MF_CHECKED;
    // Column i uses command i + 1, so a dismissed menu, which returns 0 under TPM_RETURNCMD, never
    // maps to column 0.
    menu.AppendMenu(flags, static_cast<UINT_PTR>(i + 1), text);
  }
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(&options), "Options");
  auto command = static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, cursor.x, cursor.y, this));
  LOG_D("Answer was %i\n", static_cast<int>(command));
  // Example: command 3 toggles the visibility of column 2.
  if (command >= 1 && command <= 999) {
    int column = static_cast<int>(command) - 1;
    if (column < columns) m_HeaderCtrl.SetVisible(column, !m_HeaderCtrl.GetVisible(column));
  } else if (command == kDefaultWidthCommand) {
    CRect client;
    GetClientRect(&client);
    LOG_D("Client rect is %i wide\n", client.Width());
    // A single column fills the client width. Otherwise each visible column is sized with
    // LVSCW_AUTOSIZE_USEHEADER, and hidden columns keep their width.
    if (columns == 1) {
      SetColumnWidth(0, client.Width());
      LOG_D("Column %i set to %i\n", 0, GetColumnWidth(0));
    } else {
      for (int i = 0; i < columns; ++i) {
        if (!m_HeaderCtrl.GetVisible(i)) continue;
        SetColumnWidth(i, LVSCW_AUTOSIZE_USEHEADER);
        LOG_D("Column %i set to %i\n", i, GetColumnWidth(i));
      }
    }
  }
}

void CXListCtrl::OnBeginDrag(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* header = reinterpret_cast<NMHEADERA*>(pNMHDR);
  LOG_D("*** Begin drag column %i\n", header->iItem);
  // A result of 1 stops the header's drag. Without a subclassed header, while a drag is blocked,
  // or for no item, the drag is refused.
  if (!m_bHeaderSubclassed || m_HeaderCtrl.m_bColumnDragBlocked || header->iItem < 0) {
    *pResult = 1;
  } else if (m_HeaderCtrl.GetMayDrag(header->iItem)) {
    *pResult = 0;
  } else {
    // A refused column sets the block, which refuses every later drag start until OnEndDrag clears
    // it.
    m_HeaderCtrl.m_bColumnDragBlocked = TRUE;
    *pResult = 1;
  }
}

void CXListCtrl::OnEndDrag(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* header = reinterpret_cast<NMHEADERA*>(pNMHDR);
  if (!m_bHeaderSubclassed) {
    *pResult = 1;
    return;
  }
  // Every end of drag on a subclassed header clears the block set in OnBeginDrag.
  m_HeaderCtrl.m_bColumnDragBlocked = FALSE;
  CPoint cursor;
  ::GetCursorPos(&cursor);
  LOG_D("*** End drag column %i at %i\n", header->iItem, static_cast<int>(cursor.x));
  // Result 0 lets the header drop the column in its new place, and the list repaints to match.
  if (m_HeaderCtrl.GetMayDrag(header->iItem)) {
    *pResult = 0;
    Invalidate();
    // A drop may land behind hidden columns: have the header put them last again once
    // the move is done.
    m_HeaderCtrl.PostMessage(RWM_HEADER_REORDER, 0, 0);
  } else {
    *pResult = 1;
  }
}

void CXListCtrl::OnEndtrackList(NMHDR*, LRESULT* pResult) {
  LOG_T("CXListCtrl::OnEndtrackList\n");
  *pResult = 0;
  // Tells the parent a column width changed after a divider drag, with the control id and no
  // column.
  SendToParent(RWM_COLUMN_WIDTH, static_cast<WPARAM>(GetDlgCtrlID()), 0);
}

void CXListCtrl::OnHdnDividerdblclick(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* header = reinterpret_cast<NMHEADERA*>(pNMHDR);
  LOG_D("CXListCtrl::OnHdnDividerdblclick\n");
  *pResult = 1;
  // The clicked item is mapped through FindVisibleItem. Without a subclassed header no column is
  // resized, but the parent is still notified.
  int column = m_bHeaderSubclassed ? m_HeaderCtrl.FindVisibleItem(header->iItem) : -1;
  int count = PlatformItemCount();
  if (column >= 0 && count > 0) {
    CClientDC dc(this);
    CFont* old_font = dc.SelectObject(GetFont());
    int width = 0;
    for (int i = 0; i < count; ++i)
      width = std::max(width, static_cast<int>(dc.GetTextExtent(PlatformItemText(i, column)).cx) + kTextPadding);
    // The previous font is reselected before the client DC is released.
    if (old_font) dc.SelectObject(old_font);
    if (column == 0) {
      if (CImageList* images = GetImageList(LVSIL_SMALL)) {
        int cx = 0, cy = 0;
        if (ImageList_GetIconSize(images->GetSafeHandle(), &cx, &cy)) width += cx;
      }
    }
    LOG_D("Header is %i\n", GetColumnWidth(column));
    LOG_D("Setting %i\n", width);
    SetColumnWidth(column, width);
  }
  SendToParent(RWM_COLUMN_WIDTH, static_cast<WPARAM>(GetDlgCtrlID()), 0);
}

BOOL CXListCtrl::SetColumnWidth(int nColumn, int cx) { return CListCtrl::SetColumnWidth(nColumn, cx); }
