// The button control ("Button"): push and default push buttons, check boxes, radio buttons
// (plain, automatic and three-state), group boxes and owner-drawn buttons. The kind is read
// from the style at every use, so a subclass may change it after creation.
//
// A click is: button down (focus, capture, pushed look), button up inside (unpushed, then
// the state change of automatic kinds, then WM_COMMAND BN_CLICKED sent to the parent,
// inside the button-up handling). Space does the same from the keyboard.
#include "platform/gdi/gdi.h"
#include "platform/gdi/user_draw.h"
#include "platform/user/api_input.h"
#include "platform/user/api_messages.h"
#include "platform/user/api_paint.h"
#include "platform/user/api_windows.h"
#include "platform/user/controls/button_paint.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialogs/api_dialogs.h"
#include "platform/user/internal.h"
#include "platform/user/winuser_controls.h"
#include "platform/user/winuser_messages.h"
#include "platform/user/winuser_styles.h"

namespace platform::user {
namespace {

// The kind is the style's BS_TYPEMASK bits, read again on every call, so a style change takes
// effect at the next message.
DWORD KindOf(HWND hwnd) { return StyleOf(hwnd) & BS_TYPEMASK; }

// Only these kinds keep a check state; the rest ignore BM_SETCHECK and answer BM_GETCHECK with 0.
bool Checkable(DWORD kind) {
  return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON ||
         kind == BS_3STATE || kind == BS_AUTO3STATE;
}

bool IsRadio(DWORD kind) { return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON; }

// lparam carries the mouse position in client coordinates; this tells a release or move over the
// button from one outside it.
bool Inside(HWND hwnd, LPARAM lparam) {
  RECT client;
  GetClientRect(hwnd, &client);
  return Contains(client, PointOf(lparam));
}

// Owner-drawn buttons are redrawn at once through WM_DRAWITEM with the given action; the others
// are invalidated and repainted synchronously (RDW_UPDATENOW), so the new look shows before the
// caller goes on.
void Redraw(HWND hwnd, ButtonState& state, UINT action) {
  if (KindOf(hwnd) == BS_OWNERDRAW) {
    DrawOwnerButton(hwnd, state, action, nullptr);
    return;
  }
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

// Only a real change redraws, so a stream of mouse moves over a pressed button does not repaint it
// each time.
void SetPushed(HWND hwnd, ButtonState& state, bool pushed) {
  if (state.pushed == pushed) return;
  state.pushed = pushed;
  Redraw(hwnd, state, ODA_SELECT);
}

void SetCheck(HWND hwnd, ButtonState& state, WPARAM check) {
  DWORD kind = KindOf(hwnd);
  if (!Checkable(kind)) return;
  UINT value = static_cast<UINT>(check);
  // An indeterminate value on a two-state kind becomes checked, and so does any value above
  // BST_INDETERMINATE: BM_SETCHECK with 2 on a BS_CHECKBOX stores 1, and 5 on a BS_3STATE stores
  // 1.
  if (value == BST_INDETERMINATE && kind != BS_3STATE && kind != BS_AUTO3STATE) value = BST_CHECKED;
  if (value > BST_INDETERMINATE) value = BST_CHECKED;
  if (IsRadio(kind)) {
    // The checked radio button of a group is its tab stop.
    WindowPtr w = Peek(hwnd);
    // The tab stop follows the requested value even when the check itself does not change, since
    // this runs before the early return below.
    if (w) w->style = value ? (w->style | WS_TABSTOP) : (w->style & ~static_cast<DWORD>(WS_TABSTOP));
  }
  if (state.check == value) return;
  state.check = value;
  Redraw(hwnd, state, ODA_DRAWENTIRE);
}

// An automatic radio button unchecks the other automatic ones of its group.
void CheckInGroup(HWND hwnd) {
  WindowPtr w = Peek(hwnd);
  if (!w) return;
  // The walk wraps around the group and stops when it comes back to this button or gets null.
  for (HWND other = GetNextDlgGroupItem(w->parent, hwnd, FALSE); other && other != hwnd;
       other = GetNextDlgGroupItem(w->parent, other, FALSE)) {
    if (KindOf(other) == BS_AUTORADIOBUTTON) SendMessageA(other, BM_SETCHECK, BST_UNCHECKED, 0);
  }
  // Disabled or hidden members are skipped by the walk above; uncheck them too.
  WindowPtr parent = Peek(w->parent);
  if (!parent) return;
  auto& siblings = parent->children;
  auto at = std::find(siblings.begin(), siblings.end(), hwnd);
  auto first = at;
  while (first != siblings.begin() && !(StyleOf(*first) & WS_GROUP)) --first;
  for (auto it = first; it != siblings.end(); ++it) {
    // The group ends before the next sibling that starts a group of its own.
    if (it != first && (StyleOf(*it) & WS_GROUP)) break;
    if (*it != hwnd && KindOf(*it) == BS_AUTORADIOBUTTON) SendMessageA(*it, BM_SETCHECK, BST_UNCHECKED, 0);
  }
}

void Click(HWND hwnd, ButtonState& state) {
  switch (KindOf(hwnd)) {
    // An automatic three-state box cycles 0, 1, 2, 0: unchecked, checked, indeterminate,
    // unchecked.
    case BS_AUTOCHECKBOX: SetCheck(hwnd, state, state.check ? BST_UNCHECKED : BST_CHECKED); break;
    case BS_AUTO3STATE: SetCheck(hwnd, state, (state.check + 1) % 3); break;
    case BS_AUTORADIOBUTTON:
      SetCheck(hwnd, state, BST_CHECKED);
      CheckInGroup(hwnd);
      break;
    default: break;
  }
  // Every kind notifies, automatic or not; the state change comes first, so a parent reading
  // BM_GETCHECK on BN_CLICKED sees the new value.
  NotifyParent(hwnd, BN_CLICKED);
}

// Tells the dialog manager how to treat the button: which push button is the default, which
// buttons take radio arrow keys, and that a group box counts as static.
LRESULT DialogCode(HWND hwnd) {
  switch (KindOf(hwnd)) {
    case BS_PUSHBUTTON: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX: return DLGC_STATIC;
    default: return DLGC_BUTTON;
  }
}

LRESULT MouseDown(HWND hwnd, ButtonState& state) {
  if (KindOf(hwnd) == BS_GROUPBOX) return 0;
  // Focus handlers may destroy the button, so it is checked to still exist before it takes the
  // capture.
  if (GetFocus() != hwnd) SetFocus(hwnd);
  if (!IsWindow(hwnd)) return 0;
  // The capture keeps moves and the release coming here after the pointer leaves the button.
  SetCapture(hwnd);
  state.tracking = true;
  SetPushed(hwnd, state, true);
  return 0;
}

LRESULT MouseUp(HWND hwnd, ButtonState& state, LPARAM lparam) {
  if (!state.tracking) return 0;
  state.tracking = false;
  // A click needs the button still shown pushed, which tracks the last mouse move, and a release
  // inside; capture and pushed look are dropped before Click, so the parent's BN_CLICKED sees the
  // button at rest.
  bool clicked = state.pushed && Inside(hwnd, lparam);
  if (GetCapture() == hwnd) ReleaseCapture();
  SetPushed(hwnd, state, false);
  if (clicked) Click(hwnd, state);
  return 0;
}

void FocusChange(HWND hwnd, ButtonState& state, bool focused) {
  state.focused = focused;
  if (!focused) {
    // Losing the focus cancels a held Space and any mouse tracking, so neither a later key release
    // nor a later button release clicks.
    state.space_down = false;
    if (state.tracking) {
      state.tracking = false;
      if (GetCapture() == hwnd) ReleaseCapture();
    }
    SetPushed(hwnd, state, false);
  }
  Redraw(hwnd, state, ODA_FOCUS);
  // Focus notifications go to the parent only with BS_NOTIFY.
  if (StyleOf(hwnd) & BS_NOTIFY) NotifyParent(hwnd, focused ? BN_SETFOCUS : BN_KILLFOCUS);
}

LRESULT SetStyle(HWND hwnd, ButtonState& state, WPARAM style, LPARAM redraw) {
  WindowPtr w = Peek(hwnd);
  if (!w) return 0;
  // Only the low word (the BS_ bits) is replaced and the high-word window styles stay: style
  // 0x50010000 with BS_DEFPUSHBUTTON (1) becomes 0x50010001.
  w->style = (w->style & 0xFFFF0000u) | LOWORD(style);
  if (redraw) Redraw(hwnd, state, ODA_DRAWENTIRE);
  return 0;
}

}  // namespace

LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  ButtonState& state = StateOf<ButtonState>(hwnd);
  LRESULT common = 0;
  // Font and text messages are handled by the shared helper first; when it takes one, its result
  // is returned as is.
  if (FontAndTextMessage(hwnd, state.font, message, wparam, lparam, &common)) return common;
  switch (message) {
    case WM_GETDLGCODE: return DialogCode(hwnd);
    case WM_NCHITTEST:
      // A group box lets the mouse through to the windows under it, so clicks reach the controls
      // it frames.
      if (KindOf(hwnd) == BS_GROUPBOX) return HTTRANSPARENT;
      return DefWindowProcA(hwnd, message, wparam, lparam);
    case WM_LBUTTONDOWN:
    // A double click is taken as a press, so two fast clicks give two clicks.
    case WM_LBUTTONDBLCLK: return MouseDown(hwnd, state);
    case WM_MOUSEMOVE:
      // While tracking, leaving the button shows it raised and coming back shows it pushed again;
      // MouseUp decides on this pushed state.
      if (state.tracking) SetPushed(hwnd, state, Inside(hwnd, lparam));
      return 0;
    case WM_LBUTTONUP: return MouseUp(hwnd, state, lparam);
    case WM_CAPTURECHANGED:
      // The capture taken by another window ends tracking without a click; a change to the button
      // itself keeps it.
      if (state.tracking && reinterpret_cast<HWND>(lparam) != hwnd) {
        state.tracking = false;
        SetPushed(hwnd, state, false);
      }
      return 0;
    case WM_KEYDOWN:
      // A repeat presses nothing: a Space held since before this button had the focus must
      // not click it on its release.
      if (wparam == VK_SPACE && !state.space_down && !(lparam & (1L << 30)) && KindOf(hwnd) != BS_GROUPBOX) {
        state.space_down = true;
        SetPushed(hwnd, state, true);
      }
      return 0;
    case WM_KEYUP:
      if (wparam == VK_SPACE && state.space_down) {
        state.space_down = false;
        // Only the pushed look decides, so a BM_SETSTATE(FALSE) sent while Space is held cancels
        // the click.
        bool clicked = state.pushed;
        SetPushed(hwnd, state, false);
        if (clicked) Click(hwnd, state);
      }
      return 0;
    case WM_SETFOCUS: FocusChange(hwnd, state, true); return 0;
    case WM_KILLFOCUS: FocusChange(hwnd, state, false); return 0;
    case BM_GETCHECK: return Checkable(KindOf(hwnd)) ? state.check : 0;
    case BM_SETCHECK: SetCheck(hwnd, state, wparam); return 0;
    // The check value sits in the low bits, with BST_PUSHED and BST_FOCUS added as flags.
    case BM_GETSTATE: return state.check | (state.pushed ? BST_PUSHED : 0) | (state.focused ? BST_FOCUS : 0);
    case BM_SETSTATE: SetPushed(hwnd, state, wparam != 0); return 0;
    case BM_SETSTYLE: return SetStyle(hwnd, state, wparam, lparam);
    case BM_CLICK:
      if (!IsWindowEnabled(hwnd)) return 0;
      // Replays a press and a release at client point (0,0) through the same handlers, so focus,
      // capture, the state change and BN_CLICKED follow the mouse path.
      SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, 0);
      SendMessageA(hwnd, WM_LBUTTONUP, 0, 0);
      return 0;
    case BM_GETIMAGE: return reinterpret_cast<LRESULT>(state.image);
    case BM_SETIMAGE: {
      HANDLE old = state.image;
      // The previous handle is returned to the caller, and the button is marked for a full
      // repaint.
      state.image = reinterpret_cast<HANDLE>(lparam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    // Erasing is skipped; WM_PAINT covers the whole face itself.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: PaintButton(hwnd, state); return 0;
    default: return DefWindowProcA(hwnd, message, wparam, lparam);
  }
}

}  // namespace platform::user
