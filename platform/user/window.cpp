/*
 * Keeps every window object in one process-wide table keyed by handle, and answers tree,
 * visibility, coordinate and rectangle questions about those windows. Enter hands out increasing
 * handles under the table's mutex, and Remove takes them out again. Peek and Find look windows up,
 * and Find also sets the last error. DesktopHwnd creates the desktop window on first use, and it
 * ends most upward walks. Those walks follow parent or owner handles through Peek, so a handle no
 * longer in the table simply ends the walk, while coordinate helpers recurse through parents, each
 * level adding its window and client offsets.
 */
#include "platform/user/window.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/display/display.h"
#include "platform/kernel/handles.h"
#include "platform/user/metrics.h"
#include "platform/user/window_class.h"
#include "platform/user/winuser_styles.h"

namespace platform::user {
namespace {

struct Table {
  std::mutex mutex;
  std::map<std::uintptr_t, WindowPtr> windows;  // ordered by handle, which is creation order
  // Handles start here and grow by two per window, so each handle is even and larger than every
  // earlier one.
  std::uintptr_t next = 0x10000;
  // Null until DesktopHwnd first runs; afterwards the desktop's handle.
  HWND desktop = nullptr;
};

Table& TheTable() {
  static Table* table = new Table;  // never destroyed: windows may be reached during exit
  return *table;
}

// The desktop's procedure answers every message with 0.
LRESULT DesktopProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

}  // namespace

// A null handle is refused before taking the lock; a handle removed from the table, or never
// entered, yields null.
WindowPtr Peek(HWND hwnd) {
  if (!hwnd) return nullptr;
  Table& table = TheTable();
  std::lock_guard<std::mutex> hold(table.mutex);
  auto it = table.windows.find(reinterpret_cast<std::uintptr_t>(hwnd));
  if (it == table.windows.end()) return nullptr;
  return it->second;
}

WindowPtr Find(HWND hwnd) {
  WindowPtr w = Peek(hwnd);
  if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

// Taking the next handle and storing the window under it happen under one lock, so two threads
// creating windows never receive the same handle.
HWND Enter(const WindowPtr& window) {
  Table& table = TheTable();
  std::lock_guard<std::mutex> hold(table.mutex);
  std::uintptr_t value = table.next;
  table.next += 2;
  window->hwnd = reinterpret_cast<HWND>(value);
  table.windows[value] = window;
  return window->hwnd;
}

void Remove(HWND hwnd) {
  Table& table = TheTable();
  std::lock_guard<std::mutex> hold(table.mutex);
  table.windows.erase(reinterpret_cast<std::uintptr_t>(hwnd));
}

std::vector<WindowPtr> AllWindows() {
  Table& table = TheTable();
  std::lock_guard<std::mutex> hold(table.mutex);
  std::vector<WindowPtr> all;
  all.reserve(table.windows.size());
  for (auto& [value, w] : table.windows) all.push_back(w);
  return all;
}

// The lock is dropped before building the desktop because Enter takes the same non-recursive
// mutex; it is taken again only to record the handle. The desktop covers the display's screen
// size, with its client area equal to its window rectangle, so the client origin of the desktop is
// (0,0) for every top-level window.
HWND DesktopHwnd() {
  Table& table = TheTable();
  {
    std::lock_guard<std::mutex> hold(table.mutex);
    if (table.desktop) return table.desktop;
  }
  auto desktop = std::make_shared<Window>();
  desktop->proc = DesktopProc;
  desktop->style = WS_VISIBLE | WS_CLIPCHILDREN;
  SIZE screen = display::Current().ScreenSize();
  desktop->rect = RECT{0, 0, screen.cx, screen.cy};
  desktop->client = desktop->rect;
  desktop->creating = false;
  HWND hwnd = Enter(desktop);
  std::lock_guard<std::mutex> hold(table.mutex);
  table.desktop = hwnd;
  return hwnd;
}

WindowPtr Desktop() { return Peek(DesktopHwnd()); }

bool IsTopLevel(const Window& w) { return w.parent == DesktopHwnd(); }

// Climbs parents until it meets the window whose parent is the desktop. Given the desktop itself,
// or a handle whose chain breaks before reaching it, the result is null.
HWND TopLevelOf(HWND hwnd) {
  HWND desktop = DesktopHwnd();
  for (WindowPtr w = Peek(hwnd); w; w = Peek(w->parent)) {
    if (w->parent == desktop) return w->hwnd;
    if (w->hwnd == desktop) return nullptr;
  }
  return nullptr;
}

// The walk starts at hwnd itself, so a window counts as its own ancestor.
bool IsAncestor(HWND ancestor, HWND hwnd) {
  for (WindowPtr w = Peek(hwnd); w; w = Peek(w->parent)) {
    if (w->hwnd == ancestor) return true;
  }
  return false;
}

// Follows owner links, stops when a handle repeats or is not in the table, then reverses. Example:
// C owned by B owned by A walks as C, B, A and returns A, B, C.
std::vector<HWND> OwnerChain(HWND top) {
  std::vector<HWND> chain;
  for (WindowPtr w = Peek(top); w && std::find(chain.begin(), chain.end(), w->hwnd) == chain.end(); w = Peek(w->owner))
    chain.push_back(w->hwnd);
  std::reverse(chain.begin(), chain.end());
  return chain;
}

// The desktop is always visible; the loop stops below it, so the desktop's own style bit is never
// consulted.
bool ReallyVisible(const Window& w) {
  HWND desktop = DesktopHwnd();
  if (w.hwnd == desktop) return true;
  if (!w.Visible()) return false;
  for (WindowPtr p = Peek(w.parent); p && p->hwnd != desktop; p = Peek(p->parent)) {
    if (!p->Visible()) return false;
  }
  return true;
}

// The top-level ancestor's enabled bit is checked before the loop breaks on it; nothing above it
// is checked.
bool ReallyEnabled(const Window& w) {
  if (!w.Enabled()) return false;
  if (IsTopLevel(w)) return true;
  HWND desktop = DesktopHwnd();
  for (WindowPtr p = Peek(w.parent); p && p->hwnd != desktop; p = Peek(p->parent)) {
    if (!p->Enabled()) return false;
    if (IsTopLevel(*p)) break;
  }
  return true;
}

// Adds this window's rectangle to the parent's client origin, recursing through ClientOrigin.
// Example: a top-level window at (100,50) with client offset (4,24) has client origin (104,74);
// its child with rect.left 10 and rect.top 5 has window origin (114,79).
POINT WindowOrigin(const Window& w) {
  if (w.hwnd == DesktopHwnd()) return POINT{0, 0};
  WindowPtr parent = Peek(w.parent);
  POINT origin = parent ? ClientOrigin(*parent) : POINT{0, 0};
  return POINT{origin.x + w.rect.left, origin.y + w.rect.top};
}

POINT ClientOrigin(const Window& w) {
  POINT origin = WindowOrigin(w);
  return POINT{origin.x + w.client.left, origin.y + w.client.top};
}

// Top-level windows and the desktop are their own origin, so only their size is kept; a child is
// placed inside the parent's client rectangle in the same top-level coordinates.
RECT RectInTop(const Window& w) {
  LONG width = w.rect.right - w.rect.left;
  LONG height = w.rect.bottom - w.rect.top;
  if (IsTopLevel(w) || w.hwnd == DesktopHwnd()) return RECT{0, 0, width, height};
  WindowPtr parent = Peek(w.parent);
  RECT client = parent ? ClientInTop(*parent) : RECT{};
  return RECT{client.left + w.rect.left, client.top + w.rect.top, client.left + w.rect.right, client.top + w.rect.bottom};
}

RECT ClientInTop(const Window& w) {
  RECT r = RectInTop(w);
  return RECT{r.left + w.client.left, r.top + w.client.top, r.left + w.client.right, r.top + w.client.bottom};
}

// Only one frame kind counts, thick before dialog before plain border; client and static edges add
// on top. The caption needs all bits of WS_CAPTION and is left out for child-style windows that
// are not top-level. Example: WS_THICKFRAME | WS_VSCROLL gives kFrameWidth on each side plus
// kScrollBarSize on the right.
RECT FrameInsets(DWORD style, DWORD ex_style, bool top_level) {
  int border = 0;
  if (style & WS_THICKFRAME) {
    border = kFrameWidth;
  } else if ((style & WS_DLGFRAME) || (ex_style & WS_EX_DLGMODALFRAME)) {
    border = kDialogFrameWidth;
  } else if (style & WS_BORDER) {
    border = kBorderWidth;
  }
  if (ex_style & WS_EX_CLIENTEDGE) border += kClientEdgeWidth;
  if (ex_style & WS_EX_STATICEDGE) border += kStaticEdgeWidth;
  RECT insets{border, border, border, border};
  if ((style & WS_CAPTION) == WS_CAPTION && (top_level || !IsChildStyle(style))) insets.top += kCaptionHeight;
  if (style & WS_VSCROLL) insets.right += kScrollBarSize;
  if (style & WS_HSCROLL) insets.bottom += kScrollBarSize;
  return insets;
}

LRESULT CallProc(const WindowPtr& w, UINT message, WPARAM wparam, LPARAM lparam) {
  WindowPtr keep = w;  // the window object outlives a handler that destroys it
  // The procedure is read once before the call, so a handler that subclasses the window affects
  // only later calls; a null procedure yields 0.
  WNDPROC proc = keep->proc;
  if (!proc) return 0;
  return proc(keep->hwnd, message, wparam, lparam);
}

// A width or height of zero or less counts as empty.
bool RectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// Disjoint inputs give the all-zero rectangle instead of an inverted one. Example: {0,0,10,10} and
// {5,5,20,20} give {5,5,10,10}; with {20,20,30,30} the result would be inverted, so {} is
// returned.
RECT Intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (RectEmpty(r)) return RECT{};
  return r;
}

// Gives the bounding box of both; an empty operand is ignored so that {} never stretches the
// result to the origin.
RECT Union(const RECT& a, const RECT& b) {
  if (RectEmpty(a)) return b;
  if (RectEmpty(b)) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

RECT Offset(RECT r, LONG dx, LONG dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// The range is half-open: points on the right and bottom edges lie outside.
bool Contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace platform::user
