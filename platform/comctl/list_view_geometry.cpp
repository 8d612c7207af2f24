// Where things are in the report view: rows under the header, one row height for all,
// columns left to right in the header's display order, shifted by the horizontal scroll.
// Column 0 holds the check box cell (with LVS_EX_CHECKBOXES), then the small icon (with a
// small image list), then the label.
#include <algorithm>

#include "platform/comctl/header_control.h"
#include "platform/comctl/image_list.h"
#include "platform/comctl/list_view_state.h"
#include "platform/user/api_messages.h"
#include "platform/user/api_paint.h"
#include "platform/user/api_rect.h"
#include "platform/user/api_windows.h"
#include "platform/user/controls/controls.h"
#include "platform/user/winuser_styles.h"

namespace platform::user {
namespace {

// Zero by zero when there is no small image list or its size can't be read, so the icon slot in
// column 0 collapses and the label starts where the icon would.
SIZE SmallIconSize(const ListViewState& state) {
  int cx = 0, cy = 0;
  if (state.images[LVSIL_SMALL] && !ImageList_GetIconSize(state.images[LVSIL_SMALL], &cx, &cy)) cx = cy = 0;
  return SIZE{cx, cy};
}

// Rows above the first visible one get tops above the list area. Example: header 20 high, rows 17,
// top 5, item 7: 20 + 2 * 17 = 54.
int RowTop(const ListViewState& state, int item) { return ListTop(state) + (item - state.top) * RowHeight(state); }

RECT ClientOf(HWND hwnd) {
  RECT client{};
  GetClientRect(hwnd, &client);
  return client;
}

}  // namespace

// max(font height + 3, small image height + 1, check box cell + 1).
int RowHeight(const ListViewState& state) {
  // Example: a font height of 13 gives 16, 16-pixel small icons raise it to 17, and the check box
  // cell can raise it further.
  int height = FontHeight(state.font) + 3;
  height = std::max(height, static_cast<int>(SmallIconSize(state).cy) + 1);
  if (state.ex_style & LVS_EX_CHECKBOXES) height = std::max(height, kListStateIconWidth + 1);
  return height;
}

int ListTop(const ListViewState& state) {
  // No header, a destroyed one or a hidden one means the rows start at the client's top edge. Only
  // the header's height is used, not where it sits.
  if (!state.header || !IsWindow(state.header)) return 0;
  if (!(GetWindowLongA(state.header, GWL_STYLE) & WS_VISIBLE)) return 0;
  RECT r{};
  GetWindowRect(state.header, &r);
  return std::max(static_cast<int>(r.bottom - r.top), 0);
}

int RowsPerPage(HWND hwnd, const ListViewState& state) {
  RECT client = ClientOf(hwnd);
  // Only whole rows count, and a client shorter than the header gives 0. Example: client 200 high,
  // header 20, rows 17: 180 / 17 = 10.
  return std::max((static_cast<int>(client.bottom) - ListTop(state)) / RowHeight(state), 0);
}

int TotalWidth(const ListViewState& state) {
  int total = 0;
  // Only columns in the display order count; the order itself doesn't change the sum.
  for (int column : ColumnOrder(state)) total += ColumnWidth(state, column);
  return total;
}

bool ColumnSpan(const ListViewState& state, int column, int* left, int* right) {
  // Walks the display order from the scrolled origin. Example: order [1, 0], widths 100 and 50,
  // scroll_x 30: column 1 spans -30..70 and column 0 spans 70..120. A column not in the order
  // returns false and leaves left and right untouched.
  int x = -state.scroll_x;
  for (int shown : ColumnOrder(state)) {
    int width = ColumnWidth(state, shown);
    if (shown == column) {
      *left = x;
      *right = x + width;
      return true;
    }
    x += width;
  }
  return false;
}

bool ItemRect(const ListViewState& state, int item, int code, RECT* rect) {
  if (!state.items.Valid(item)) return false;
  int top = RowTop(state, item);
  int bottom = top + RowHeight(state);
  if (code == LVIR_BOUNDS) {
    *rect = RECT{-state.scroll_x, top, TotalWidth(state) - state.scroll_x, bottom};
    return true;
  }
  // The other parts of an item are the parts of its column 0 cell.
  if (code == LVIR_ICON || code == LVIR_LABEL || code == LVIR_SELECTBOUNDS) return SubItemRect(state, item, 0, code, rect);
  return false;
}

bool SubItemRect(const ListViewState& state, int item, int column, int code, RECT* rect) {
  // Column 0 is accepted even with no columns, so a list without columns still has icon and label
  // rects.
  if (!state.items.Valid(item) || column < 0 || column >= std::max(ColumnCount(state), 1)) return false;
  int top = RowTop(state, item);
  int bottom = top + RowHeight(state);
  int left = -state.scroll_x, right = left;
  // Column 0 outside the display order goes on with an empty span at the scroll origin.
  if (!ColumnSpan(state, column, &left, &right) && column != 0) return false;
  if (column > 0) {
    // Bounds and label are the whole cell; a sub-item image lies inside the label.
    if (code != LVIR_BOUNDS && code != LVIR_LABEL && code != LVIR_ICON && code != LVIR_SELECTBOUNDS) return false;
    *rect = RECT{left, top, right, bottom};
    // The sub-item image starts at the cell's left edge and is clipped to the cell.
    if (code == LVIR_ICON) rect->right = std::min(right, left + static_cast<int>(SmallIconSize(state).cx));
    return true;
  }
  // Column 0 is laid out as check box cell, then small icon, then label. Example: cell 0..100, no
  // check boxes, 16-pixel icons: icon 0..16, label 16..100.
  int icon_left = left + ((state.ex_style & LVS_EX_CHECKBOXES) ? kListStateIconWidth : 0);
  int label_left = icon_left + SmallIconSize(state).cx;
  switch (code) {
    case LVIR_BOUNDS:  // column 0's bounds are the whole row
      *rect = RECT{-state.scroll_x, top, TotalWidth(state) - state.scroll_x, bottom};
      return true;
    // The min calls keep a narrow cell from giving a label left edge past its right edge.
    case LVIR_ICON: *rect = RECT{icon_left, top, std::min(label_left, right), bottom}; return true;
    case LVIR_LABEL: *rect = RECT{std::min(label_left, right), top, right, bottom}; return true;
    case LVIR_SELECTBOUNDS: *rect = RECT{std::min(icon_left, right), top, right, bottom}; return true;
    default: return false;
  }
}

RECT StateIconRect(const ListViewState& state, int item) {
  int left = 0, right = 0;
  // The result is ignored: with column 0 absent from the order, left and right stay 0 and the rect
  // has no width.
  ColumnSpan(state, 0, &left, &right);
  int top = RowTop(state, item);
  return RECT{left, top, std::min(left + kListStateIconWidth, right), top + RowHeight(state)};
}

int HitTest(const ListViewState& state, LVHITTESTINFO* info) {
  if (!info) return -1;
  // The outputs are reset first so every early return reports no item.
  info->flags = 0;
  info->iItem = -1;
  info->iSubItem = -1;
  POINT p = info->pt;
  int list_top = ListTop(state);
  if (p.y < list_top) {
    info->flags = LVHT_ABOVE;
    return -1;
  }
  // Integer division picks the row under the point; points below the last row give an index past
  // the end.
  int item = state.top + (p.y - list_top) / RowHeight(state);
  int total = TotalWidth(state) - state.scroll_x;
  if (p.x < -state.scroll_x) info->flags |= LVHT_TOLEFT;
  if (p.x >= total) info->flags |= LVHT_TORIGHT;
  if (!state.items.Valid(item)) {
    // An index past the end is empty space below the items; any other invalid index counts as
    // above.
    info->flags |= (item >= state.items.Count()) ? LVHT_NOWHERE : LVHT_ABOVE;
    return -1;
  }
  // A point beside a valid row hits nothing but keeps its TOLEFT or TORIGHT flag.
  if (info->flags) return -1;
  for (int column : ColumnOrder(state)) {
    int left = 0, right = 0;
    ColumnSpan(state, column, &left, &right);
    if (p.x < left || p.x >= right) continue;
    info->iItem = item;
    info->iSubItem = column;
    if (column == 0) {
      RECT icon{}, label{};
      SubItemRect(state, item, 0, LVIR_ICON, &icon);
      SubItemRect(state, item, 0, LVIR_LABEL, &label);
      // Left of the icon rect is the check box cell, then the icon up to the label's left edge,
      // then the label.
      if ((state.ex_style & LVS_EX_CHECKBOXES) && p.x < icon.left) info->flags = LVHT_ONITEMSTATEICON;
      else if (p.x < label.left) info->flags = LVHT_ONITEMICON;
      else info->flags = LVHT_ONITEMLABEL;
    } else {
      info->flags = LVHT_ONITEMLABEL;
    }
    return item;
  }
  info->flags = LVHT_NOWHERE;  // a zero-width column set or a gap
  return -1;
}

void LayoutHeader(HWND hwnd, ListViewState& state) {
  if (!state.header || !IsWindow(state.header)) return;
  RECT client = ClientOf(hwnd);
  // The layout area starts at -scroll_x so the header moves with the columns when scrolled
  // horizontally.
  RECT area{-state.scroll_x, 0, client.right, client.bottom};
  WINDOWPOS pos{};
  HDLAYOUT layout{&area, &pos};
  if (!SendMessageA(state.header, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout))) return;
  // Show and hide flags from the layout are dropped, so the header keeps the visibility that
  // ListTop checks.
  SetWindowPos(state.header, nullptr, pos.x, pos.y, pos.cx, pos.cy, (pos.flags | SWP_NOZORDER | SWP_NOACTIVATE) & ~(SWP_SHOWWINDOW | SWP_HIDEWINDOW));
}

