// Item states (selection, focus, check) change only through the parent: LVN_ITEMCHANGING
// first (a nonzero answer cancels that change), then the change, then LVN_ITEMCHANGED.
// The parent may do anything while it is asked, so the item is looked up again by its
// identity after each notification.
#include "platform/comctl/list_view_state.h"
#include "platform/user/api_paint.h"
#include "platform/user/controls/controls.h"

namespace platform::user {
namespace {

NMLISTVIEW StateNotice(const ListViewItem& item, int index, UINT old_state, UINT new_state) {
  NMLISTVIEW notice{};
  notice.iItem = index;
  notice.iSubItem = 0;
  notice.uOldState = old_state;
  notice.uNewState = new_state;
  notice.uChanged = LVIF_STATE;
  notice.lParam = item.param;
  return notice;
}

// Asks the parent about a change of `item` to `bits` under `mask`; the item's index when
// it may go ahead (it can move meanwhile), -1 when refused or gone. `*unchanged` tells a
// change that is no change at all.
int Ask(HWND hwnd, ListViewState& state, int item, UINT bits, UINT mask, bool* unchanged) {
  const ListViewItem& entry = state.items.At(item);
  UINT old_state = entry.state;
  UINT new_state = (old_state & ~mask) | (bits & mask);
  *unchanged = new_state == old_state;
  if (*unchanged) return item;
  std::uint64_t id = entry.id;
  NMLISTVIEW notice = StateNotice(entry, item, old_state, new_state);
  if (NotifyParent(hwnd, notice.hdr, LVN_ITEMCHANGING)) return -1;
  return state.items.FindId(id);
}

// Makes the change and tells the parent.
void Apply(HWND hwnd, ListViewState& state, int item, UINT bits, UINT mask) {
  ListViewItem& entry = state.items.At(item);
  UINT old_state = entry.state;
  UINT new_state = (old_state & ~mask) | (bits & mask);
  if (new_state == old_state) return;
  entry.state = new_state;
  if ((new_state & LVIS_SELECTED) && !(old_state & LVIS_SELECTED) && state.mark < 0) state.mark = item;
  InvalidateItem(hwnd, state, item);
  NMLISTVIEW notice = StateNotice(entry, item, old_state, new_state);
  NotifyParent(hwnd, notice.hdr, LVN_ITEMCHANGED);
}

bool SingleSelection(HWND hwnd) { return (StyleOf(hwnd) & LVS_SINGLESEL) != 0; }

}  // namespace

int FocusedItem(const ListViewState& state) {
  for (int i = 0; i < state.items.Count(); ++i) {
    if (state.items.At(i).state & LVIS_FOCUSED) return i;
  }
  return -1;
}

bool ChangeState(HWND hwnd, ListViewState& state, int item, UINT bits, UINT mask) {
  if (!state.items.Valid(item)) return false;
  std::uint64_t id = state.items.At(item).id;
  // One focused item, and one selected item under LVS_SINGLESEL: the others give way first.
  UINT taken = 0;
  if ((mask & bits & LVIS_FOCUSED) && !(state.items.At(item).state & LVIS_FOCUSED)) taken |= LVIS_FOCUSED;
  if ((mask & bits & LVIS_SELECTED) && SingleSelection(hwnd)) taken |= LVIS_SELECTED;
  if (taken) {
    for (int i = 0; i < state.items.Count(); ++i) {
      if (state.items.At(i).id != id && (state.items.At(i).state & taken)) ChangeState(hwnd, state, i, 0, taken);
    }
    item = state.items.FindId(id);
    if (item < 0) return false;
  }
  bool unchanged = false;
  item = Ask(hwnd, state, item, bits, mask, &unchanged);
  if (item < 0) return false;
  if (!unchanged) Apply(hwnd, state, item, bits, mask);
  return true;
}

void ClearSelection(HWND hwnd, ListViewState& state, int except) {
  std::uint64_t keep = state.items.Valid(except) ? state.items.At(except).id : 0;
  for (int i = 0; i < state.items.Count(); ++i) {
    const ListViewItem& entry = state.items.At(i);
    if (entry.id != keep && (entry.state & (LVIS_SELECTED | LVIS_FOCUSED))) ChangeState(hwnd, state, i, 0, LVIS_SELECTED | LVIS_FOCUSED);
  }
}

void SelectOnly(HWND hwnd, ListViewState& state, int item) {
  if (!state.items.Valid(item)) return;
  const UINT both = LVIS_SELECTED | LVIS_FOCUSED;
  bool unchanged = false;
  item = Ask(hwnd, state, item, both, both, &unchanged);
  if (item < 0) return;  // refused: nothing changes at all
  std::uint64_t id = state.items.At(item).id;
  ClearSelection(hwnd, state, item);
  item = state.items.FindId(id);
  if (item < 0) return;
  if (!unchanged) Apply(hwnd, state, item, both, both);
  state.mark = item;
}

LRESULT SetItemState(HWND hwnd, ListViewState& state, int item, const LVITEMA* info) {
  if (!info) return FALSE;
  if (item >= 0) return ChangeState(hwnd, state, item, info->state, info->stateMask);
  if (item != -1) return FALSE;
  // -1: every item; the focus and single selection cannot go to all, so those bits may
  // only be cleared this way.
  UINT bits = info->state;
  UINT mask = info->stateMask;
  if (bits & mask & LVIS_FOCUSED) mask &= ~LVIS_FOCUSED;
  if ((bits & mask & LVIS_SELECTED) && SingleSelection(hwnd)) mask &= ~LVIS_SELECTED;
  BOOL all = TRUE;
  for (int i = 0; i < state.items.Count(); ++i) {
    if (!ChangeState(hwnd, state, i, bits, mask)) all = FALSE;
  }
  return all;
}

bool ToggleCheck(HWND hwnd, ListViewState& state, int item) {
  if (!state.items.Valid(item) || !(state.ex_style & LVS_EX_CHECKBOXES)) return false;
  UINT image = (state.items.At(item).state & LVIS_STATEIMAGEMASK) >> 12;
  UINT next = image == 2 ? 1 : 2;
  return ChangeState(hwnd, state, item, INDEXTOSTATEIMAGEMASK(next), LVIS_STATEIMAGEMASK);
}

}  // namespace platform::user
