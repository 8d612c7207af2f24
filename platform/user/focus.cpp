// Keyboard focus and activation, per thread as on the original: SetFocus, SetActiveWindow
// and friends send WM_KILLFOCUS / WM_SETFOCUS and WM_NCACTIVATE / WM_ACTIVATE, and tell
// the backend to raise an activated top-level window with the windows that own it.
#include <algorithm>

#include "platform/display/display.h"
#include "platform/user/api_input.h"
#include "platform/user/api_messages.h"
#include "platform/user/api_windows.h"
#include "platform/user/input_state.h"
#include "platform/user/internal.h"
#include "platform/user/thread_queue.h"
#include "platform/user/window_system.h"
#include "platform/user/winuser_messages.h"
#include "platform/user/winuser_styles.h"

namespace platform::user {

// The dialog manager sits above the window core, so the core reaches its focus handling
// (the default-button look follows the focus, a focus taken to no window is kept for the
// dialog's next activation) through a weak reference: it is there whenever the program
// links the dialog manager, whose library sees to that, and without it there are no
// dialogs to tell.
void DialogFocusChanged(HWND old_focus, HWND new_focus) __attribute__((weak));

namespace {

void RaiseInStack(const WindowPtr& w) {
  WindowPtr desktop = Desktop();
  auto& list = desktop->children;
  std::erase(list, w->hwnd);
  auto position = list.begin();
  if (!(w->ex_style & WS_EX_TOPMOST)) {
    position = std::find_if(list.begin(), list.end(), [](HWND h) {
      WindowPtr o = Peek(h);
      return !o || !(o->ex_style & WS_EX_TOPMOST);
    });
  }
  list.insert(position, w->hwnd);
}

// Brings a top-level window to the front with the windows that own it, each just below the
// one it owns: a box comes forward with the window it was opened for (and a box opened by
// a box with both), never alone in front of another program's window.
void RaiseWithOwners(const WindowPtr& w) {
  std::vector<display::NativeWindow> natives;
  for (HWND hwnd : OwnerChain(w->hwnd)) {
    WindowPtr link = Peek(hwnd);
    if (!link || !IsTopLevel(*link)) continue;
    RaiseInStack(link);
    if (link->native) natives.push_back(link->native);
  }
  if (!natives.empty()) display::Current().Raise(natives);
}

bool Activatable(const Window& w) {
  return !w.destroying && !w.destroyed && w.Visible() && w.Enabled() && !(w.ex_style & WS_EX_NOACTIVATE) &&
         !IsChildStyle(w.style);
}

// WM_ACTIVATEAPP to each top-level window of the thread: the program came to the front of
// the desktop or left it.
void TellActivateApp(bool active) {
  std::vector<HWND> tops = Desktop()->children;
  for (HWND hwnd : tops) {
    WindowPtr w = Peek(hwnd);
    if (!w || w->destroying || (w->queue && !w->queue->IsCurrent())) continue;
    SendMessageA(hwnd, WM_ACTIVATEAPP, active ? TRUE : FALSE, 0);
  }
}

// The program came to the front of the desktop: another program may have set the
// clipboard meanwhile, and the program's windows hear of it.
void CameToFront() {
  SyncClipboardFromDesktop();
  TellActivateApp(true);
}

// A window that was active is drawn inactive and told so (a dialog keeps its focus in
// memory for when it is activated again); `next` is the window taking over, if any.
void Deactivated(HWND old, HWND next) {
  if (WindowPtr o = Peek(old); o && !o->destroying) {
    SendMessageA(old, WM_NCACTIVATE, FALSE, 0);
    SendMessageA(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(next));
  }
}

// The active window gives up the activation and no window of the program takes it over:
// the program's windows hear that it left the front, and the keys go to no window.
void DeactivateProgram() {
  InputState& input = Input();
  HWND old = input.active;
  input.active = nullptr;
  Deactivated(old, nullptr);
  if (!input.away) TellActivateApp(false);
  if (input.focus && !input.active) SetFocus(nullptr);
}

}  // namespace

InputState& Input() {
  thread_local InputState state;
  return state;
}

bool ActivateTopLevel(HWND top, bool mouse) {
  InputState& input = Input();
  if (input.active == top) return true;
  WindowPtr w = Find(top);
  if (!w || !IsTopLevel(*w) || w->destroying) return false;
  HWND old = input.active;
  input.active = top;
  if (input.away) {
    // Another program has the keys, and a program does not take them from it on its own:
    // the window is the program's active one, drawn inactive, and the desktop points the
    // user to it. It shows active once the user comes back to the program.
    if (w->native) display::Current().RequestAttention(w->native);
  } else {
    RaiseWithOwners(w);
    if (!old) CameToFront();  // the first activation, or back from another program
  }
  if (WindowPtr owner = Peek(w->owner)) owner->last_active_popup = top;
  Deactivated(old, top);
  if (input.active != top || w->destroyed) return input.active == top;
  SendMessageA(top, WM_NCACTIVATE, input.away ? FALSE : TRUE, 0);
  SendMessageA(top, WM_ACTIVATE, mouse ? WA_CLICKACTIVE : WA_ACTIVE, reinterpret_cast<LPARAM>(old));
  // Keys must not keep going to a window that is no longer active.
  if (input.active == top && input.focus && !IsAncestor(top, input.focus)) SetFocus(nullptr);
  return true;
}

bool BringForward(HWND top, bool mouse) {
  DesktopFocusBack();  // the user brings the program forward (a click, a second start)
  if (Input().active != top) return ActivateTopLevel(top, mouse);
  // Active already, it is raised all the same: another program's window may lie over it.
  if (WindowPtr w = Peek(top); w && !w->destroyed) RaiseWithOwners(w);
  return true;
}

void ActivateAfterHide(const WindowPtr& w) {
  InputState& input = Input();
  if (input.active != w->hwnd) return;
  HWND next = nullptr;
  if (WindowPtr owner = Peek(w->owner); owner && Activatable(*owner)) next = owner->hwnd;
  if (!next) {
    for (HWND hwnd : Desktop()->children) {
      WindowPtr other = Peek(hwnd);
      if (other && other != w && Activatable(*other) && !(other->ex_style & WS_EX_TOOLWINDOW)) {
        next = hwnd;
        break;
      }
    }
  }
  if (next) {
    ActivateTopLevel(next, false);
    return;
  }
  DeactivateProgram();
}

void DesktopFocusLost() {
  InputState& input = Input();
  if (input.away) return;
  if (input.active) DeactivateProgram();
  input.away = true;
}

void DesktopFocusBack() {
  InputState& input = Input();
  if (!input.away) return;
  input.away = false;
  HWND active = input.active;
  if (!active) return;  // the activation that follows brings the program to the front
  CameToFront();
  if (input.active == active && IsWindow(active)) SendMessageA(active, WM_NCACTIVATE, TRUE, 0);
}

bool DrawnActive(HWND top) {
  const InputState& input = Input();
  return top && input.active == top && !input.away;
}

}  // namespace platform::user

