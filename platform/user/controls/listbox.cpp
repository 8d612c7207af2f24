// The list box control ("ListBox"): string or owner-drawn items (LBS_OWNERDRAWFIXED without
// LBS_HASSTRINGS keeps only item data), single or multiple selection, mouse and keyboard
// selection, vertical scrolling.
//
// LBN_SELCHANGE (with LBS_NOTIFY) follows only what the user does; LB_SETCURSEL is silent,
// and an index out of range leaves the list without a selection and returns LB_ERR.
#include <algorithm>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/user/api_input.h"
#include "platform/user/api_messages.h"
#include "platform/user/api_paint.h"
#include "platform/user/api_windows.h"
#include "platform/user/controls/controls.h"
#include "platform/user/controls/listbox_state.h"
#include "platform/user/internal.h"
#include "platform/user/winuser_controls.h"
#include "platform/user/winuser_messages.h"
#include "platform/user/winuser_styles.h"

namespace platform::user {
namespace {

bool Notifies(HWND hwnd) { return (StyleOf(hwnd) & LBS_NOTIFY) != 0; }
bool Multiple(HWND hwnd) { return (StyleOf(hwnd) & LBS_MULTIPLESEL) != 0; }

// Owner-drawn lists learn their item height from the parent at creation; the default is
// the height of the font the list will get (a dialog's font for a list in a dialog).
void MeasureItems(HWND hwnd, ListBoxState& state) {
  WindowPtr w = Peek(hwnd);
  if (!w) return;
  // The default height comes from the parent's font, or from FontHeight of a null font for a
  // top-level list.
  HFONT parent_font = w->IsChild() ? reinterpret_cast<HFONT>(SendMessageA(w->parent, WM_GETFONT, 0, 0)) : nullptr;
  state.item_height = FontHeight(parent_font);
  if (!OwnerDrawn(hwnd) || !w->IsChild()) return;
  RECT client;
  GetClientRect(hwnd, &client);
  // The parent gets the client width and the default height and may change itemHeight; only 1 to
  // 255 is taken, the range LB_SETITEMHEIGHT also accepts.
  MEASUREITEMSTRUCT measure{ODT_LISTBOX, static_cast<UINT>(w->id), 0, static_cast<UINT>(client.right),
                            static_cast<UINT>(state.item_height), 0};
  SendMessageA(w->parent, WM_MEASUREITEM, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(&measure));
  if (measure.itemHeight > 0 && measure.itemHeight < 256) state.item_height = static_cast<int>(measure.itemHeight);
}

// Clamps top so the last page is full: 20 items with 8 visible allow tops 0 to 12; the scroll bar
// and paint are touched only when top changes.
void ScrollTo(HWND hwnd, ListBoxState& state, int top) {
  int last = std::max(0, state.items.Count() - VisibleItems(hwnd, state));
  top = std::clamp(top, 0, last);
  if (top == state.top) return;
  state.top = top;
  UpdateListScrollBar(hwnd, state);
  InvalidateRect(hwnd, nullptr, TRUE);
}

// An item above the view becomes the top one, one below becomes the bottom one: top 0, 8 visible
// and index 10 give top 3.
void ShowItem(HWND hwnd, ListBoxState& state, int index) {
  if (!state.items.Valid(index)) return;
  int visible = VisibleItems(hwnd, state);
  if (index < state.top) ScrollTo(hwnd, state, index);
  else if (index >= state.top + visible) ScrollTo(hwnd, state, index - visible + 1);
}

// Focus rectangles are redrawn only while focused; the caret index is kept either way.
void MoveCaret(HWND hwnd, ListBoxState& state, int index) {
  if (index == state.caret) return;
  int old = state.caret;
  state.caret = index;
  if (state.focused) {
    RedrawItem(hwnd, state, old, ODA_FOCUS);
    RedrawItem(hwnd, state, index, ODA_FOCUS);
  }
}

// Selects one item of a single-selection list (-1: none); redraws what changed.
void Select(HWND hwnd, ListBoxState& state, int index) {
  int old = state.selection;
  if (old == index) return;
  int old_caret = state.caret;
  state.selection = index;
  // Clearing the selection leaves the caret where it was.
  if (index >= 0) state.caret = index;
  // A focus rectangle on an item other than the old selection goes away on its own.
  if (state.focused && index >= 0 && old_caret != old && old_caret != index) RedrawItem(hwnd, state, old_caret, ODA_FOCUS);
  RedrawItem(hwnd, state, old, ODA_SELECT);
  if (index >= 0) {
    ShowItem(hwnd, state, index);
    RedrawItem(hwnd, state, index, ODA_SELECT);
  }
}

// Selection by the user, the only path that sends LBN_SELCHANGE; a multiple list toggles the item
// and moves the caret, a single list ignores the already selected item, so no notification
// follows.
void UserSelect(HWND hwnd, ListBoxState& state, int index) {
  if (!state.items.Valid(index)) return;
  if (Multiple(hwnd)) {
    state.items.At(index).selected = !state.items.At(index).selected;
    MoveCaret(hwnd, state, index);
    RedrawItem(hwnd, state, index, ODA_SELECT);
  } else {
    if (index == state.selection) return;
    Select(hwnd, state, index);
  }
  if (Notifies(hwnd)) NotifyParent(hwnd, LBN_SELCHANGE);
}

int ItemAt(HWND hwnd, const ListBoxState& state, POINT p) {
  RECT client;
  GetClientRect(hwnd, &client);
  // A point above the client area yields the item before top, so dragging upward selects it and
  // ShowItem scrolls it in; y is not checked against the bottom, so dragging below the view
  // reaches later items the same way.
  if (p.y < 0) return state.top > 0 ? state.top - 1 : -1;
  int index = state.top + p.y / std::max(state.item_height, 1);
  if (index >= state.items.Count()) return -1;
  return index;
}

LRESULT Mouse(HWND hwnd, ListBoxState& state, UINT message, LPARAM lparam) {
  int index = ItemAt(hwnd, state, PointOf(lparam));
  switch (message) {
    case WM_LBUTTONDOWN:
      // SetFocus can run parent code that destroys the list, hence the IsWindow check before state
      // is touched.
      if (GetFocus() != hwnd) SetFocus(hwnd);
      if (!IsWindow(hwnd)) return 0;
      // Only single-selection lists capture and follow the mouse; a multiple list just toggles the
      // clicked item.
      state.tracking = !Multiple(hwnd);
      if (state.tracking) SetCapture(hwnd);
      UserSelect(hwnd, state, index);
      return 0;
    case WM_MOUSEMOVE:
      if (state.tracking && index >= 0) UserSelect(hwnd, state, index);
      return 0;
    case WM_LBUTTONUP:
      if (state.tracking) {
        state.tracking = false;
        if (GetCapture() == hwnd) ReleaseCapture();
      }
      return 0;
    case WM_LBUTTONDBLCLK:
      if (Notifies(hwnd) && index >= 0) NotifyParent(hwnd, LBN_DBLCLK);
      return 0;
    default: return 0;
  }
}

// A list with LBS_WANTKEYBOARDINPUT asks its parent first: -2 the parent handled the key,
// -1 the list handles it, 0 or more the list handles it from that item.
int AskParentAboutKey(HWND hwnd, ListBoxState& state, WPARAM vk) {
  WindowPtr w = Peek(hwnd);
  if (!(StyleOf(hwnd) & LBS_WANTKEYBOARDINPUT) || !w || !w->IsChild() || !w->parent) return -1;
  // The parent gets the key in the low word and the current item in the high word: the caret for a
  // multiple list, else the selection or 0.
  int caret = Multiple(hwnd) ? state.caret : std::max(state.selection, 0);
  auto wparam = static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(static_cast<WORD>(vk), static_cast<WORD>(caret))));
  return static_cast<int>(SendMessageA(w->parent, WM_VKEYTOITEM, wparam, reinterpret_cast<LPARAM>(hwnd)));
}

