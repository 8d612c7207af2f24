// Creation and destruction of windows: CreateWindowExA and DestroyWindow map to our own
// window table and tree; top-level windows also get a surface and a backend window.
#include <algorithm>
#include <atomic>

#include "platform/kernel/handles.h"
#include "platform/user/api_input.h"
#include "platform/user/api_messages.h"
#include "platform/user/api_windows.h"
#include "platform/user/internal.h"
#include "platform/user/thread_queue.h"
#include "platform/user/window_class.h"
#include "platform/user/window_system.h"
#include "platform/user/winuser_messages.h"
#include "platform/user/winuser_styles.h"

namespace platform::user {
namespace {

// Read atomically at each creation, so SetCreateHook may swap it while windows are being created.
std::atomic<CreateHook> g_create_hook{nullptr};

constexpr int kDefaultX = 40;
constexpr int kDefaultY = 40;

struct Placement {
  int x, y, width, height;
};

// CW_USEDEFAULT in x also decides y, and CW_USEDEFAULT in width also decides height. Top-level
// defaults take three quarters of the screen, for example 768x576 on 1024x768; children default to
// zero. Negative sizes clamp to 0.
Placement DefaultPlacement(int x, int y, int width, int height, bool child) {
  SIZE screen = Desktop()->rect.right ? SIZE{Desktop()->rect.right, Desktop()->rect.bottom} : SIZE{1024, 768};
  if (x == CW_USEDEFAULT) {
    x = child ? 0 : kDefaultX;
    if (!child) y = kDefaultY;
    else y = 0;
  }
  if (width == CW_USEDEFAULT) {
    width = child ? 0 : screen.cx * 3 / 4;
    height = child ? 0 : screen.cy * 3 / 4;
  }
  return {x, y, std::max(width, 0), std::max(height, 0)};
}

// Child styles need a live parent and fail with ERROR_TLW_WITH_WSCHILD otherwise. Any other window
// is parented to the desktop and owned by the top-level window holding the given parent; a null
// parent or HWND_MESSAGE means no owner, and a dead parent fails with Find's error.
bool OwnerFor(HWND parent, DWORD style, WindowPtr& parent_out, HWND& owner_out) {
  if (IsChildStyle(style)) {
    parent_out = Find(parent);
    if (!parent_out) {
      SetLastError(ERROR_TLW_WITH_WSCHILD);
      return false;
    }
    return true;
  }
  parent_out = Desktop();
  owner_out = nullptr;
  if (parent && parent != HWND_MESSAGE) {
    if (!Find(parent)) return false;
    owner_out = TopLevelOf(parent);
  }
  return true;
}

void Link(const WindowPtr& w, const WindowPtr& parent) {
  w->parent = parent->hwnd;
  if (w->IsChild()) {
    parent->children.push_back(w->hwnd);  // new children go to the bottom of their siblings
  } else {
    parent->children.insert(parent->children.begin(), w->hwnd);  // new top-level windows to the top
  }
}

void Unlink(const Window& w) {
  if (WindowPtr parent = Peek(w.parent)) std::erase(parent->children, w.hwnd);
}

// WM_DESTROY goes to a window before its children; WM_NCDESTROY after them.
void DestroyTree(const WindowPtr& w) {
  SendMessageA(w->hwnd, WM_DESTROY, 0, 0);
  std::vector<HWND> children = w->children;
  for (HWND child : children) {
    WindowPtr c = Peek(child);
    if (!c || c->destroying) continue;
    c->destroying = true;
    ForgetWindowInput(c);
    DestroyTree(c);
  }
  SendMessageA(w->hwnd, WM_NCDESTROY, 0, 0);
  if (w->queue) {
    w->queue->KillTimers(w->hwnd);
    w->queue->SetPaintPending(w->hwnd, false);
  }
  w->destroyed = true;
  Remove(w->hwnd);
}

}  // namespace

void SetCreateHook(CreateHook hook) { g_create_hook = hook; }

// A window without a queue, such as the desktop, counts as owned by every thread.
bool OwnedByThisThread(const Window& w) {
  if (!w.queue || w.queue->IsCurrent()) return true;
  SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
  return false;
}

}  // namespace platform::user

using namespace platform::user;