using namespace platform::user;

// Gives the keyboard focus to a window (activating its top-level window first).
HWND SetFocus(HWND hwnd) {
  InputState& input = Input();
  HWND old = input.focus;
  if (!hwnd) {
    input.focus = nullptr;
    if (old && IsWindow(old)) SendMessageA(old, WM_KILLFOCUS, 0, 0);
    if (&DialogFocusChanged) DialogFocusChanged(old, nullptr);
    return old;
  }
  WindowPtr w = Find(hwnd);
  if (!w || w->destroying || !OwnedByThisThread(*w)) return nullptr;
  if (hwnd == old) return old;
  HWND top = TopLevelOf(hwnd);
  if (top != input.active && !ActivateTopLevel(top, false)) return nullptr;
  if (input.focus == hwnd) return old;  // the activation put it there already
  old = input.focus;
  input.focus = hwnd;
  if (old && IsWindow(old)) SendMessageA(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  if (input.focus == hwnd && IsWindow(hwnd)) SendMessageA(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  if (&DialogFocusChanged) DialogFocusChanged(old, hwnd);
  return old;
}

HWND GetFocus() { return Input().focus; }

HWND SetActiveWindow(HWND hwnd) {
  HWND old = Input().active;
  HWND top = TopLevelOf(hwnd);
  if (!top || !ActivateTopLevel(top, false)) return nullptr;
  return old;
}

HWND GetActiveWindow() { return Input().active; }

BOOL SetForegroundWindow(HWND hwnd) {
  HWND top = TopLevelOf(hwnd);
  return Find(top) && BringForward(top, false) ? TRUE : FALSE;
}

HWND GetForegroundWindow() { return Input().active; }