LRESULT KeyDown(HWND hwnd, ListBoxState& state, WPARAM vk) {
  int asked = AskParentAboutKey(hwnd, state, vk);
  // The parent may have destroyed the list while handling WM_VKEYTOITEM.
  if (asked == -2 || !IsWindow(hwnd)) return 0;
  int count = state.items.Count();
  if (count == 0) return 0;
  int from = Multiple(hwnd) ? state.caret : std::max(state.selection, 0);
  if (asked >= 0) from = std::min(asked, count - 1);
  // A page is one less than the visible items so one item stays in view; 8 visible give 7.
  int page = std::max(VisibleItems(hwnd, state) - 1, 1);
  int to = from;
  switch (vk) {
    case VK_UP: to = from - 1; break;
    // With nothing selected in a single list, Down goes to item 0 rather than 1.
    case VK_DOWN: to = state.selection < 0 && !Multiple(hwnd) ? 0 : from + 1; break;
    case VK_PRIOR: to = from - page; break;
    case VK_NEXT: to = from + page; break;
    case VK_HOME: to = 0; break;
    case VK_END: to = count - 1; break;
    case VK_SPACE:
      if (Multiple(hwnd)) UserSelect(hwnd, state, state.caret);
      return 0;
    default: return 0;
  }
  to = std::clamp(to, 0, count - 1);
  // A multiple list only moves the caret here; Space toggles the caret item.
  if (Multiple(hwnd)) {
    MoveCaret(hwnd, state, to);
    ShowItem(hwnd, state, to);
  } else {
    UserSelect(hwnd, state, to);
  }
  return 0;
}

