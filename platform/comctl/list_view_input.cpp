// Mouse and keyboard, handled in full while the message is processed: a button press
// toggles a check box, selects and focuses, and notifies (NM_CLICK ...) before it returns,
// with no drag-detect loop and no timers, so a release that comes later (or never) changes
// nothing. A double click on a check box toggles it again, as the press before it did.
#include <algorithm>

#include "platform/comctl/list_view_state.h"
#include "platform/user/api_input.h"
#include "platform/user/api_windows.h"
#include "platform/user/controls/controls.h"
#include "platform/user/internal.h"
#include "platform/user/winuser_styles.h"

namespace platform::user {
namespace {

bool SingleSelection(HWND hwnd) { return (StyleOf(hwnd) & LVS_SINGLESEL) != 0; }

void DeselectAll(HWND hwnd, ListViewState& state) {
  for (int i = 0; i < state.items.Count(); ++i) {
    if (state.items.At(i).state & LVIS_SELECTED) ChangeState(hwnd, state, i, 0, LVIS_SELECTED);
  }
}

// Shift: the items from the mark to `item` selected, the others not; the focus to `item`.
void SelectRange(HWND hwnd, ListViewState& state, int item) {
  int from = std::min(state.mark, item), to = std::max(state.mark, item);
  int mark = state.mark;
  std::uint64_t id = state.items.At(item).id;
  for (int i = 0; i < state.items.Count(); ++i) ChangeState(hwnd, state, i, (i >= from && i <= to) ? LVIS_SELECTED : 0, LVIS_SELECTED);
  item = state.items.FindId(id);
  if (item >= 0) ChangeState(hwnd, state, item, LVIS_FOCUSED, LVIS_FOCUSED);
  state.mark = mark;
}

// The selection a press or a navigation key makes, with the modifiers held.
void SelectWith(HWND hwnd, ListViewState& state, int item, bool ctrl, bool shift, bool toggle) {
  if (!SingleSelection(hwnd) && shift && state.items.Valid(state.mark)) {
    SelectRange(hwnd, state, item);
  } else if (!SingleSelection(hwnd) && ctrl) {
    UINT bits = LVIS_FOCUSED;
    UINT mask = LVIS_FOCUSED;
    if (toggle) {
      mask |= LVIS_SELECTED;
      bits |= (state.items.At(item).state & LVIS_SELECTED) ? 0 : LVIS_SELECTED;
    }
    std::uint64_t id = state.items.At(item).id;
    if (ChangeState(hwnd, state, item, bits, mask)) state.mark = state.items.FindId(id);
  } else {
    SelectOnly(hwnd, state, item);
  }
}

void NotifyClick(HWND hwnd, UINT code, const LVHITTESTINFO& hit, WPARAM keys) {
  NMITEMACTIVATE click{};
  click.iItem = hit.iItem;
  click.iSubItem = hit.iSubItem;
  click.ptAction = hit.pt;
  click.uKeyFlags = static_cast<UINT>(keys & (MK_CONTROL | MK_SHIFT));
  NotifyParent(hwnd, click.hdr, code);
}

}  // namespace

LRESULT OnButtonDown(HWND hwnd, ListViewState& state, UINT message, WPARAM wparam, LPARAM lparam) {
  if (GetFocus() != hwnd) SetFocus(hwnd);
  if (!IsWindow(hwnd)) return 0;
  LVHITTESTINFO hit{};
  hit.pt = PointOf(lparam);
  int item = HitTest(state, &hit);
  bool ctrl = (wparam & MK_CONTROL) != 0;
  bool shift = (wparam & MK_SHIFT) != 0;
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (item >= 0) {
        std::uint64_t id = state.items.At(item).id;
        if (hit.flags == LVHT_ONITEMSTATEICON) ToggleCheck(hwnd, state, item);
        item = state.items.FindId(id);
        if (item >= 0) SelectWith(hwnd, state, item, ctrl, shift, true);
      } else if (!ctrl && !shift) {
        DeselectAll(hwnd, state);
      }
      if (IsWindow(hwnd)) NotifyClick(hwnd, message == WM_LBUTTONDOWN ? NM_CLICK : NM_DBLCLK, hit, wparam);
      return 0;
    }
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      if (item >= 0 && !(state.items.At(item).state & LVIS_SELECTED)) SelectOnly(hwnd, state, item);
      else if (item < 0) DeselectAll(hwnd, state);
      if (IsWindow(hwnd)) NotifyClick(hwnd, message == WM_RBUTTONDOWN ? NM_RCLICK : NM_RDBLCLK, hit, wparam);
      return 0;
    default:  // middle button
      if (item >= 0 && !(state.items.At(item).state & LVIS_SELECTED)) SelectOnly(hwnd, state, item);
      return 0;
  }
}

LRESULT OnKeyDown(HWND hwnd, ListViewState& state, WPARAM vk) {
  NMLVKEYDOWN key{};
  key.wVKey = static_cast<WORD>(vk);
  NotifyParent(hwnd, key.hdr, LVN_KEYDOWN);
  if (!IsWindow(hwnd) || state.items.Count() == 0) return 0;
  int count = state.items.Count();
  int focus = FocusedItem(state);
  int page = std::max(RowsPerPage(hwnd, state), 1);
  int target = -1;
  switch (vk) {
    case VK_SPACE: {
      if (!(state.ex_style & LVS_EX_CHECKBOXES)) return 0;
      // The checks of the selected items (or of the focused one when none is selected).
      std::vector<std::uint64_t> ids;
      for (int i = 0; i < count; ++i) {
        if (state.items.At(i).state & LVIS_SELECTED) ids.push_back(state.items.At(i).id);
      }
      if (ids.empty() && focus >= 0) ids.push_back(state.items.At(focus).id);
      for (std::uint64_t id : ids) {
        int item = state.items.FindId(id);
        if (item >= 0) ToggleCheck(hwnd, state, item);
      }
      return 0;
    }
    case VK_UP: target = focus - 1; break;
    case VK_DOWN: target = focus + 1; break;
    case VK_HOME: target = 0; break;
    case VK_END: target = count - 1; break;
    case VK_PRIOR: target = focus - page; break;
    case VK_NEXT: target = focus + page; break;
    default: return 0;
  }
  target = focus < 0 ? 0 : std::clamp(target, 0, count - 1);
  std::uint64_t id = state.items.At(target).id;
  SelectWith(hwnd, state, target, GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_SHIFT) < 0, false);
  target = state.items.FindId(id);
  if (target >= 0) EnsureVisible(hwnd, state, target);
  return 0;
}

}  // namespace platform::user
