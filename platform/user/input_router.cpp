// Raw input from the display backend becomes queued messages here: the mouse goes to the
// capturing window or the window under the cursor (WM_NCHITTEST decides, disabled and
// transparent windows are passed over), keys go to the focus window. Also the capture,
// leave tracking and WindowFromPoint.
#include <algorithm>
#include <cstdlib>

#include "platform/clock/clock.h"
#include "platform/display/display.h"
#include "platform/user/api_input.h"
#include "platform/user/api_messages.h"
#include "platform/user/api_windows.h"
#include "platform/user/input_state.h"
#include "platform/user/internal.h"
#include "platform/user/key_state.h"
#include "platform/user/metrics.h"
#include "platform/user/thread_queue.h"
#include "platform/user/window_class.h"
#include "platform/user/window_system.h"
#include "platform/user/winuser_messages.h"
#include "platform/user/winuser_styles.h"

namespace platform::user {
namespace {

struct Hit {
  HWND hwnd = nullptr;
  LRESULT code = HTNOWHERE;
  bool blocked = false;  // over a disabled top-level window
};

LPARAM ScreenLparam(POINT p) { return MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); }

LRESULT HitCode(HWND hwnd, POINT screen) { return SendMessageA(hwnd, WM_NCHITTEST, 0, ScreenLparam(screen)); }

// The deepest window under the point inside w (whose area holds it).
Hit Descend(const WindowPtr& w, POINT screen) {
  RECT client = Offset(RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top},
                       ClientOrigin(*w).x, ClientOrigin(*w).y);
  if (Contains(client, screen)) {
    POINT origin = ClientOrigin(*w);
    POINT local{screen.x - origin.x, screen.y - origin.y};
    std::vector<HWND> children = w->children;
    for (HWND hwnd : children) {
      WindowPtr child = Peek(hwnd);
      if (!child || !child->Visible() || !Contains(child->rect, local)) continue;
      if (!child->Enabled()) continue;  // disabled windows are passed over, as WindowFromPoint does
      LRESULT code = HitCode(hwnd, screen);
      if (code == HTTRANSPARENT) continue;
      Hit inner = Descend(child, screen);
      if (inner.hwnd) return inner;
    }
  }
  LRESULT code = HitCode(w->hwnd, screen);
  return Hit{w->hwnd, code, false};
}

Hit HitTest(POINT screen) {
  std::vector<HWND> tops = Desktop()->children;
  for (HWND hwnd : tops) {
    WindowPtr top = Peek(hwnd);
    if (!top || !top->Visible()) continue;
    POINT origin = WindowOrigin(*top);
    RECT r = Offset(top->rect, origin.x - top->rect.left, origin.y - top->rect.top);
    if (!Contains(r, screen)) continue;
    if (!top->Enabled()) return Hit{hwnd, HTERROR, true};
    return Descend(top, screen);
  }
  return Hit{};
}

WPARAM MouseKeys() {
  const auto& keys = AsyncKeys();
  WPARAM flags = 0;
  if (keys[VK_LBUTTON] & 0x80) flags |= MK_LBUTTON;
  if (keys[VK_RBUTTON] & 0x80) flags |= MK_RBUTTON;
  if (keys[VK_MBUTTON] & 0x80) flags |= MK_MBUTTON;
  if (keys[VK_SHIFT] & 0x80) flags |= MK_SHIFT;
  if (keys[VK_CONTROL] & 0x80) flags |= MK_CONTROL;
  return flags;
}

void CheckLeave(const Hit& hit) {
  InputState& input = Input();
  if (!input.tracking) return;
  if (hit.hwnd == input.tracking && hit.code == HTCLIENT) return;
  HWND tracked = input.tracking;
  input.tracking = nullptr;
  PostMessageA(tracked, WM_MOUSELEAVE, 0, 0);
}

struct LastClick {
  HWND hwnd = nullptr;
  UINT message = 0;
  std::uint64_t time = 0;
  POINT at{};
};

LastClick& LastDown() {
  thread_local LastClick last;
  return last;
}

UINT ClientMessage(display::MouseButton button, bool down) {
  switch (button) {
    case display::MouseButton::Left: return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case display::MouseButton::Right: return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    case display::MouseButton::Middle: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
  }
  return WM_LBUTTONDOWN;
}

