// Placement, stacking, visibility and enabling: SetWindowPos, ShowWindow, EnableWindow and
// the coordinate functions work on our window tree and tell the backend about top-level
// windows.
#include <algorithm>

#include "platform/kernel/handles.h"
#include "platform/user/api_input.h"
#include "platform/user/api_messages.h"
#include "platform/user/api_windows.h"
#include "platform/user/internal.h"
#include "platform/user/winuser_messages.h"
#include "platform/user/winuser_styles.h"

#define SWP_NOCLIENTSIZE 0x0800
#define SWP_NOCLIENTMOVE 0x1000

namespace platform::user {
namespace {

bool IsTopmost(HWND hwnd) {
  WindowPtr w = Peek(hwnd);
  return w && (w->ex_style & WS_EX_TOPMOST);
}

// Places hwnd in its parent's stacking order; topmost top-level windows stay above the
// others. Returns whether the order changed.
bool Restack(const WindowPtr& w, HWND after) {
  WindowPtr parent = Peek(w->parent);
  if (!parent) return false;
  auto& list = parent->children;
  std::vector<HWND> before = list;
  if (after == HWND_TOPMOST) w->ex_style |= WS_EX_TOPMOST;
  if (after == HWND_NOTOPMOST) w->ex_style &= ~static_cast<DWORD>(WS_EX_TOPMOST);
  std::erase(list, w->hwnd);
  auto position = list.begin();
  if (after == HWND_BOTTOM) {
    position = list.end();
  } else if (after != HWND_TOP && after != HWND_TOPMOST && after != HWND_NOTOPMOST) {
    auto it = std::find(list.begin(), list.end(), after);
    position = it == list.end() ? list.begin() : std::next(it);
  }
  if (IsTopLevel(*w)) {
    // Keep the topmost band first.
    auto first_plain = std::find_if(list.begin(), list.end(), [](HWND h) { return !IsTopmost(h); });
    if (w->ex_style & WS_EX_TOPMOST) {
      position = std::min(position, first_plain);
    } else {
      position = std::max(position, first_plain);
    }
  }
  list.insert(position, w->hwnd);
  return list != before;
}

RECT NewRect(const Window& w, const WINDOWPOS& wp) {
  RECT r = w.rect;
  LONG width = r.right - r.left;
  LONG height = r.bottom - r.top;
  if (!(wp.flags & SWP_NOMOVE)) {
    r.left = wp.x;
    r.top = wp.y;
  }
  if (!(wp.flags & SWP_NOSIZE)) {
    width = std::max(wp.cx, 0);
    height = std::max(wp.cy, 0);
  }
  r.right = r.left + width;
  r.bottom = r.top + height;
  return r;
}

bool FocusInside(HWND hwnd) {
  HWND focus = GetFocus();
  return focus && IsAncestor(hwnd, focus);
}

}  // namespace

// The client area from the frame (WM_NCCALCSIZE; the default takes the style's frame).
void ComputeClientArea(const WindowPtr& w) {
  RECT r = w->rect;
  SendMessageA(w->hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&r));
  LONG left = w->rect.left;
  LONG top = w->rect.top;
  w->client = RECT{r.left - left, r.top - top, std::max(r.right, r.left) - left, std::max(r.bottom, r.top) - top};
}

}  // namespace platform::user

using namespace platform::user;

