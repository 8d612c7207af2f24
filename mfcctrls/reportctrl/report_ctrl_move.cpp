// CReportCtrl: moving and swapping rows. A row travels with its texts, cell images, states
// (check box included) and record.
#include <algorithm>
#include <utility>

#include "mfcctrls/reportctrl/report_ctrl.h"

namespace {

// The check box travels with the row as much as the selection and the focus.
constexpr UINT kMovingStates = LVIS_SELECTED | LVIS_FOCUSED | LVIS_STATEIMAGEMASK;

}  // namespace

// The item data is copied as it stands; it is the key of the row's record, so the record moves
// without being copied.
CReportCtrl::RowContent CReportCtrl::TakeRow(int nItem) const {
  RowContent content;
  int columns = ColumnCount();
  for (int column = 0; column < columns; ++column) {
    content.texts.push_back(GetItemText(nItem, column));
    content.images.push_back(GetCellImage(nItem, column));
  }
  content.state = GetItemState(nItem, kMovingStates);
  content.record = static_cast<LPARAM>(CListCtrl::GetItemData(nItem));
  return content;
}

void CReportCtrl::PutRow(int nItem, const RowContent& content) {
  for (std::size_t column = 0; column < content.texts.size(); ++column) {
    auto sub_item = static_cast<int>(column);
    CListCtrl::SetItemText(nItem, sub_item, content.texts[column]);
    // An image of -1 from GetCellImage is written back unchanged.
    CListCtrl::SetItem(nItem, sub_item, LVIF_IMAGE, nullptr, content.images[column], 0, 0, 0);
  }
  CListCtrl::SetItemData(nItem, static_cast<DWORD_PTR>(content.record));
  SetItemState(nItem, content.state, kMovingStates);
}

// The target is clamped, so with five rows MoveRowLast gives 4 and MoveRowFirst gives 0. Returns
// the row's new index, or -1.
int CReportCtrl::MoveRow(int nFrom, int nTo) {
  FinishCellEdit(TRUE);
  if (!IsValidRow(nFrom)) return -1;
  nTo = std::clamp(nTo, 0, GetItemCount() - 1);
  if (nTo == nFrom) return nFrom;
  ForgetSort();
  RowContent content = TakeRow(nFrom);
  // The record stays alive: only the list item goes.
  CListCtrl::DeleteItem(nFrom);
  LVITEM item{};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = nTo;
  item.pszText = const_cast<LPSTR>("");
  item.lParam = content.record;
  // The new item carries the record key at once, so Record finds it before PutRow writes it again.
  int row = CListCtrl::InsertItem(&item);
  if (row < 0) {
    // The record is dropped, since no row holds its key any more.
    m_records.erase(content.record);
    return -1;
  }
  PutRow(row, content);
  return row;
}

// Both rows are read before either is written, and no item is deleted or inserted.
BOOL CReportCtrl::ExchangeRows(int nItem1, int nItem2) {
  FinishCellEdit(TRUE);
  if (!IsValidRow(nItem1) || !IsValidRow(nItem2)) return FALSE;
  if (nItem1 == nItem2) return TRUE;
  ForgetSort();
  RowContent first = TakeRow(nItem1);
  RowContent second = TakeRow(nItem2);
  PutRow(nItem1, second);
  PutRow(nItem2, first);
  return TRUE;
}

void CReportCtrl::ShowGridLines(BOOL bShow) {
  DWORD style = GetExtendedStyle();
  // Goes through the class's SetExtendedStyle, so the forced styles stay on.
  SetExtendedStyle(bShow ? (style | LVS_EX_GRIDLINES) : (style & ~LVS_EX_GRIDLINES));
}

void CReportCtrl::FitToParent() {
  CWnd* parent = GetParent();
  if (!GetSafeHwnd() || !parent) return;
  CRect rect;
  parent->GetClientRect(&rect);
  // The list fills the parent's whole client area.
  MoveWindow(&rect);
}