// Creates a window of a registered class in our window tree.
HWND CreateWindowExA(DWORD ex_style, LPCSTR class_name, LPCSTR window_name, DWORD style, int x, int y, int width,
                     int height, HWND parent_hwnd, HMENU menu_or_id, HINSTANCE instance, LPVOID param) {
  auto cls = FindClass(class_name);
  if (!cls) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  WindowPtr parent;
  HWND owner = nullptr;
  if (!OwnerFor(parent_hwnd, style, parent, owner)) return nullptr;
  bool child = IsChildStyle(style);
  if (!child) {
    style |= WS_CLIPSIBLINGS;
    if (!(style & WS_POPUP)) style |= WS_CAPTION;  // overlapped windows always have a caption
  }
  Placement place = DefaultPlacement(x, y, width, height, child);

  auto w = std::make_shared<Window>();
  w->cls = cls;
  w->proc = cls->proc;
  // WS_VISIBLE is held back during creation and applied by ShowWindow at the end, while
  // CREATESTRUCTA still carries the requested style.
  w->style = style & ~static_cast<DWORD>(WS_VISIBLE);
  w->ex_style = ex_style;
  w->owner = owner;
  w->text = window_name && !IS_INTRESOURCE(window_name) ? window_name : "";
  // menu_or_id is kept as an identifier only for children.
  w->id = child ? reinterpret_cast<LONG_PTR>(menu_or_id) : 0;
  w->instance = instance;
  w->extra.assign(static_cast<std::size_t>(cls->wnd_extra), 0);
  w->queue = ThreadQueue::Current();
  w->rect = RECT{place.x, place.y, place.x + place.width, place.y + place.height};
  // The window is entered and linked before any message, so handlers can reach it by its handle.
  HWND hwnd = Enter(w);
  Link(w, parent);

  CREATESTRUCTA cs{param, instance, menu_or_id, parent_hwnd, place.height, place.width, place.y, place.x,
                   static_cast<LONG>(style), window_name, class_name, ex_style};
  // The hook runs before WM_NCCREATE and may alter the CREATESTRUCTA that handlers receive.
  if (CreateHook hook = g_create_hook.load()) hook(hwnd, &cs);

  // Undo path for a refused WM_NCCREATE: only WM_NCDESTROY is sent, with no WM_DESTROY, and the
  // path is skipped when a handler already destroyed the window.
  auto fail = [&] {
    if (!w->destroyed) {
      w->destroying = true;
      Unlink(*w);
      SendMessageA(hwnd, WM_NCDESTROY, 0, 0);
      DestroyTopLevelSurface(*w);
      w->destroyed = true;
      Remove(hwnd);
    }
    return static_cast<HWND>(nullptr);
  };
  if (!SendMessageA(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) return fail();
  ComputeClientArea(w);
  if (!child) CreateTopLevelSurface(w);
  // A result of -1 from WM_CREATE takes the full DestroyWindow path, since the client area and
  // surface exist by now.
  if (SendMessageA(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  // Each send can run a handler that destroys the window, so the result is checked after every
  // step.
  if (w->destroyed) return nullptr;
  w->creating = false;
  SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED, MAKELONG(w->client.right - w->client.left, w->client.bottom - w->client.top));
  // The position sent is the client origin in parent coordinates: the window rectangle plus the
  // client offset.
  SendMessageA(hwnd, WM_MOVE, 0, MAKELONG(w->rect.left + w->client.left, w->rect.top + w->client.top));
  if (w->destroyed) return nullptr;
  if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
  if (w->destroyed) return nullptr;
  return hwnd;
}

// Destroys a window, its owned windows and its children.
BOOL DestroyWindow(HWND hwnd) {
  // The desktop and windows of other threads are refused; a second call while destruction is under
  // way reports success without repeating it.
  WindowPtr w = Find(hwnd);
  if (!w || hwnd == DesktopHwnd() || !OwnedByThisThread(*w)) return FALSE;
  if (w->destroying) return TRUE;
  w->destroying = true;
  if (w->Visible()) {
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (IsTopLevel(*w)) {
    // Owned top-level windows are destroyed first, each through the full path.
    for (const WindowPtr& other : AllWindows()) {
      if (other->owner == hwnd && !other->destroying && IsTopLevel(*other)) DestroyWindow(other->hwnd);
    }
  }
  ForgetWindowInput(w);
  DestroyTree(w);
  Unlink(*w);
  DestroyTopLevelSurface(*w);
  if (IsTopLevel(*w)) ActivateAfterHide(w);
  return TRUE;
}

// Uses Peek so the last error is left alone; a window already marked destroyed counts as gone.
BOOL IsWindow(HWND hwnd) {
  WindowPtr w = Peek(hwnd);
  return w && !w->destroyed ? TRUE : FALSE;
}