LRESULT TypeChar(HWND hwnd, ListBoxState& state, WPARAM ch) {
  // Control characters are ignored; the search starts after the current item, so typing the same
  // letter again steps through items sharing that initial.
  if (!KeepsStrings(hwnd) || ch < ' ') return 0;
  char c = static_cast<char>(ch);
  int index = state.items.Find(Multiple(hwnd) ? state.caret : state.selection, std::string_view(&c, 1), false);
  if (index >= 0 && !Multiple(hwnd)) UserSelect(hwnd, state, index);
  return 0;
}

void Focus(HWND hwnd, ListBoxState& state, bool focused) {
  state.focused = focused;
  int index = state.items.Count() == 0 ? -1 : state.caret;
  RedrawItem(hwnd, state, index, ODA_FOCUS);
  if (Notifies(hwnd)) NotifyParent(hwnd, focused ? LBN_SETFOCUS : LBN_KILLFOCUS);
}

void Changed(HWND hwnd, ListBoxState& state) {
  UpdateListScrollBar(hwnd, state);
  InvalidateRect(hwnd, nullptr, TRUE);
}

LRESULT AddItem(HWND hwnd, ListBoxState& state, int index, LPARAM lparam, bool sorted) {
  ListItem item;
  if (KeepsStrings(hwnd)) {
    // A string list copies the text, a null pointer giving an empty item; a list without strings
    // stores lparam as item data, and only string lists sort.
    item.text = lparam ? reinterpret_cast<const char*>(lparam) : "";
  } else {
    item.data = static_cast<ULONG_PTR>(lparam);
  }
  int at = sorted && KeepsStrings(hwnd) ? state.items.InsertSorted(std::move(item)) : state.items.Insert(index, std::move(item));
  if (at < 0) return LB_ERR;
  // Selection and caret shift to keep naming the same items: selection 3 with an insert at 2
  // becomes 4; the caret stays 0 when the list was empty before.
  if (state.selection >= at) ++state.selection;
  if (state.caret >= at && state.items.Count() > 1) ++state.caret;
  Changed(hwnd, state);
  return at;
}

LRESULT DeleteItem(HWND hwnd, ListBoxState& state, int index) {
  if (!state.items.Valid(index)) return LB_ERR;
  WindowPtr w = Peek(hwnd);
  // The data is read before the erase so WM_DELETEITEM can still pass it to a child list's parent,
  // which is told for owner-drawn lists or nonzero data.
  ULONG_PTR data = state.items.At(index).data;
  state.items.Erase(index);
  if (state.selection == index) state.selection = -1;
  else if (state.selection > index) --state.selection;
  if (state.caret >= state.items.Count()) state.caret = std::max(state.items.Count() - 1, 0);
  if (w && w->IsChild() && (OwnerDrawn(hwnd) || data)) {
    DELETEITEMSTRUCT gone{ODT_LISTBOX, static_cast<UINT>(w->id), static_cast<UINT>(index), hwnd, data};
    SendMessageA(w->parent, WM_DELETEITEM, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(&gone));
  }
  // Re-clamps the unchanged top against the smaller count; the number of items left is returned.
  ScrollTo(hwnd, state, state.top);
  Changed(hwnd, state);
  return state.items.Count();
}