// Moves, sizes, restacks, shows or hides a window without WM_SHOWWINDOW.
BOOL SetWindowPos(HWND hwnd, HWND insert_after, int x, int y, int cx, int cy, UINT flags) {
  WindowPtr w = Find(hwnd);
  if (!w || hwnd == DesktopHwnd() || !OwnedByThisThread(*w)) return FALSE;
  WINDOWPOS wp{hwnd, insert_after, x, y, cx, cy, flags};
  if (!(flags & SWP_NOSENDCHANGING)) SendMessageA(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
  if (w->destroyed) return FALSE;
  flags = wp.flags;
  bool was_visible = ReallyVisible(*w);
  RECT old_rect = w->rect;
  RECT old_client = w->client;
  RECT new_rect = NewRect(*w, wp);
  bool moved = new_rect.left != old_rect.left || new_rect.top != old_rect.top;
  bool sized = (new_rect.right - new_rect.left) != (old_rect.right - old_rect.left) ||
               (new_rect.bottom - new_rect.top) != (old_rect.bottom - old_rect.top);
  bool restacked = !(flags & SWP_NOZORDER) && Restack(w, wp.hwndInsertAfter);
  bool show_change = false;
  if ((flags & SWP_SHOWWINDOW) && !w->Visible()) {
    w->style |= WS_VISIBLE;
    show_change = true;
  } else if ((flags & SWP_HIDEWINDOW) && w->Visible()) {
    w->style &= ~static_cast<DWORD>(WS_VISIBLE);
    show_change = true;
  }
  w->rect = new_rect;
  if (sized || (flags & SWP_FRAMECHANGED)) ComputeClientArea(w);
  bool top = IsTopLevel(*w);
  if (top) {
    if (sized) ResizeTopLevelSurface(w);
    if (moved || sized) MoveNative(*w);
    // The owner takes the activation before the window leaves the screen: a window manager
    // hands the focus on when the focused window is unmapped, to a window of its choosing.
    if (show_change && !w->Visible() && GetActiveWindow() == hwnd) ActivateAfterHide(w);
    if (show_change) ShowNative(*w, w->Visible());
  }
  bool now_visible = ReallyVisible(*w);
  if (!(flags & SWP_NOREDRAW)) {
    bool changed = moved || sized || restacked || show_change || (flags & SWP_FRAMECHANGED);
    if (was_visible && changed && !top) {
      if (WindowPtr parent = Peek(w->parent)) Invalidate(parent, &old_rect, true, true);
    }
    if (now_visible && (sized || show_change || restacked || (!top && moved) || (flags & SWP_FRAMECHANGED))) {
      w->frame_dirty = true;
      Invalidate(w, nullptr, true, true);
    }
  }
  // No key may reach a window the operator cannot see: a child hidden with the focus in it
  // hands the focus to its parent. One being destroyed just lets go of it.
  if (show_change && !w->Visible() && !top && !w->destroying && FocusInside(hwnd)) SetFocus(w->parent);
  if (top && now_visible && !(flags & SWP_NOACTIVATE) && !(flags & SWP_HIDEWINDOW)) ActivateTopLevel(hwnd, false);
  if (w->destroyed) return TRUE;
  WINDOWPOS done{hwnd, wp.hwndInsertAfter, static_cast<int>(w->rect.left), static_cast<int>(w->rect.top),
                 static_cast<int>(w->rect.right - w->rect.left), static_cast<int>(w->rect.bottom - w->rect.top), flags};
  if (!moved) done.flags |= SWP_NOMOVE;
  if (!sized) done.flags |= SWP_NOSIZE;
  RECT client = w->client;
  if (client.right - client.left == old_client.right - old_client.left &&
      client.bottom - client.top == old_client.bottom - old_client.top) {
    done.flags |= SWP_NOCLIENTSIZE;
  }
  if (!moved && client.left == old_client.left && client.top == old_client.top) done.flags |= SWP_NOCLIENTMOVE;
  if (moved || sized || show_change || restacked || (flags & SWP_FRAMECHANGED)) {
    SendMessageA(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&done));
  }
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND hwnd) { return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

// Shows or hides a window; WM_SHOWWINDOW only when its own visibility changes.
BOOL ShowWindow(HWND hwnd, int command) {
  WindowPtr w = Find(hwnd);
  if (!w || !OwnedByThisThread(*w)) return FALSE;
  bool was = w->Visible();
  bool show = command != SW_HIDE;
  bool was_minimized = (w->style & WS_MINIMIZE) != 0;
  if (command == SW_MINIMIZE || command == SW_SHOWMINIMIZED || command == SW_SHOWMINNOACTIVE) {
    w->style |= WS_MINIMIZE;
  } else if (command == SW_RESTORE || command == SW_SHOWNORMAL || command == SW_SHOWMAXIMIZED) {
    w->style &= ~static_cast<DWORD>(WS_MINIMIZE);
  }
  // The desktop iconifies only shown windows, so it hears of the change after the show.
  bool minimized = (w->style & WS_MINIMIZE) != 0;
  auto tell_desktop = [&] {
    if (minimized != was_minimized && IsTopLevel(*w) && !w->destroyed) MinimizeNative(*w, minimized);
  };
  bool activate = command == SW_SHOW || command == SW_SHOWNORMAL || command == SW_RESTORE ||
                  command == SW_SHOWMAXIMIZED || command == SW_SHOWDEFAULT;
  if (show == was) {
    tell_desktop();
    if (show && activate && IsTopLevel(*w)) ActivateTopLevel(hwnd, false);
    return was ? TRUE : FALSE;
  }
  SendMessageA(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
  if (w->destroyed) return was ? TRUE : FALSE;
  UINT flags = (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW) | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;
  if (!activate) flags |= SWP_NOACTIVATE;
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, flags);
  tell_desktop();
  return was ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
  WindowPtr w = Peek(hwnd);
  return w && ReallyVisible(*w) ? TRUE : FALSE;
}

// Enables or disables a window; WM_ENABLE only on a change. Returns whether it was disabled.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
  WindowPtr w = Find(hwnd);
  if (!w) return FALSE;
  bool was_disabled = !w->Enabled();
  if (static_cast<bool>(enable) == !was_disabled) return was_disabled ? TRUE : FALSE;
  if (!enable) {
    SendMessageA(hwnd, WM_CANCELMODE, 0, 0);
    // The dialog manager keeps the control for when its window is active again.
    if (FocusInside(hwnd)) SetFocus(nullptr);
    if (GetCapture() && IsAncestor(hwnd, GetCapture())) ReleaseCapture();
    w->style |= WS_DISABLED;
  } else {
    w->style &= ~static_cast<DWORD>(WS_DISABLED);
  }
  SendMessageA(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  // Enabled again while still active (its box never took the activation, or the box was
  // another program's): it takes the focus back as an activation would give it.
  if (enable && !w->destroyed && IsTopLevel(*w) && !(w->style & WS_MINIMIZE) && GetActiveWindow() == hwnd && !GetFocus()) {
    SetFocus(hwnd);
  }
  return was_disabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
  WindowPtr w = Peek(hwnd);
  return w && w->Enabled() ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
  WindowPtr w = Peek(hwnd);
  return w && (w->style & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
  WindowPtr w = Peek(hwnd);
  return w && (w->style & WS_MAXIMIZE) ? TRUE : FALSE;
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
  WindowPtr w = Find(hwnd);
  if (!w || !rect) return FALSE;
  POINT origin = WindowOrigin(*w);
  *rect = RECT{origin.x, origin.y, origin.x + (w->rect.right - w->rect.left), origin.y + (w->rect.bottom - w->rect.top)};
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
  WindowPtr w = Find(hwnd);
  if (!w || !rect) return FALSE;
  *rect = RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
  WindowPtr w = Find(hwnd);
  if (!w || !point) return FALSE;
  POINT origin = ClientOrigin(*w);
  point->x += origin.x;
  point->y += origin.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
  WindowPtr w = Find(hwnd);
  if (!w || !point) return FALSE;
  POINT origin = ClientOrigin(*w);
  point->x -= origin.x;
  point->y -= origin.y;
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  POINT a{0, 0};
  POINT b{0, 0};
  if (from) {
    WindowPtr w = Find(from);
    if (!w) return 0;
    a = ClientOrigin(*w);
  }
  if (to) {
    WindowPtr w = Find(to);
    if (!w) return 0;
    b = ClientOrigin(*w);
  }
  LONG dx = a.x - b.x;
  LONG dy = a.y - b.y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  SetLastError(0);
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

HWND ChildWindowFromPoint(HWND parent, POINT client) {
  WindowPtr w = Find(parent);
  if (!w) return nullptr;
  RECT area{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  if (!Contains(area, client)) return nullptr;
  for (HWND hwnd : w->children) {
    WindowPtr child = Peek(hwnd);
    if (child && Contains(child->rect, client)) return hwnd;
  }
  return parent;
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL, DWORD ex_style) {
  if (!rect) return FALSE;
  RECT insets = FrameInsets(style, ex_style, !IsChildStyle(style));
  rect->left -= insets.left;
  rect->top -= insets.top;
  rect->right += insets.right;
  rect->bottom += insets.bottom;
  return TRUE;
}
