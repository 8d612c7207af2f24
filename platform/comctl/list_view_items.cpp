// The list's items: insertion, deletion, texts, images, data, lookups, the sort and the
// extended styles that change what items carry (check boxes, sub-item images).
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/comctl/header_control.h"
#include "platform/comctl/list_view_state.h"
#include "platform/user/api_messages.h"
#include "platform/user/api_paint.h"
#include "platform/user/api_windows.h"
#include "platform/user/controls/controls.h"
#include "platform/user/winuser_styles.h"

namespace platform::user {
namespace {

// Copies text into a caller's buffer of `size` characters; the characters copied.
int CopyOut(const std::string& text, char* buffer, int size) {
  // Truncates to size - 1 characters and always terminates; a null buffer or a non-positive size
  // copies nothing. Example: "Name" into 3 characters gives "Na" and returns 2.
  if (!buffer || size <= 0) return 0;
  std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

// Column 0 always keeps an image; other columns keep one only under LVS_EX_SUBITEMIMAGES.
bool KeepsImage(const ListViewState& state, int column) { return column == 0 || (state.ex_style & LVS_EX_SUBITEMIMAGES); }

void ItemsChanged(HWND hwnd, ListViewState& state) {
  UpdateScrollBars(hwnd, state);
  InvalidateRect(hwnd, nullptr, TRUE);
}

}  // namespace

LRESULT InsertItem(HWND hwnd, ListViewState& state, const LVITEMA* info) {
  // Only whole items are inserted; an index past the end is appended by the model.
  if (!info || info->iItem < 0 || info->iSubItem != 0) return -1;
  ListViewItem item;
  item.cells.resize(1);
  if ((info->mask & LVIF_TEXT) && info->pszText) item.cells[0].text = info->pszText;
  if (info->mask & LVIF_IMAGE) item.cells[0].image = info->iImage;
  if (info->mask & LVIF_PARAM) item.param = info->lParam;
  if (info->mask & LVIF_STATE) item.state = info->state & info->stateMask;
  // Under check boxes, an item given no state image gets index 1, the clear state that
  // SetExtendedStyle also gives.
  if ((state.ex_style & LVS_EX_CHECKBOXES) && !(item.state & LVIS_STATEIMAGEMASK)) item.state |= INDEXTOSTATEIMAGEMASK(1);
  // The focus and, under LVS_SINGLESEL, the selection stay unique.
  if (item.state & LVIS_FOCUSED) {
    // Cleared directly, with no ChangeState call and so no notifications for the items that lose
    // it.
    for (int i = 0; i < state.items.Count(); ++i) state.items.At(i).state &= ~LVIS_FOCUSED;
  }
  if ((item.state & LVIS_SELECTED) && (StyleOf(hwnd) & LVS_SINGLESEL)) {
    for (int i = 0; i < state.items.Count(); ++i) state.items.At(i).state &= ~LVIS_SELECTED;
  }
  int index = state.items.Insert(info->iItem, std::move(item));
  // A mark at or after the insertion point moves down with its item.
  if (index >= 0 && state.mark >= index) ++state.mark;
  ItemsChanged(hwnd, state);
  return index;
}

LRESULT DeleteItem(HWND hwnd, ListViewState& state, int item) {
  if (!state.items.Erase(item)) return FALSE;
  // Deleting the marked item drops the mark; a mark after it shifts up one.
  if (state.mark == item) state.mark = -1;
  else if (state.mark > item) --state.mark;
  ItemsChanged(hwnd, state);
  return TRUE;
}

LRESULT DeleteAllItems(HWND hwnd, ListViewState& state) {
  state.items.Clear();
  state.mark = -1;
  // The scroll position goes back to the first row along with the items.
  state.top = 0;
  ItemsChanged(hwnd, state);
  return TRUE;
}

LRESULT GetItem(const ListViewState& state, LVITEMA* info) {
  if (!info || !state.items.Valid(info->iItem) || info->iSubItem < 0) return FALSE;
  const ListViewItem& item = state.items.At(info->iItem);
  // A column the item has no cell for reads as empty text and image -1.
  if (info->mask & LVIF_TEXT) CopyOut(state.items.Text(info->iItem, info->iSubItem), info->pszText, info->cchTextMax);
  if (info->mask & LVIF_IMAGE) info->iImage = state.items.Image(info->iItem, info->iSubItem);
  if (info->mask & LVIF_PARAM) info->lParam = item.param;
  if (info->mask & LVIF_STATE) info->state = item.state & info->stateMask;
  return TRUE;
}

LRESULT SetItem(HWND hwnd, ListViewState& state, const LVITEMA* info) {
  if (!info || !state.items.Valid(info->iItem) || info->iSubItem < 0) return FALSE;
  int item = info->iItem, column = info->iSubItem;
  // Null text is stored as empty; setting a column beyond the item's cells adds cells up to it.
  if (info->mask & LVIF_TEXT) state.items.SetText(item, column, info->pszText ? info->pszText : "");
  // An image for a column that can't keep one is dropped, and the call still succeeds.
  if ((info->mask & LVIF_IMAGE) && KeepsImage(state, column)) state.items.SetImage(item, column, info->iImage);
  if ((info->mask & LVIF_PARAM) && column == 0) state.items.At(item).param = info->lParam;
  InvalidateItem(hwnd, state, item);
  // State and param belong to the item, so only column 0 sets them; the result is ChangeState's.
  if ((info->mask & LVIF_STATE) && column == 0) return ChangeState(hwnd, state, item, info->state, info->stateMask);
  return TRUE;
}

LRESULT GetItemText(const ListViewState& state, int item, LVITEMA* info) {
  if (!info || !state.items.Valid(item)) return 0;
  // Returns the characters copied; a negative column reads as empty and gives 0.
  return CopyOut(state.items.Text(item, info->iSubItem), info->pszText, info->cchTextMax);
}

LRESULT SetItemText(HWND hwnd, ListViewState& state, int item, const LVITEMA* info) {
  if (!info || !state.items.SetText(item, info->iSubItem, info->pszText ? info->pszText : "")) return FALSE;
  InvalidateItem(hwnd, state, item);
  return TRUE;
}

LRESULT GetNextItem(const ListViewState& state, int start, UINT flags) {
  // Every wanted bit must be set; with none wanted, the next item in the direction matches.
  UINT wanted = flags & (LVNI_FOCUSED | LVNI_SELECTED);
  if (flags & LVNI_ABOVE) {
    // Searches backward from start - 1; a start of -1 or below finds nothing.
    for (int i = std::min(start, state.items.Count()) - 1; i >= 0; --i) {
      if ((state.items.At(i).state & wanted) == wanted) return i;
    }
    return -1;
  }
  // Searches forward from start + 1; any start below -1 begins at item 0.
  for (int i = std::max(start + 1, 0); i < state.items.Count(); ++i) {
    if ((state.items.At(i).state & wanted) == wanted) return i;
  }
  return -1;
}

LRESULT FindItem(const ListViewState& state, int start, const LVFINDINFOA* info) {
  if (!info) return -1;
  // A param search wins over a text search when both flags are set.
  if (info->flags & LVFI_PARAM) return state.items.FindParam(start, info->lParam);
  if ((info->flags & (LVFI_STRING | LVFI_PARTIAL)) && info->psz) {
    return state.items.FindText(start, info->psz, (info->flags & LVFI_PARTIAL) != 0, (info->flags & LVFI_WRAP) != 0);
  }
  return -1;
}

LRESULT SortItems(HWND hwnd, ListViewState& state, LPARAM sort_param, PFNLVCOMPARE compare) {
  if (!compare) return FALSE;
  std::uint64_t generation = state.items.Generation();
  // Compares item params, passing sort_param through as the third argument.
  std::vector<int> order = state.items.SortedOrder([&](LPARAM a, LPARAM b) { return compare(a, b, sort_param); });
  // A comparator that added or removed items has made the order meaningless: keep the rows.
  if (state.items.Generation() != generation || !state.items.Reorder(order)) return FALSE;
  // The mark follows its item by id; an invalid mark is left as it was.
  std::uint64_t marked = state.items.Valid(state.mark) ? state.items.At(state.mark).id : 0;
  if (marked) state.mark = state.items.FindId(marked);
  InvalidateRect(hwnd, nullptr, TRUE);
  return TRUE;
}

LRESULT SetExtendedStyle(HWND hwnd, ListViewState& state, DWORD mask, DWORD styles) {
  DWORD old = state.ex_style;
  // A zero mask means every style bit.
  if (!mask) mask = 0xFFFFFFFFu;
  state.ex_style = (old & ~mask) | (styles & mask);
  DWORD changed = old ^ state.ex_style;
  if (changed & LVS_EX_CHECKBOXES) {
    // New check boxes start clear; without check boxes the state image goes.
    bool on = (state.ex_style & LVS_EX_CHECKBOXES) != 0;
    for (int i = 0; i < state.items.Count(); ++i) {
      UINT& bits = state.items.At(i).state;
      // Every item's state image is reset, so checks set before the change are lost.
      bits = (bits & ~LVIS_STATEIMAGEMASK) | (on ? INDEXTOSTATEIMAGEMASK(1) : 0);
    }
  }
  if ((changed & LVS_EX_HEADERDRAGDROP) && state.header) {
    DWORD header_style = static_cast<DWORD>(GetWindowLongA(state.header, GWL_STYLE));
    // Header drag and drop mirrors LVS_EX_HEADERDRAGDROP in the header's own style.
    header_style = (state.ex_style & LVS_EX_HEADERDRAGDROP) ? (header_style | HDS_DRAGDROP) : (header_style & ~HDS_DRAGDROP);
    SetWindowLongA(state.header, GWL_STYLE, static_cast<LONG>(header_style));
  }
  if (changed) ItemsChanged(hwnd, state);
  // Returns the extended style as it was before the change.
  return static_cast<LRESULT>(old);
}

}  // namespace platform::user
