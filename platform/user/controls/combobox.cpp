// The combo box control ("ComboBox") in its drop-down list form (CBS_DROPDOWNLIST): a
// field showing the selected item and a button; the list drops in a pop-up window of its
// own ("ComboLBox") that holds the mouse while open, the keyboard staying with the combo.
//
// Notifications: CBN_DROPDOWN before the list opens; on a choice from the open list
// CBN_SELENDOK, CBN_CLOSEUP, then CBN_SELCHANGE when the selection changed; on a cancel
// CBN_SELENDCANCEL and CBN_CLOSEUP; arrow keys on the closed combo send CBN_SELCHANGE at
// once. CB_SETCURSEL is silent. While the list is dropped, keys move its highlight, Enter
// chooses and Esc cancels, and the dialog sees neither key.
#include <algorithm>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/gdi/user_draw.h"
#include "platform/user/api_input.h"
#include "platform/user/api_messages.h"
#include "platform/user/api_paint.h"
#include "platform/user/api_windows.h"
#include "platform/user/controls/combo_state.h"
#include "platform/user/controls/controls.h"
#include "platform/user/internal.h"
#include "platform/user/metrics.h"
#include "platform/user/winuser_controls.h"
#include "platform/user/winuser_messages.h"
#include "platform/user/winuser_styles.h"