void UpdateScrollBars(HWND hwnd, ListViewState& state) {
  if (StyleOf(hwnd) & LVS_NOSCROLL) return;
  // A page of at least one row keeps the clamps from using a zero page when no whole row fits.
  int page = std::max(RowsPerPage(hwnd, state), 1);
  int count = state.items.Count();
  // Example: 25 items and 10 rows per page keep top within 0..15, so the last page stays full when
  // there are enough items.
  state.top = std::clamp(state.top, 0, std::max(count - page, 0));
  SCROLLINFO vert{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(count - 1, 0), static_cast<UINT>(page), state.top, 0};
  SetScrollInfo(hwnd, SB_VERT, &vert, TRUE);
  RECT client = ClientOf(hwnd);  // may have changed with the vertical bar
  int width = TotalWidth(state);
  // The horizontal offset is clamped to the width that overflows the client, which is 0 when all
  // columns fit.
  state.scroll_x = std::clamp(state.scroll_x, 0, std::max(width - static_cast<int>(client.right), 0));
  SCROLLINFO horz{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(width - 1, 0),
                  static_cast<UINT>(std::max(static_cast<int>(client.right), 1)), state.scroll_x, 0};
  SetScrollInfo(hwnd, SB_HORZ, &horz, TRUE);
}

void ScrollTo(HWND hwnd, ListViewState& state, int top, int x) {
  int page = std::max(RowsPerPage(hwnd, state), 1);
  top = std::clamp(top, 0, std::max(state.items.Count() - page, 0));
  RECT client = ClientOf(hwnd);
  x = std::clamp(x, 0, std::max(TotalWidth(state) - static_cast<int>(client.right), 0));
  // Nothing changed: no relayout, no scroll bar update, no repaint.
  if (top == state.top && x == state.scroll_x) return;
  bool moved_x = x != state.scroll_x;
  state.top = top;
  state.scroll_x = x;
  // The header follows only horizontal moves; UpdateScrollBars then re-clamps both offsets.
  if (moved_x) LayoutHeader(hwnd, state);
  UpdateScrollBars(hwnd, state);
  InvalidateRect(hwnd, nullptr, TRUE);
}