UINT ButtonKey(display::MouseButton button) {
  switch (button) {
    case display::MouseButton::Left: return VK_LBUTTON;
    case display::MouseButton::Right: return VK_RBUTTON;
    case display::MouseButton::Middle: return VK_MBUTTON;
  }
  return VK_LBUTTON;
}

bool IsDown(UINT message) { return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN; }

// A window disabled by a modal dialog hands the activation to that dialog (the last of a
// chain of boxes), which comes forward with its owners even when it is active already.
void HandToBox(HWND top, bool mouse) {
  HWND popup = GetLastActivePopup(top);
  if (popup && popup != top) BringForward(popup, mouse);
}

// A click on a window disabled by a modal dialog brings the dialog forward instead.
void Blocked(HWND top) {
  HandToBox(top, true);
  MessageBeep(0);
}

// WM_MOUSEACTIVATE decides whether a click activates its top-level window and whether the
// click itself is kept.
bool Activate(const Hit& hit, UINT message) {
  HWND top = TopLevelOf(hit.hwnd);
  if (!top || DrawnActive(top)) return true;
  LRESULT answer = SendMessageA(hit.hwnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                                MAKELONG(static_cast<WORD>(hit.code), static_cast<WORD>(message)));
  if (answer == MA_NOACTIVATE || answer == 4 /* MA_NOACTIVATEANDEAT */) return answer == MA_NOACTIVATE;
  BringForward(top, true);  // also when the program activated it while another program had the keys
  return answer != 2;  // MA_ACTIVATEANDEAT
}

UINT DoubleClick(HWND hwnd, UINT message, POINT at, DWORD time) {
  LastClick& last = LastDown();
  WindowPtr w = Peek(hwnd);
  bool wants = w && w->cls && (w->cls->style & CS_DBLCLKS);
  bool repeat = last.hwnd == hwnd && last.message == message && time - last.time <= kDoubleClickMs &&
                std::abs(at.x - last.at.x) <= kDoubleClickDistance && std::abs(at.y - last.at.y) <= kDoubleClickDistance;
  if (wants && repeat) {
    last = LastClick{};
    return message + 2;  // WM_xBUTTONDBLCLK follows WM_xBUTTONDOWN by two
  }
  last = LastClick{hwnd, message, time, at};
  return message;
}

// Gives a mouse record its window: the capture, else what is under the cursor.
bool ResolveMouse(MSG* msg, bool remove) {
  POINT screen = msg->pt;
  if (msg->message == WM_MOUSEWHEEL) {
    msg->hwnd = Input().focus ? Input().focus : HitTest(screen).hwnd;
    return msg->hwnd != nullptr;
  }
  Hit hit = HitTest(screen);
  if (remove) CheckLeave(hit);
  if (HWND capture = Input().capture) {
    POINT client = screen;
    ScreenToClient(capture, &client);
    msg->hwnd = capture;
    msg->lParam = LparamOf(client);
    return true;
  }
  if (hit.blocked) {
    if (remove && IsDown(msg->message)) Blocked(hit.hwnd);
    return false;
  }
  if (!hit.hwnd) return false;
  if (remove && IsDown(msg->message)) {
    if (!Activate(hit, msg->message)) return false;
    msg->message = DoubleClick(hit.hwnd, msg->message, screen, msg->time);
  }
  msg->hwnd = hit.hwnd;
  if (hit.code == HTCLIENT) {
    POINT client = screen;
    ScreenToClient(hit.hwnd, &client);
    msg->lParam = LparamOf(client);
    return true;
  }
  bool move = msg->message == WM_MOUSEMOVE;
  msg->message = msg->message - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
  msg->wParam = static_cast<WPARAM>(hit.code);
  msg->lParam = LparamOf(screen);
  if (remove && move) {
    SendMessageA(hit.hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hit.hwnd), MAKELONG(static_cast<WORD>(hit.code), WM_MOUSEMOVE));
  }
  return true;
}

// Gives a key record its window: the focus, else the active window (then as a system key).
bool ResolveKey(MSG* msg) {
  InputState& input = Input();
  HWND target = input.focus ? input.focus : input.active;
  if (!target) return false;
  bool down = msg->message == WM_KEYDOWN;
  bool alt = (msg->lParam & (1L << 29)) != 0;
  bool system = !input.focus || alt || msg->wParam == VK_F10 || msg->wParam == VK_MENU;
  msg->message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  msg->hwnd = target;
  return true;
}

