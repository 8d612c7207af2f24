// The up-down control ("msctls_updown32"): two arrow buttons (up/down, or right/left with
// UDS_HORZ) stepping a position through a range, with an optional buddy window.
//
// Every click of an arrow (and every repeat while it is held) sends WM_NOTIFY UDN_DELTAPOS
// to the parent with the current position and the step, also at the ends of the range; a
// non-zero answer refuses the step. Then the position moves by the (possibly changed) step
// within the range (wrapping with UDS_WRAP), the buddy shows it (UDS_SETBUDDYINT), and the
// parent gets WM_VSCROLL / WM_HSCROLL SB_THUMBPOSITION. The "up" arrow moves toward the
// range's upper value, so with the default range (100 to 0) it counts down.
//
// With UDS_ARROWKEYS a click also takes the focus, and the arrow keys press the arrows as
// a click does: Up raises and Down lowers, and a horizontal control takes Right and Left
// too; a held key repeats through the keyboard's own repeat, and its release ends the step
// with SB_ENDSCROLL as the mouse button's does.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/gdi/user_draw.h"
#include "platform/user/api_input.h"
#include "platform/user/api_messages.h"
#include "platform/user/api_paint.h"
#include "platform/user/api_windows.h"
#include "platform/user/controls/controls.h"
#include "platform/user/internal.h"
#include "platform/user/winuser_controls.h"
#include "platform/user/winuser_messages.h"
#include "platform/user/winuser_styles.h"