bool EnsureVisible(HWND hwnd, ListViewState& state, int item) {
  if (!state.items.Valid(item)) return false;
  int page = std::max(RowsPerPage(hwnd, state), 1);
  // Scrolls the least: an item above becomes the top row, and an item below becomes the bottom
  // row. Example: 10 rows per page, item 30: top 21.
  if (item < state.top) ScrollTo(hwnd, state, item, state.scroll_x);
  else if (item >= state.top + page) ScrollTo(hwnd, state, item - page + 1, state.scroll_x);
  return true;
}

LRESULT OnScroll(HWND hwnd, ListViewState& state, int bar, WPARAM wparam) {
  bool vert = bar == SB_VERT;
  RECT client = ClientOf(hwnd);
  int pos = vert ? state.top : state.scroll_x;
  // A line is one row vertically and 16 pixels horizontally; a page is the rows that fit or the
  // client width.
  int line = vert ? 1 : 16;
  int page = vert ? std::max(RowsPerPage(hwnd, state), 1) : std::max(static_cast<int>(client.right), 1);
  switch (LOWORD(wparam)) {
    case SB_LINEUP: pos -= line; break;
    case SB_LINEDOWN: pos += line; break;
    case SB_PAGEUP: pos -= page; break;
    case SB_PAGEDOWN: pos += page; break;
    case SB_TOP: pos = 0; break;
    // These can overshoot the last position; ScrollTo clamps them.
    case SB_BOTTOM: pos = vert ? state.items.Count() : TotalWidth(state); break;
    case SB_THUMBTRACK:
    // The thumb position is the high word of wparam, read as a signed 16-bit value.
    case SB_THUMBPOSITION: pos = static_cast<short>(HIWORD(wparam)); break;
    // Other codes, such as SB_ENDSCROLL, change nothing.
    default: return 0;
  }
  if (vert) ScrollTo(hwnd, state, pos, state.scroll_x);
  else ScrollTo(hwnd, state, state.top, pos);
  return 0;
}

void InvalidateItem(HWND hwnd, const ListViewState& state, int item) {
  if (!state.items.Valid(item)) return;
  RECT client = ClientOf(hwnd);
  int top = RowTop(state, item);
  // The full client width, so the horizontal scroll offset doesn't matter.
  RECT row{0, top, client.right, top + RowHeight(state)};
  InvalidateRect(hwnd, &row, TRUE);
}

}  // namespace platform::user
