// The list-view's state kept with its window, and what its parts (one file per job) call
// on each other. The window procedure is in list_view.cpp.
#pragma once

#include <array>
#include <vector>

#include "platform/comctl/list_view.h"
#include "platform/comctl/list_view_model.h"
#include "platform/user/window.h"

namespace platform::user {

struct ListViewState : ControlData {
  ListViewItems items;
  HWND header = nullptr;            // the header child (control id 0), report view only
  DWORD ex_style = 0;               // LVS_EX_*
  std::array<HIMAGELIST, 3> images{};  // LVSIL_*; the caller owns them
  HFONT font = nullptr;
  int top = 0;                      // first row shown
  int scroll_x = 0;                 // pixels scrolled to the right
  int mark = -1;                    // anchor of Shift selections
  bool has_focus = false;
  COLORREF bk = 0;                  // background (LVM_SETBKCOLOR)
  COLORREF text = 0;                // default cell text and background colours
  COLORREF text_bk = 0;
};

// Notifications (list_view.cpp): WM_NOTIFY to the parent with the list's id; the answer.
LRESULT NotifyParent(HWND hwnd, NMHDR& hdr, UINT code);

// Columns through the header (list_view_columns.cpp).
void CreateHeader(HWND hwnd, ListViewState& state);
// Follows a style change of the list: header shown or hidden (LVS_NOCOLUMNHEADER) and, when
// LVS_NOSORTHEADER itself changed, its HDS_BUTTONS.
void SyncHeaderStyle(HWND hwnd, ListViewState& state, DWORD old_style, DWORD new_style);
int ColumnCount(const ListViewState& state);
std::vector<int> ColumnOrder(const ListViewState& state);  // column indexes left to right
int ColumnWidth(const ListViewState& state, int column);
int ColumnFormat(const ListViewState& state, int column);  // LVCFMT_* alignment bits
LRESULT InsertColumn(HWND hwnd, ListViewState& state, int column, const LVCOLUMNA* info);
LRESULT DeleteColumn(HWND hwnd, ListViewState& state, int column);
LRESULT GetColumn(const ListViewState& state, int column, LVCOLUMNA* info);
LRESULT SetColumn(HWND hwnd, ListViewState& state, int column, const LVCOLUMNA* info);
LRESULT SetColumnWidth(HWND hwnd, ListViewState& state, int column, int width);
// Widest text of a column's cells (with the column-0 icons), for LVSCW_AUTOSIZE.
int ContentWidth(HWND hwnd, const ListViewState& state, int column);
int TextWidth(HWND hwnd, const ListViewState& state, const char* text);
// The header's notifications to the list: clicks become LVN_COLUMNCLICK, size and order
// changes relayout; the answer for the header.
LRESULT HeaderNotify(HWND hwnd, ListViewState& state, NMHDR* hdr);

// Geometry (list_view_geometry.cpp), in client coordinates.
int RowHeight(const ListViewState& state);
int ListTop(const ListViewState& state);  // first pixel row under the header
int RowsPerPage(HWND hwnd, const ListViewState& state);  // whole rows that fit
int TotalWidth(const ListViewState& state);
// Left and right edge of a column as shown; false for an unknown column.
bool ColumnSpan(const ListViewState& state, int column, int* left, int* right);
bool ItemRect(const ListViewState& state, int item, int code, RECT* rect);
bool SubItemRect(const ListViewState& state, int item, int column, int code, RECT* rect);
RECT StateIconRect(const ListViewState& state, int item);
int HitTest(const ListViewState& state, LVHITTESTINFO* info);
void LayoutHeader(HWND hwnd, ListViewState& state);
void UpdateScrollBars(HWND hwnd, ListViewState& state);
void ScrollTo(HWND hwnd, ListViewState& state, int top, int x);
bool EnsureVisible(HWND hwnd, ListViewState& state, int item);
LRESULT OnScroll(HWND hwnd, ListViewState& state, int bar, WPARAM wparam);
void InvalidateItem(HWND hwnd, const ListViewState& state, int item);

// Item states through LVN_ITEMCHANGING / LVN_ITEMCHANGED (list_view_select.cpp).
// Changes the masked bits of an item to `bits`; false when the parent refused or the item
// went away meanwhile.
bool ChangeState(HWND hwnd, ListViewState& state, int item, UINT bits, UINT mask);
// A click's selection: select and focus `item` and clear the others, in the documented
// order (the new item asked first; a refusal changes nothing).
void SelectOnly(HWND hwnd, ListViewState& state, int item);
void ClearSelection(HWND hwnd, ListViewState& state, int except);
int FocusedItem(const ListViewState& state);
LRESULT SetItemState(HWND hwnd, ListViewState& state, int item, const LVITEMA* info);
bool ToggleCheck(HWND hwnd, ListViewState& state, int item);

// Items (list_view_items.cpp).
LRESULT InsertItem(HWND hwnd, ListViewState& state, const LVITEMA* info);
LRESULT DeleteItem(HWND hwnd, ListViewState& state, int item);
LRESULT DeleteAllItems(HWND hwnd, ListViewState& state);
LRESULT GetItem(const ListViewState& state, LVITEMA* info);
LRESULT SetItem(HWND hwnd, ListViewState& state, const LVITEMA* info);
LRESULT GetItemText(const ListViewState& state, int item, LVITEMA* info);
LRESULT SetItemText(HWND hwnd, ListViewState& state, int item, const LVITEMA* info);
LRESULT GetNextItem(const ListViewState& state, int start, UINT flags);
LRESULT FindItem(const ListViewState& state, int start, const LVFINDINFOA* info);
LRESULT SortItems(HWND hwnd, ListViewState& state, LPARAM sort_param, PFNLVCOMPARE compare);
LRESULT SetExtendedStyle(HWND hwnd, ListViewState& state, DWORD mask, DWORD styles);

// Painting (list_view_paint.cpp): into `given` (WM_PAINT's wParam) or, when null, with
// BeginPaint.
void PaintListView(HWND hwnd, ListViewState& state, HDC given);
void EraseListView(HWND hwnd, const ListViewState& state, HDC dc);

// Input (list_view_input.cpp).
LRESULT OnButtonDown(HWND hwnd, ListViewState& state, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT OnKeyDown(HWND hwnd, ListViewState& state, WPARAM vk);

}  // namespace platform::user