// A move or minimise by the desktop ends what a pop-up the window owns holds the mouse for
// (a dropped list would be left behind), as the system's own move loop does by taking the
// mouse. The window's own hold on the mouse (its caption dragged) is its own move.
void CancelOwnedModes(HWND top) {
  HWND capture = Input().capture;
  if (!capture) return;
  HWND holder = TopLevelOf(capture);
  if (holder == top) return;
  std::vector<HWND> chain = OwnerChain(holder);
  if (std::find(chain.begin(), chain.end(), top) != chain.end()) SendMessageA(capture, WM_CANCELMODE, 0, 0);
}

// The window system keeps one code for the two keys of a kind.
UINT GenericKey(UINT vk) {
  if (vk == VK_LSHIFT || vk == VK_RSHIFT) return VK_SHIFT;
  if (vk == VK_LCONTROL || vk == VK_RCONTROL) return VK_CONTROL;
  if (vk == VK_LMENU || vk == VK_RMENU) return VK_MENU;
  return vk & 0xFF;
}

bool IsMouseButtonKey(UINT vk) { return vk >= VK_LBUTTON && vk <= 0x06 /* VK_XBUTTON2 */; }

// Raw input goes to the queue of the thread that shows the windows.
std::weak_ptr<ThreadQueue>& InputQueue() {
  static std::weak_ptr<ThreadQueue> queue;
  return queue;
}

void PostRaw(UINT message, WPARAM wparam, LPARAM lparam) {
  if (auto queue = InputQueue().lock()) queue->PostInput(MSG{nullptr, message, wparam, lparam, GetTickCount(), Cursor()});
}

class Router final : public display::InputSink {
 public:
  void MouseMove(POINT screen) override {
    Cursor() = screen;
    PostRaw(WM_MOUSEMOVE, MouseKeys(), 0);
  }

  void MouseButtonEvent(display::MouseButton button, bool down, POINT screen) override {
    Cursor() = screen;
    SetHeld(AsyncKeys()[ButtonKey(button)], down);
    PostRaw(ClientMessage(button, down), MouseKeys(), 0);
  }

  void MouseWheel(int delta, POINT screen) override {
    Cursor() = screen;
    PostRaw(WM_MOUSEWHEEL, MAKELONG(static_cast<WORD>(MouseKeys()), static_cast<WORD>(delta)), LparamOf(screen));
  }

  void Key(UINT vk, bool down, unsigned ch) override {
    vk = GenericKey(vk);
    auto& keys = AsyncKeys();
    bool was_down = (keys[vk] & 0x80) != 0;
    PressOrRelease(keys[vk], down);
    bool alt = (keys[VK_MENU] & 0x80) && !(keys[VK_CONTROL] & 0x80);
    LPARAM lparam = 1 | (static_cast<LPARAM>(ch & 0xFF) << 16);
    if (alt) lparam |= 1L << 29;
    // Bit 30 is the key's state before: a key-down while the key is down is a repeat.
    if (was_down || !down) lparam |= 1L << 30;
    if (!down) lparam |= 1L << 31;
    PostRaw(down ? WM_KEYDOWN : WM_KEYUP, vk, lparam);
  }

  void CloseRequested(display::NativeWindow window) override {
    if (HWND top = WindowOfNative(window)) PostMessageA(top, WM_SYSCOMMAND, SC_CLOSE, 0);
  }

  void FocusChanged(display::NativeWindow window, bool focused) override {
    HWND top = WindowOfNative(window);
    if (!top) return;
    if (!focused) {
      DesktopFocusLost();
      return;
    }
    DesktopFocusBack();
    WindowPtr w = Peek(top);
    if (w && w->Enabled()) {
      ActivateTopLevel(top, false);
    } else if (w) {
      HandToBox(top, false);
    }
  }

  // Keys released while another program had them are released here too, with no key-up
  // message (nobody saw them go down); keys held now are down for the key state, so that a
  // modifier held before the switch away does not turn every key into a system key.
  void KeysHeld(const std::vector<UINT>& keys) override {
    std::array<bool, 256> held{};
    for (UINT vk : keys) held[GenericKey(vk)] = true;
    auto& async = AsyncKeys();
    std::shared_ptr<ThreadQueue> queue = InputQueue().lock();
    for (UINT vk = 0; vk < held.size(); ++vk) {
      if (IsMouseButtonKey(vk)) continue;
      SetHeld(async[vk], held[vk]);
      if (queue) SetHeld(queue->key_state[vk], held[vk]);
    }
  }