namespace platform::user {
namespace {

// Items are the font height plus 2, and the field is an item plus 6: a 13-pixel font gives items
// of 15 and a field 21 high; only the height of the window changes.
void FitHeight(HWND hwnd, ComboState& state) {
  state.item_height = FontHeight(state.font) + 2;
  RECT r;
  GetWindowRect(hwnd, &r);
  int field = state.item_height + 6;
  if (r.bottom - r.top != field) SetWindowPos(hwnd, nullptr, 0, 0, r.right - r.left, field, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void SelectQuietly(HWND hwnd, ComboState& state, int index) {
  // Any index that is not an item, -1 included, clears the selection; the window text follows the
  // selected item or becomes empty.
  state.selection = state.items.Valid(index) ? index : -1;
  if (WindowPtr w = Peek(hwnd)) w->text = state.selection >= 0 ? state.items.At(state.selection).text : "";
  InvalidateRect(hwnd, nullptr, TRUE);
}

void UserSelect(HWND hwnd, ComboState& state, int index) {
  // Invalid or unchanged indexes are ignored, so CBN_SELCHANGE marks a real change: Up on the
  // first item clamps to 0, the current selection, and sends nothing.
  if (!state.items.Valid(index) || index == state.selection) return;
  SelectQuietly(hwnd, state, index);
  NotifyParent(hwnd, CBN_SELCHANGE);
}

// Keys choose in the open list only what Enter will take; with the list closed they
// select at once.
void KeySelect(HWND hwnd, ComboState& state, int index) {
  if (state.popup) Highlight(state, index);
  else UserSelect(hwnd, state, index);
}

// While the list is dropped, Enter and Esc are the list's (they pick or cancel); with it
// closed the dialog takes them as its own keys.
LRESULT DialogCode(const ComboState& state, LPARAM lparam) {
  LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
  // WM_GETDLGCODE's lparam points to the message being handled and may be null.
  const MSG* msg = reinterpret_cast<const MSG*>(lparam);
  bool closing_key = msg && msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE);
  return state.popup && closing_key ? code | DLGC_WANTMESSAGE : code;
}

LRESULT KeyDown(HWND hwnd, ComboState& state, WPARAM vk) {
  // The high bit of GetKeyState is set while the key is down.
  bool alt = GetKeyState(VK_MENU) & 0x8000;
  // F4, Alt+Down and Alt+Up toggle the list; closing it this way takes the highlighted item.
  if (vk == VK_F4 || (alt && (vk == VK_DOWN || vk == VK_UP))) {
    if (state.popup) CloseDropDown(hwnd, state, true);
    else OpenDropDown(hwnd, state);
    return 0;
  }
  if (state.popup && (vk == VK_RETURN || vk == VK_ESCAPE)) {
    CloseDropDown(hwnd, state, vk == VK_RETURN);
    return 0;
  }
  int count = state.items.Count();
  if (count == 0) return 0;
  // The open list moves from its highlight, the closed combo from its selection.
  int from = state.popup ? state.hot : state.selection;
  int to = from;
  switch (vk) {
    case VK_UP: to = from - 1; break;
    // Down with nothing selected goes to the first item; Up from -1 gives -2, which the clamp
    // below turns into 0.
    case VK_DOWN: to = from < 0 ? 0 : from + 1; break;
    case VK_HOME: to = 0; break;
    case VK_END: to = count - 1; break;
    // Page Up and Page Down step eight items.
    case VK_PRIOR: to = from - 8; break;
    case VK_NEXT: to = from + 8; break;
    default: return 0;
  }
  // The target is held to the items: with 5 items, Page Down from 3 asks for 11 and gets 4.
  KeySelect(hwnd, state, std::clamp(to, 0, count - 1));
  return 0;
}

void Paint(HWND hwnd, ComboState& state) {
  ControlPaint paint(hwnd);
  if (!paint.Ready()) return;
  HDC dc = paint.dc;
  WindowPtr w = paint.window;
  // The frame helper returns the field and button rectangles.
  const auto [field, button] = DrawDropDownFrame(hwnd, dc);
  HGDIOBJ old = SelectObject(dc, ControlFont(state.font));
  HBRUSH brush = ControlBrush(hwnd, dc, WM_CTLCOLORLISTBOX);
  FillRect(dc, &field, brush);
  // The selection is shown highlighted only while focused with the list closed; while it is open,
  // the list's hot row shows the choice.
  bool highlight = state.focused && !state.popup;
  RECT text_area{field.left + 1, field.top + 1, field.right - 1, field.bottom - 1};
  if (highlight) {
    FillRect(dc, &text_area, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  }
  // Disabled grey replaces any highlight text colour.
  if (!w->Enabled()) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  SetBkMode(dc, TRANSPARENT);
  if (state.items.Valid(state.selection)) {
    const std::string& s = state.items.At(state.selection).text;
    RECT r{text_area.left + 2, text_area.top, text_area.right, text_area.bottom};
    DrawTextA(dc, s.c_str(), static_cast<int>(s.size()), &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
  if (highlight) DrawFocusRect(dc, &text_area);
  // The button is drawn pressed while the list is open.
  DrawDropDownButton(dc, button, state.popup != nullptr, w->Enabled());
  SelectObject(dc, old);
}

LRESULT AddItem(ComboState& state, int index, LPARAM lparam, bool sorted) {
  ListItem item;
  // A null string adds an empty item.
  item.text = lparam ? reinterpret_cast<const char*>(lparam) : "";
  int at = sorted ? state.items.InsertSorted(std::move(item)) : state.items.Insert(index, std::move(item));
  if (at < 0) return CB_ERR;
  // An insertion at or before the selection moves the selected item down one, so the index follows
  // it: selection 2 with an insertion at 1 becomes 3.
  if (state.selection >= at) ++state.selection;
  return at;
}

// Declared here so ComboBoxProc can forward the CB_ messages it does not handle itself.
LRESULT ComboMessage(HWND hwnd, ComboState& state, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace

LRESULT ComboBoxProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  ComboState& state = StateOf<ComboState>(hwnd);
  switch (message) {
    case WM_NCCREATE:
      // Scroll bars asked for in the combo's style are its list's: the closed combo never
      // shows one (the open list gets its bar when its items do not fit).
      if (WindowPtr w = Peek(hwnd)) w->style &= ~static_cast<DWORD>(WS_VSCROLL | WS_HSCROLL);
      return DefWindowProcA(hwnd, message, wparam, lparam);
    case WM_CREATE: {
      RECT r;
      GetWindowRect(hwnd, &r);
      // The created height, field and list together, is recorded as drop_height before FitHeight
      // shrinks the window to the field.
      state.drop_height = r.bottom - r.top;
      FitHeight(hwnd, state);
      return 0;
    }
    case WM_GETDLGCODE: return DialogCode(state, lparam);
    case WM_SETFONT:
      state.font = reinterpret_cast<HFONT>(wparam);
      FitHeight(hwnd, state);
      // The low word of lparam asks for a redraw.
      if (LOWORD(lparam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(state.font);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (GetFocus() != hwnd) SetFocus(hwnd);
      // Focus handlers may destroy the combo, so it is checked first; while the list is open,
      // presses go to the list, which holds the capture.
      if (IsWindow(hwnd) && !state.popup) OpenDropDown(hwnd, state);
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: return KeyDown(hwnd, state, wparam);
    case WM_CHAR: {
      char c = static_cast<char>(wparam);
      int from = state.popup ? state.hot : state.selection;
      // Control characters are ignored; any other character is searched as a one-character,
      // non-exact string from the current item.
      int found = wparam >= ' ' ? state.items.Find(from, std::string_view(&c, 1), false) : -1;
      if (found >= 0) KeySelect(hwnd, state, found);
      return 0;
    }
    case WM_SETFOCUS:
      state.focused = true;
      InvalidateRect(hwnd, nullptr, TRUE);
      NotifyParent(hwnd, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      state.focused = false;
      // Losing the focus cancels an open list.
      if (state.popup) CloseDropDown(hwnd, state, false);
      InvalidateRect(hwnd, nullptr, TRUE);
      NotifyParent(hwnd, CBN_KILLFOCUS);
      return 0;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    // The text comes from the selected item, not from the window text.
    case WM_GETTEXT: return CopyText(state.items.Valid(state.selection) ? state.items.At(state.selection).text : "", wparam, lparam);
    case WM_GETTEXTLENGTH:
      return state.items.Valid(state.selection) ? static_cast<LRESULT>(state.items.At(state.selection).text.size()) : 0;
    case WM_DESTROY:
      if (state.popup) DestroyWindow(state.popup);
      state.popup = nullptr;
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(hwnd, state); return 0;
    default: return ComboMessage(hwnd, state, message, wparam, lparam);
  }
}

namespace {

LRESULT ComboMessage(HWND hwnd, ComboState& state, UINT message, WPARAM wparam, LPARAM lparam) {
  // Most CB_ messages take an item index in wparam.
  int index = static_cast<int>(wparam);
  switch (message) {
    case CB_ADDSTRING: return AddItem(state, -1, lparam, (StyleOf(hwnd) & CBS_SORT) != 0);
    case CB_INSERTSTRING: return AddItem(state, index, lparam, false);
    case CB_DELETESTRING:
      // Deleting the selected item clears the selection without a notification, and deleting one
      // before it shifts it down; the result is the number of items left.
      if (!state.items.Erase(index)) return CB_ERR;
      if (state.selection == index) SelectQuietly(hwnd, state, -1);
      else if (state.selection > index) --state.selection;
      return state.items.Count();
    case CB_RESETCONTENT:
      state.items.Clear();
      SelectQuietly(hwnd, state, -1);
      return CB_OKAY;
    case CB_GETCOUNT: return state.items.Count();
    case CB_GETCURSEL: return state.selection;
    case CB_SETCURSEL:
      SelectQuietly(hwnd, state, index);
      // An index that is not an item clears the selection and returns CB_ERR, so CB_SETCURSEL with
      // -1 clears it.
      return state.items.Valid(index) ? index : CB_ERR;
    case CB_GETLBTEXT: {
      if (!state.items.Valid(index) || !lparam) return CB_ERR;
      const std::string& text = state.items.At(index).text;
      // The text is copied with its terminator, so the caller's buffer must hold CB_GETLBTEXTLEN +
      // 1 bytes; the length returned leaves the terminator out.
      std::memcpy(reinterpret_cast<char*>(lparam), text.c_str(), text.size() + 1);
      return static_cast<LRESULT>(text.size());
    }
    case CB_GETLBTEXTLEN: return state.items.Valid(index) ? static_cast<LRESULT>(state.items.At(index).text.size()) : CB_ERR;
    case CB_GETITEMDATA: return state.items.Valid(index) ? static_cast<LRESULT>(state.items.At(index).data) : CB_ERR;
    case CB_SETITEMDATA:
      if (!state.items.Valid(index)) return CB_ERR;
      state.items.At(index).data = static_cast<ULONG_PTR>(lparam);
      return CB_OKAY;
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT: {
      if (!lparam) return CB_ERR;
      // wparam is the index the search starts from.
      int found = state.items.Find(index, reinterpret_cast<const char*>(lparam), message == CB_FINDSTRINGEXACT);
      return found < 0 ? CB_ERR : found;
    }
    case CB_SELECTSTRING: {
      if (!lparam) return CB_ERR;
      int found = state.items.Find(index, reinterpret_cast<const char*>(lparam), false);
      if (found < 0) return CB_ERR;
      // A selection made this way sends no CBN_SELCHANGE.
      SelectQuietly(hwnd, state, found);
      return found;
    }
    case CB_SHOWDROPDOWN:
      if (wparam && !state.popup) OpenDropDown(hwnd, state);
      if (!wparam && state.popup) CloseDropDown(hwnd, state, false);
      // CB_SHOWDROPDOWN answers TRUE whatever the list did.
      return TRUE;
    case CB_GETDROPPEDSTATE: return state.popup ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT:
      if (!lparam) return CB_ERR;
      *reinterpret_cast<RECT*>(lparam) = DropRect(hwnd, state);
      return CB_OKAY;
    case CB_GETITEMHEIGHT: return state.item_height;
    case CB_SETITEMHEIGHT:
      // Heights from 1 to 255 are accepted; 0 or 300 give CB_ERR.
      if (LOWORD(lparam) == 0 || LOWORD(lparam) > 255) return CB_ERR;
      state.item_height = LOWORD(lparam);
      return CB_OKAY;
    default: return DefWindowProcA(hwnd, message, wparam, lparam);
  }
}

}  // namespace
}  // namespace platform::user