namespace platform::user {
namespace {

constexpr UINT_PTR kRepeatTimer = 0x5D;
constexpr UINT kFirstRepeatMs = 500;
constexpr UINT kRepeatMs = 100;

struct UpDownState : ControlData {
  int lower = 100;
  int upper = 0;
  int pos = 0;
  HWND buddy = nullptr;
  int pressed = 0;  // +1 the up (right) arrow, -1 the down (left) arrow, 0 none
  bool over = false;
  bool by_key = false;  // the arrow is held by a key, not by the mouse button
};

bool Horizontal(HWND hwnd) { return (StyleOf(hwnd) & UDS_HORZ) != 0; }
bool WantsArrowKeys(HWND hwnd) { return (StyleOf(hwnd) & UDS_ARROWKEYS) != 0; }

// The arrow a key presses: +1 toward the upper value, -1 the other way, 0 none.
int ArrowOfKey(HWND hwnd, WPARAM key) {
  if (!WantsArrowKeys(hwnd)) return 0;
  switch (key) {
    case VK_UP: return 1;
    case VK_DOWN: return -1;
    case VK_RIGHT: return Horizontal(hwnd) ? 1 : 0;
    case VK_LEFT: return Horizontal(hwnd) ? -1 : 0;
    default: return 0;
  }
}

// +1 for the half that moves toward the upper value.
int HalfAt(HWND hwnd, POINT p) {
  RECT client;
  GetClientRect(hwnd, &client);
  if (Horizontal(hwnd)) return p.x >= client.right / 2 ? 1 : -1;
  return p.y < client.bottom / 2 ? 1 : -1;
}

void ShowInBuddy(HWND hwnd, const UpDownState& state) {
  if (!state.buddy || !(StyleOf(hwnd) & UDS_SETBUDDYINT) || !IsWindow(state.buddy)) return;
  std::string digits = std::to_string(std::abs(state.pos));
  if (!(StyleOf(hwnd) & UDS_NOTHOUSANDS)) {
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<std::size_t>(i), ",");
  }
  if (state.pos < 0) digits.insert(0, "-");
  SetWindowTextA(state.buddy, digits.c_str());
}

// The position the buddy's text gives, when it holds a number.
bool ReadBuddy(HWND hwnd, UpDownState& state) {
  if (!state.buddy || !(StyleOf(hwnd) & UDS_SETBUDDYINT)) return true;
  char text[64];
  GetWindowTextA(state.buddy, text, sizeof text);
  std::string digits;
  for (const char* c = text; *c; ++c) {
    if (*c != ',') digits += *c;
  }
  char* end = nullptr;
  long value = std::strtol(digits.c_str(), &end, 10);
  if (digits.empty() || *end) return false;
  state.pos = static_cast<int>(std::clamp<long>(value, std::min(state.lower, state.upper), std::max(state.lower, state.upper)));
  return true;
}

void Step(HWND hwnd, UpDownState& state, int half) {
  WindowPtr w = Peek(hwnd);
  if (!w || !w->IsChild()) return;
  ReadBuddy(hwnd, state);
  NMUPDOWN change{};
  change.hdr = NMHDR{hwnd, static_cast<UINT_PTR>(w->id), UDN_DELTAPOS};
  change.iPos = state.pos;
  change.iDelta = state.upper >= state.lower ? half : -half;
  HWND parent = w->parent;
  if (SendMessageA(parent, WM_NOTIFY, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(&change))) return;
  if (!IsWindow(hwnd)) return;
  int low = std::min(state.lower, state.upper);
  int high = std::max(state.lower, state.upper);
  long target = static_cast<long>(state.pos) + change.iDelta;
  if (target < low || target > high) {
    if (StyleOf(hwnd) & UDS_WRAP) target = target < low ? high : low;
    else target = std::clamp<long>(target, low, high);
  }
  state.pos = static_cast<int>(target);
  ShowInBuddy(hwnd, state);
  SendMessageA(parent, Horizontal(hwnd) ? WM_HSCROLL : WM_VSCROLL, MAKELONG(SB_THUMBPOSITION, static_cast<WORD>(state.pos)),
               reinterpret_cast<LPARAM>(hwnd));
}

void Release(HWND hwnd, UpDownState& state) {
  if (!state.pressed) return;
  state.pressed = 0;
  state.by_key = false;
  KillSystemTimer(hwnd, kRepeatTimer);
  if (GetCapture() == hwnd) ReleaseCapture();
  InvalidateRect(hwnd, nullptr, TRUE);
  WindowPtr w = Peek(hwnd);
  if (w && w->IsChild()) {
    SendMessageA(w->parent, Horizontal(hwnd) ? WM_HSCROLL : WM_VSCROLL, MAKELONG(SB_ENDSCROLL, static_cast<WORD>(state.pos)),
                 reinterpret_cast<LPARAM>(hwnd));
  }
}

// A key press shows its arrow pushed unless the mouse holds one already; every key-down,
// repeats too, is one step.
bool KeyDown(HWND hwnd, UpDownState& state, WPARAM key) {
  int arrow = ArrowOfKey(hwnd, key);
  if (!arrow || !IsWindowEnabled(hwnd)) return false;
  if (!state.pressed || state.by_key) {
    if (state.pressed != arrow) InvalidateRect(hwnd, nullptr, TRUE);
    state.pressed = arrow;
    state.over = true;
    state.by_key = true;
  }
  Step(hwnd, state, arrow);
  return true;
}

void Repeat(HWND hwnd, UINT, UINT_PTR, DWORD) {
  UpDownState& state = StateOf<UpDownState>(hwnd);
  if (!state.pressed) return;
  SetSystemTimer(hwnd, kRepeatTimer, kRepeatMs, Repeat);
  if (state.over) Step(hwnd, state, state.pressed);
}

void Paint(HWND hwnd, const UpDownState& state) {
  ControlPaint paint(hwnd);
  if (HDC dc = paint.dc) {
    RECT client;
    GetClientRect(hwnd, &client);
    bool horizontal = Horizontal(hwnd);
    UINT inactive = IsWindowEnabled(hwnd) ? 0 : DFCS_INACTIVE;
    RECT up = horizontal ? RECT{client.right / 2, 0, client.right, client.bottom} : RECT{0, 0, client.right, client.bottom / 2};
    RECT down = horizontal ? RECT{0, 0, client.right / 2, client.bottom} : RECT{0, client.bottom / 2, client.right, client.bottom};
    DrawFrameControl(dc, &up, DFC_SCROLL, (horizontal ? DFCS_SCROLLRIGHT : DFCS_SCROLLUP) | inactive | (state.pressed == 1 && state.over ? DFCS_PUSHED : 0));
    DrawFrameControl(dc, &down, DFC_SCROLL, (horizontal ? DFCS_SCROLLLEFT : DFCS_SCROLLDOWN) | inactive | (state.pressed == -1 && state.over ? DFCS_PUSHED : 0));
  }
}

// UDS_AUTOBUDDY takes the previous window in the stacking order; an alignment style moves
// the control to the buddy's side and narrows the buddy by its width.
void AttachBuddy(HWND hwnd, UpDownState& state, HWND buddy) {
  state.buddy = buddy;
  DWORD style = StyleOf(hwnd);
  if (!buddy || !(style & (UDS_ALIGNLEFT | UDS_ALIGNRIGHT))) return;
  RECT b;
  RECT me;
  GetWindowRect(buddy, &b);
  GetWindowRect(hwnd, &me);
  WindowPtr w = Peek(hwnd);
  if (!w) return;
  POINT corner{b.left, b.top};
  ScreenToClient(w->parent, &corner);
  int width = me.right - me.left;
  int height = b.bottom - b.top;
  int buddy_width = std::max<int>(0, (b.right - b.left) - width);
  if (style & UDS_ALIGNRIGHT) {
    SetWindowPos(buddy, nullptr, corner.x, corner.y, buddy_width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(hwnd, nullptr, corner.x + buddy_width, corner.y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    SetWindowPos(hwnd, nullptr, corner.x, corner.y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(buddy, nullptr, corner.x + width, corner.y, buddy_width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

LRESULT Range32(UpDownState& state, WPARAM low, LPARAM high) {
  if (low) *reinterpret_cast<int*>(low) = state.lower;
  if (high) *reinterpret_cast<int*>(high) = state.upper;
  return 0;
}

}  // namespace

LRESULT UpDownProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  UpDownState& state = StateOf<UpDownState>(hwnd);
  switch (message) {
    case WM_CREATE:
      if (StyleOf(hwnd) & UDS_AUTOBUDDY) AttachBuddy(hwnd, state, GetWindow(hwnd, GW_HWNDPREV));
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (WantsArrowKeys(hwnd) && GetFocus() != hwnd) SetFocus(hwnd);
      state.pressed = HalfAt(hwnd, PointOf(lparam));
      state.over = true;
      state.by_key = false;
      SetCapture(hwnd);
      InvalidateRect(hwnd, nullptr, TRUE);
      SetSystemTimer(hwnd, kRepeatTimer, kFirstRepeatMs, Repeat);
      Step(hwnd, state, state.pressed);
      return 0;
    case WM_MOUSEMOVE: {
      if (!state.pressed) return 0;
      RECT client;
      GetClientRect(hwnd, &client);
      POINT p = PointOf(lparam);
      bool over = Contains(client, p) && HalfAt(hwnd, p) == state.pressed;
      if (over != state.over) {
        state.over = over;
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    }
    case WM_LBUTTONUP:
      if (!state.by_key) Release(hwnd, state);
      return 0;
    case WM_GETDLGCODE: return WantsArrowKeys(hwnd) ? DLGC_WANTARROWS : 0;
    case WM_KEYDOWN:
      if (KeyDown(hwnd, state, wparam)) return 0;
      return DefWindowProcA(hwnd, message, wparam, lparam);
    case WM_KEYUP:
      if (state.by_key && ArrowOfKey(hwnd, wparam) == state.pressed) {
        Release(hwnd, state);
        return 0;
      }
      return DefWindowProcA(hwnd, message, wparam, lparam);
    case WM_KILLFOCUS:
      // The key's release goes elsewhere now.
      if (state.by_key) Release(hwnd, state);
      return DefWindowProcA(hwnd, message, wparam, lparam);
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lparam) != hwnd && !state.by_key) Release(hwnd, state);
      return 0;
    case WM_ENABLE:
      if (!wparam) Release(hwnd, state);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(hwnd, state); return 0;
    case UDM_SETRANGE:
      state.upper = static_cast<short>(LOWORD(lparam));
      state.lower = static_cast<short>(HIWORD(lparam));
      return 0;
    case UDM_GETRANGE: return MAKELONG(static_cast<WORD>(state.upper), static_cast<WORD>(state.lower));
    case UDM_SETRANGE32:
      state.lower = static_cast<int>(wparam);
      state.upper = static_cast<int>(lparam);
      return 0;
    case UDM_GETRANGE32: return Range32(state, wparam, lparam);
    case UDM_SETPOS:
    case UDM_SETPOS32: {
      int old = state.pos;
      int value = message == UDM_SETPOS ? static_cast<short>(LOWORD(lparam)) : static_cast<int>(lparam);
      state.pos = std::clamp(value, std::min(state.lower, state.upper), std::max(state.lower, state.upper));
      ShowInBuddy(hwnd, state);
      return old;
    }
    case UDM_GETPOS: {
      bool ok = ReadBuddy(hwnd, state);
      return MAKELONG(static_cast<WORD>(state.pos), ok ? 0 : 1);
    }
    case UDM_GETPOS32: {
      bool ok = ReadBuddy(hwnd, state);
      if (lparam) *reinterpret_cast<BOOL*>(lparam) = ok ? FALSE : TRUE;
      return state.pos;
    }
    case UDM_SETBUDDY: {
      HWND old = state.buddy;
      AttachBuddy(hwnd, state, reinterpret_cast<HWND>(wparam));
      return reinterpret_cast<LRESULT>(old);
    }
    case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(state.buddy);
    default: return DefWindowProcA(hwnd, message, wparam, lparam);
  }
}

}  // namespace platform::user