  void Moved(display::NativeWindow window, POINT screen) override {
    WindowPtr w = Peek(WindowOfNative(window));
    if (!w || (w->rect.left == screen.x && w->rect.top == screen.y)) return;
    CancelOwnedModes(w->hwnd);
    LONG width = w->rect.right - w->rect.left;
    LONG height = w->rect.bottom - w->rect.top;
    w->rect = RECT{screen.x, screen.y, screen.x + width, screen.y + height};
    SendMessageA(w->hwnd, WM_MOVE, 0, MAKELONG(static_cast<WORD>(w->rect.left + w->client.left), static_cast<WORD>(w->rect.top + w->client.top)));
  }

  void Exposed(display::NativeWindow window, const RECT& area) override {
    if (WindowPtr w = Peek(WindowOfNative(window))) PresentTopLevel(*w, area);
  }

  void MinimizedChanged(display::NativeWindow window, bool minimized) override {
    HWND top = WindowOfNative(window);
    if (!top) return;
    if (minimized) CancelOwnedModes(top);
    ShowWindow(top, minimized ? SW_SHOWMINNOACTIVE : SW_RESTORE);
  }
};

}  // namespace

bool ResolveInput(MSG* msg, bool remove) {
  if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST) return ResolveKey(msg);
  return ResolveMouse(msg, remove);
}

namespace {

Router& TheRouter() {
  static Router* router = new Router;
  return *router;
}

}  // namespace

std::array<BYTE, 256>& AsyncKeys() {
  static std::array<BYTE, 256> keys{};
  return keys;
}

POINT& Cursor() {
  static POINT cursor{0, 0};
  return cursor;
}

POINT CursorPosition() { return Cursor(); }

HWND GetCaptureWindow() { return Input().capture; }

void InstallInputSink() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  display::Backend& backend = display::Current();
  backend.SetInputSink(&TheRouter());
  InstallClipboardMirror();
  InputQueue() = ThreadQueue::Current();
  std::weak_ptr<ThreadQueue> queue = ThreadQueue::Current();
  backend.SetWakeCallback([queue] {
    if (auto q = queue.lock()) q->Wake();
  });
}

void ForgetWindowInput(const WindowPtr& w) {
  InputState& input = Input();
  if (input.focus && IsAncestor(w->hwnd, input.focus)) input.focus = nullptr;
  if (input.capture && IsAncestor(w->hwnd, input.capture)) input.capture = nullptr;
  if (input.tracking && IsAncestor(w->hwnd, input.tracking)) input.tracking = nullptr;
  if (input.caret.owner && IsAncestor(w->hwnd, input.caret.owner)) input.caret = CaretState{};
}

}  // namespace platform::user

using namespace platform::user;

HWND SetCapture(HWND hwnd) {
  InputState& input = Input();
  HWND old = input.capture;
  if (!Find(hwnd)) return old;
  input.capture = hwnd;
  if (old && old != hwnd) SendMessageA(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return old;
}

BOOL ReleaseCapture() {
  InputState& input = Input();
  HWND old = input.capture;
  input.capture = nullptr;
  if (old) SendMessageA(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() { return Input().capture; }

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track) {
  if (!track || track->cbSize != sizeof(TRACKMOUSEEVENT)) return FALSE;
  InputState& input = Input();
  if (track->dwFlags & TME_CANCEL) {
    if ((track->dwFlags & TME_LEAVE) && input.tracking == track->hwndTrack) input.tracking = nullptr;
    return TRUE;
  }
  if (!(track->dwFlags & TME_LEAVE)) return TRUE;  // hover tracking is not offered
  if (!Find(track->hwndTrack)) return FALSE;
  input.tracking = track->hwndTrack;
  Hit hit = HitTest(Cursor());
  CheckLeave(hit);  // posts at once when the cursor is not over the client area now
  return TRUE;
}

BOOL _TrackMouseEvent(TRACKMOUSEEVENT* track) { return TrackMouseEvent(track); }

HWND WindowFromPoint(POINT screen) {
  Hit hit = HitTest(screen);
  return hit.hwnd;
}

BOOL GetCursorPos(LPPOINT point) {
  if (!point) return FALSE;
  *point = Cursor();
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  Cursor() = POINT{x, y};
  return TRUE;
}