LRESULT GetText(HWND hwnd, const ListBoxState& state, int index, LPARAM buffer) {
  if (!state.items.Valid(index) || !buffer) return LB_ERR;
  // Without strings the item data's bytes are copied and their size returned.
  if (!KeepsStrings(hwnd)) {
    ULONG_PTR data = state.items.At(index).data;
    std::memcpy(reinterpret_cast<void*>(buffer), &data, sizeof data);
    return sizeof data;
  }
  const std::string& text = state.items.At(index).text;
  // The caller's buffer must hold the text and its terminator, one byte more than LB_GETTEXTLEN
  // reports; the length without terminator is returned.
  std::memcpy(reinterpret_cast<char*>(buffer), text.c_str(), text.size() + 1);
  return static_cast<LRESULT>(text.size());
}

LRESULT SetSelection(HWND hwnd, ListBoxState& state, WPARAM wparam) {
  int index = static_cast<int>(wparam);
  // Programmatic selection sends no notification, and multiple lists refuse it.
  if (Multiple(hwnd)) return LB_ERR;
  if (!state.items.Valid(index)) {
    Select(hwnd, state, -1);
    return LB_ERR;
  }
  Select(hwnd, state, index);
  return index;
}

LRESULT ListMessage(HWND hwnd, ListBoxState& state, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace

LRESULT ListBoxProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  ListBoxState& state = StateOf<ListBoxState>(hwnd);
  switch (message) {
    case WM_CREATE: MeasureItems(hwnd, state); return 0;
    // Dialogs then pass arrow keys and characters to the list.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFONT:
      state.font = reinterpret_cast<HFONT>(wparam);
      // Owner-drawn lists keep the height measured at creation.
      if (!OwnerDrawn(hwnd)) state.item_height = FontHeight(state.font);
      UpdateListScrollBar(hwnd, state);
      // The low word of lparam asks for a redraw.
      if (LOWORD(lparam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(state.font);
    case WM_SIZE: UpdateListScrollBar(hwnd, state); return 0;
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK: return Mouse(hwnd, state, message, lparam);
    case WM_CAPTURECHANGED: state.tracking = false; return 0;
    case WM_KEYDOWN: return KeyDown(hwnd, state, wparam);
    case WM_CHAR: return TypeChar(hwnd, state, wparam);
    case WM_SETFOCUS: Focus(hwnd, state, true); return 0;
    case WM_KILLFOCUS: Focus(hwnd, state, false); return 0;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_VSCROLL: {
      int page = VisibleItems(hwnd, state);
      int top = state.top;
      switch (LOWORD(wparam)) {
        case SB_LINEUP: --top; break;
        case SB_LINEDOWN: ++top; break;
        case SB_PAGEUP: top -= page; break;
        case SB_PAGEDOWN: top += page; break;
        case SB_TOP: top = 0; break;
        // SB_BOTTOM asks for the item count and ScrollTo clamps it to the last full page.
        case SB_BOTTOM: top = state.items.Count(); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: top = HIWORD(wparam); break;
        default: break;
      }
      ScrollTo(hwnd, state, top);
      return 0;
    }
    // Each 120-unit wheel notch scrolls three items: a delta of 120 moves top up by 3, one of -240
    // moves it down by 6.
    case WM_MOUSEWHEEL: ScrollTo(hwnd, state, state.top - 3 * static_cast<short>(HIWORD(wparam)) / 120); return 0;
    // Reporting the erase as done skips the default background erase.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: PaintListBox(hwnd, state); return 0;
    default: return ListMessage(hwnd, state, message, wparam, lparam);
  }
}

namespace {

LRESULT ListMessage(HWND hwnd, ListBoxState& state, UINT message, WPARAM wparam, LPARAM lparam) {
  int index = static_cast<int>(wparam);
  switch (message) {
    case LB_ADDSTRING: return AddItem(hwnd, state, -1, lparam, (StyleOf(hwnd) & LBS_SORT) != 0);
    case LB_INSERTSTRING: return AddItem(hwnd, state, index, lparam, false);
    case LB_DELETESTRING: return DeleteItem(hwnd, state, index);
    case LB_RESETCONTENT:
      while (state.items.Count() > 0) DeleteItem(hwnd, state, state.items.Count() - 1);
      state.selection = -1;
      state.caret = 0;
      state.top = 0;
      Changed(hwnd, state);
      return 0;
    case LB_GETCOUNT: return state.items.Count();
    // In a multiple list the caret stands for the current selection.
    case LB_GETCURSEL: return Multiple(hwnd) ? state.caret : state.selection;
    case LB_SETCURSEL: return SetSelection(hwnd, state, wparam);
    case LB_GETSEL:
      if (!state.items.Valid(index)) return LB_ERR;
      return Multiple(hwnd) ? state.items.At(index).selected : index == state.selection;
    case LB_SETSEL: {
      if (!Multiple(hwnd)) return LB_ERR;
      int target = static_cast<int>(lparam);
      for (int i = 0; i < state.items.Count(); ++i) {
        // lparam -1 applies the wparam flag to every item, otherwise only to the item at lparam.
        if (target == -1 || i == target) state.items.At(i).selected = wparam != 0;
      }
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case LB_GETTEXT: return GetText(hwnd, state, index, lparam);
    case LB_GETTEXTLEN:
      if (!state.items.Valid(index)) return LB_ERR;
      return KeepsStrings(hwnd) ? static_cast<LRESULT>(state.items.At(index).text.size()) : sizeof(ULONG_PTR);
    case LB_GETITEMDATA: return state.items.Valid(index) ? static_cast<LRESULT>(state.items.At(index).data) : LB_ERR;
    case LB_SETITEMDATA:
      if (!state.items.Valid(index)) return LB_ERR;
      state.items.At(index).data = static_cast<ULONG_PTR>(lparam);
      return TRUE;
    case LB_GETITEMHEIGHT: return state.item_height;
    case LB_SETITEMHEIGHT:
      if (LOWORD(lparam) == 0 || LOWORD(lparam) > 255) return LB_ERR;
      state.item_height = LOWORD(lparam);
      Changed(hwnd, state);
      return 0;
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT: {
      if (!lparam || !KeepsStrings(hwnd)) return LB_ERR;
      // wparam is the start item, -1 searching from the top; LB_FINDSTRING matches a prefix.
      int found = state.items.Find(index, reinterpret_cast<const char*>(lparam), message == LB_FINDSTRINGEXACT);
      return found < 0 ? LB_ERR : found;
    }
    case LB_SELECTSTRING: {
      if (!lparam || !KeepsStrings(hwnd)) return LB_ERR;
      int found = state.items.Find(index, reinterpret_cast<const char*>(lparam), false);
      if (found < 0) return LB_ERR;
      // Goes through Select, so no LBN_SELCHANGE is sent.
      Select(hwnd, state, found);
      return found;
    }
    case LB_GETTOPINDEX: return state.top;
    case LB_SETTOPINDEX:
      if (!state.items.Valid(index)) return LB_ERR;
      ScrollTo(hwnd, state, index);
      return 0;
    case LB_GETITEMRECT:
      if (!state.items.Valid(index) || !lparam) return LB_ERR;
      *reinterpret_cast<RECT*>(lparam) = ItemRect(hwnd, state, index);
      return 0;
    case LB_ITEMFROMPOINT: {
      int at = ItemAt(hwnd, state, PointOf(lparam));
      // High word 1 marks a point with no item under it, with the last item, or 0 for an empty
      // list, in the low word: 5 items give MAKELONG(4, 1).
      return at < 0 ? MAKELONG(static_cast<WORD>(std::max(state.items.Count() - 1, 0)), 1) : MAKELONG(static_cast<WORD>(at), 0);
    }
    case LB_GETCARETINDEX: return state.caret;
    case LB_SETCARETINDEX:
      if (!state.items.Valid(index)) return LB_ERR;
      MoveCaret(hwnd, state, index);
      ShowItem(hwnd, state, index);
      return 0;
    default: return DefWindowProcA(hwnd, message, wparam, lparam);
  }
}

}  // namespace
}  // namespace platform::user
