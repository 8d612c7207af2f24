// Top-level windows' pixels and their backend windows: each top-level window owns one
// 32-bit surface of its window size, which every DC of the window and its children draws
// into, and which is presented to the display backend after painting.
#include <algorithm>
#include <map>

#include "platform/display/display.h"
#include "platform/gdi/surface_dc.h"
#include "platform/user/input_state.h"
#include "platform/user/internal.h"
#include "platform/user/window_class.h"
#include "platform/user/window_system.h"
#include "platform/user/winuser_styles.h"

namespace platform::user {
namespace {

// Maps each backend window handle to the top-level HWND that owns it. CreateTopLevelSurface adds
// the entry, DestroyTopLevelSurface removes it, and WindowOfNative reads it. The map is allocated
// once and the shown code never deletes it.
std::map<display::NativeWindow, HWND>& Natives() {
  static auto* natives = new std::map<display::NativeWindow, HWND>;
  return *natives;
}

// A window's rectangle in screen coordinates: the top-left comes from WindowOrigin and the size
// from w.rect. For example, rect {10,20,110,70} at origin (300,200) gives {300,200,400,250}.
RECT ScreenRect(const Window& w) {
  POINT origin = WindowOrigin(w);
  return RECT{origin.x, origin.y, origin.x + (w.rect.right - w.rect.left), origin.y + (w.rect.bottom - w.rect.top)};
}

// Creates the GDI screen surface on the first call only, sized to the backend's screen size at
// that moment.
void EnsureScreenSurface() {
  static bool done = false;
  if (done) return;
  done = true;
  SIZE size = display::Current().ScreenSize();
  gdi::SetScreenSurface(std::make_shared<gdi::Surface>(size.cx, size.cy));
}

// A zero or negative width or height is raised to 1, so every window gets a surface of at least
// one pixel. For example, a rect 0 wide and 50 high gives a 1×50 surface.
std::shared_ptr<gdi::Surface> NewSurface(const Window& w) {
  return std::make_shared<gdi::Surface>(std::max<LONG>(w.rect.right - w.rect.left, 1), std::max<LONG>(w.rect.bottom - w.rect.top, 1));
}

}  // namespace

// Order matters here. The screen surface and input sink come first, then the window's pixels, then
// the backend window. The window is registered in Natives before IconsToNative runs, because that
// call does nothing while w->native is 0.
void CreateTopLevelSurface(const WindowPtr& w) {
  EnsureScreenSurface();
  InstallInputSink();
  w->surface = NewSurface(*w);
  display::TopLevelInfo info;
  info.rect = ScreenRect(*w);
  // Borderless pop-ups (drop-down lists, tips) stay out of the desktop's decoration and focus.
  info.popup = (w->style & WS_POPUP) && (w->style & WS_CAPTION) != WS_CAPTION && w->owner;
  info.title = w->text;
  info.sizable = (w->style & WS_THICKFRAME) != 0;
  info.maximizable = (w->style & WS_MAXIMIZEBOX) != 0;
  // The owner's backend handle is passed only when the owner window still exists.
  if (WindowPtr owner = Peek(w->owner)) info.owner = owner->native;
  w->native = display::Current().CreateTopLevel(info);
  Natives()[w->native] = w->hwnd;
  IconsToNative(*w);
}

// Only windows that already own a surface, which are top-level ones, get a new one. The old pixels
// are discarded rather than carried over, and the caret is told its surface is gone.
void ResizeTopLevelSurface(const WindowPtr& w) {
  if (!w->surface) return;
  w->surface = NewSurface(*w);
  CaretSurfaceLost(*w);
}

// Zeroing native after the erase means a second call sends nothing to the backend.
void DestroyTopLevelSurface(Window& w) {
  if (w.native) {
    display::Current().DestroyTopLevel(w.native);
    Natives().erase(w.native);
    w.native = 0;
  }
  w.surface.reset();
}

// The dirty rectangle is clipped to the surface, and nothing is sent when the clip is empty. The
// view passes the width as the row stride, starting at row 0.
void PresentTopLevel(const Window& top, const RECT& dirty) {
  if (!top.native || !top.surface) return;
  const gdi::Surface& surface = *top.surface;
  RECT bounds{0, 0, surface.Width(), surface.Height()};
  RECT area = Intersect(dirty, bounds);
  if (RectEmpty(area)) return;
  display::PixelView view{surface.Row(0), surface.Width(), surface.Height(), surface.Width()};
  display::Current().Present(top.native, view, area);
}

void ShowNative(const Window& w, bool visible) {
  if (!w.native) return;
  display::Current().ShowTopLevel(w.native, visible);
  // On showing, the whole surface is presented so the backend starts with current pixels.
  if (visible && w.surface) PresentTopLevel(w, RECT{0, 0, w.surface->Width(), w.surface->Height()});
}

void MinimizeNative(const Window& w, bool minimized) {
  if (w.native) display::Current().MinimizeTopLevel(w.native, minimized);
}

void MoveNative(const Window& w) {
  if (w.native) display::Current().MoveTopLevel(w.native, ScreenRect(w));
}

// Each icon falls back to the class icon. A small icon equal to the big one is dropped, so one
// picture is not sent twice. Handles whose pixels FindIcon cannot find are skipped, so the list
// sent may be empty.
void IconsToNative(const Window& w) {
  if (!w.native) return;
  HICON big = w.icon_big ? w.icon_big : (w.cls ? w.cls->icon : nullptr);
  HICON small = w.icon_small ? w.icon_small : (w.cls ? w.cls->icon_small : nullptr);
  if (small == big) small = nullptr;
  std::vector<display::WindowIcon> icons;
  for (HICON handle : {big, small}) {
    if (std::shared_ptr<const IconPixels> pixels = handle ? FindIcon(handle) : nullptr)
      icons.push_back(display::WindowIcon{pixels->width, pixels->height, pixels->argb});
  }
  display::Current().SetIcons(w.native, icons);
}

// Copies the window's area (client or whole, in top-level coordinates) out of its top-level
// surface, clipped to that surface, one row at a time. The result is empty Pixels when the window
// or the top-level surface is missing.
Pixels CaptureWindow(HWND hwnd, bool client_only) {
  Pixels result;
  WindowPtr w = Find(hwnd);
  if (!w) return result;
  WindowPtr top = Peek(TopLevelOf(hwnd));
  if (!top || !top->surface) return result;
  RECT area = client_only ? ClientInTop(*w) : RectInTop(*w);
  const gdi::Surface& surface = *top->surface;
  area = Intersect(area, RECT{0, 0, surface.Width(), surface.Height()});
  result.width = area.right - area.left;
  result.height = area.bottom - area.top;
  for (int y = area.top; y < area.bottom; ++y) {
    const std::uint32_t* row = surface.Row(y);
    result.data.insert(result.data.end(), row + area.left, row + area.right);
  }
  return result;
}

// An unknown backend handle, including 0, yields null.
HWND WindowOfNative(std::uint64_t native) {
  auto it = Natives().find(native);
  return it == Natives().end() ? nullptr : it->second;
}

std::uint64_t NativeOfWindow(HWND top_level) {
  WindowPtr w = Peek(top_level);
  return w ? w->native : 0;
}

}  // namespace platform::user
