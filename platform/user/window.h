// The window object and the window table. Every window lives in one process-wide table
// keyed by its HWND; HWND values are never reused, so a stale handle is refused instead
// of reaching a newer window. Callers hold a WindowPtr while they run code that may
// destroy the window (any message handler), so the object outlives its own destruction.
//
// Only PostMessage and IsWindow may reach the table from threads other than a window's
// own; everything else about a window is touched on its thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/display_backend.h"
#include "platform/gdi/surface.h"
#include "platform/user/winuser_styles.h"
#include "platform/user/winuser_types.h"

namespace platform::user {

class ThreadQueue;
struct WindowClass;

// Per-window state of a built-in control or of the dialog manager.
struct ControlData {
  virtual ~ControlData() = default;
};

struct Window {
  HWND hwnd{};
  std::shared_ptr<WindowClass> cls;
  WNDPROC proc{};
  DWORD style{};
  DWORD ex_style{};
  HWND parent{};  // the window whose client area holds this one; the desktop for top-level windows
  HWND owner{};   // top-level windows only
  HWND last_active_popup{};  // the owned window activated last (GetLastActivePopup)
  std::vector<HWND> children;  // stacking order, topmost first
  RECT rect{};    // window rectangle in the parent's client coordinates (screen for top-level)
  RECT client{};  // client rectangle relative to the window rectangle's top-left corner
  std::string text;
  LONG_PTR id{};
  LONG_PTR user_data{};
  HINSTANCE instance{};
  HICON icon_big{};
  HICON icon_small{};
  std::vector<BYTE> extra;
  std::shared_ptr<ThreadQueue> queue;

  // Painting: the pending update area (client coordinates; empty when none), whether the
  // background is to be erased first, and whether the frame needs drawing.
  RECT update{};
  bool erase = false;
  bool frame_dirty = false;
  bool in_paint = false;
  int redraw_off = 0;  // WM_SETREDRAW FALSE

  bool creating = true;
  bool destroying = false;
  bool destroyed = false;

  std::unique_ptr<ControlData> control;  // built-in control state
  std::unique_ptr<ControlData> dialog;   // dialog-manager state
  std::unique_ptr<ControlData> scroll;   // standard scroll bars (WS_HSCROLL / WS_VSCROLL)

  // Top-level windows only.
  display::NativeWindow native = 0;
  std::shared_ptr<gdi::Surface> surface;

  bool IsChild() const { return (style & 0x40000000L) != 0; }  // WS_CHILD
  bool Visible() const { return (style & 0x10000000L) != 0; }  // WS_VISIBLE
  bool Enabled() const { return (style & 0x08000000L) == 0; }  // not WS_DISABLED
};

using WindowPtr = std::shared_ptr<Window>;

// The live window behind a handle, or null with last error ERROR_INVALID_WINDOW_HANDLE.
WindowPtr Find(HWND hwnd);
// The same without touching the last error (internal walks).
WindowPtr Peek(HWND hwnd);
// Enters a new window into the table and gives it its handle.
HWND Enter(const WindowPtr& window);
// Takes a destroyed window out of the table.
void Remove(HWND hwnd);
// Every live window, in creation order.
std::vector<WindowPtr> AllWindows();

// The desktop window: parent of every top-level window; its client area is the screen.
HWND DesktopHwnd();
WindowPtr Desktop();

// Tree helpers.
bool IsTopLevel(const Window& w);  // parent is the desktop
// Whether a window of this style is made a child: WS_CHILD without WS_POPUP. With both
// it is an owned pop-up.
inline bool IsChildStyle(DWORD style) { return (style & (WS_CHILD | WS_POPUP)) == WS_CHILD; }
HWND TopLevelOf(HWND hwnd);        // the top-level window holding hwnd (hwnd itself for one)
bool IsAncestor(HWND ancestor, HWND hwnd);  // ancestor is hwnd or holds it
// A top-level window and the windows that own it, its root owner first and the window
// itself last (each owner once, should owners ever form a ring).
std::vector<HWND> OwnerChain(HWND top);
// Visible itself and every ancestor visible.
bool ReallyVisible(const Window& w);
// Enabled itself and every ancestor up to its top-level window enabled.
bool ReallyEnabled(const Window& w);

// Coordinates: the screen position of a window's client and window origins.
POINT ClientOrigin(const Window& w);
POINT WindowOrigin(const Window& w);
// The window's rectangle in its top-level window's coordinates, and its client rectangle
// in the same coordinates.
RECT RectInTop(const Window& w);
RECT ClientInTop(const Window& w);

// Frame sizes added around the client area for a style (non-client area).
RECT FrameInsets(DWORD style, DWORD ex_style, bool top_level);

// Calls a window procedure with the window kept alive for the call.
LRESULT CallProc(const WindowPtr& w, UINT message, WPARAM wparam, LPARAM lparam);

// Rectangle arithmetic used across the window system.
bool RectEmpty(const RECT& r);
RECT Intersect(const RECT& a, const RECT& b);
RECT Union(const RECT& a, const RECT& b);
RECT Offset(RECT r, LONG dx, LONG dy);
bool Contains(const RECT& r, POINT p);

}  // namespace platform::user
