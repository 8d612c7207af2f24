// Invalidation and the paint cycle: each window keeps a pending update rectangle; WM_PAINT
// comes from the queue when nothing else waits (or at once from UpdateWindow and
// RedrawWindow(RDW_UPDATENOW)); BeginPaint erases and hands out a DC of the drawing layer
// over the top-level window's surface, clipped to what of the window shows.
#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface_dc.h"
#include "platform/kernel/handles.h"
#include "platform/user/api_messages.h"
#include "platform/user/api_paint.h"
#include "platform/user/input_state.h"
#include "platform/user/internal.h"
#include "platform/user/thread_queue.h"
#include "platform/user/winuser_messages.h"
#include "platform/user/winuser_styles.h"

namespace platform::user {
namespace {

enum class Children { Default, All, None };

bool IncludesChildren(const Window& w, Children mode) {
  if (mode == Children::All) return true;
  if (mode == Children::None) return false;
  return !(w.style & WS_CLIPCHILDREN);
}

void AddUpdate(const WindowPtr& w, const RECT* rect, bool erase, Children mode) {
  if (!ReallyVisible(*w) || w->redraw_off || w->destroyed) return;
  RECT client{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  RECT area = rect ? Intersect(*rect, client) : client;
  if (RectEmpty(area)) return;
  w->update = Union(w->update, area);
  w->erase = w->erase || erase;
  if (w->queue) w->queue->SetPaintPending(w->hwnd, true);
  if (!IncludesChildren(*w, mode)) return;
  for (HWND hwnd : w->children) {
    WindowPtr child = Peek(hwnd);
    if (!child || !child->Visible()) continue;
    RECT part = Intersect(area, child->rect);
    if (RectEmpty(part)) continue;
    RECT in_child = Offset(part, -(child->rect.left + child->client.left), -(child->rect.top + child->client.top));
    child->frame_dirty = true;
    AddUpdate(child, rect ? &in_child : nullptr, erase, mode);
  }
}

void RemoveUpdate(const WindowPtr& w, const RECT* rect, Children mode) {
  if (!rect) {
    ClearUpdate(*w);
  } else {
    // A rectangle that covers the pending area validates it; a partial one leaves the
    // (rectangular) pending area as it is, which repaints a little more than needed.
    RECT covered = Intersect(*rect, w->update);
    if (covered.left == w->update.left && covered.top == w->update.top && covered.right == w->update.right &&
        covered.bottom == w->update.bottom) {
      ClearUpdate(*w);
    }
  }
  if (mode != Children::All) return;
  for (HWND hwnd : w->children) {
    if (WindowPtr child = Peek(hwnd)) RemoveUpdate(child, nullptr, mode);
  }
}

// A child that is hidden, or whose page or other ancestor is hidden, shows nothing of
// itself on the surface, whatever its rectangle: a paint still pending from before the
// hide (a field repainting as it lost the focus) would otherwise land on whatever is
// shown there now.
bool HiddenInItsTopLevel(const Window& w) {
  if (IsTopLevel(w)) return false;
  if (!w.Visible()) return true;
  for (WindowPtr p = Peek(w.parent); p && p->hwnd != DesktopHwnd() && !IsTopLevel(*p); p = Peek(p->parent)) {
    if (!p->Visible()) return true;
  }
  return false;
}

// What of the window shows on its top-level surface: its area cut to every ancestor's
// client area, less siblings above it when it clips siblings, less its children when it
// clips children; nothing for a child hidden in its top-level window. Surface coordinates.
HRGN VisibleRegion(const Window& w, bool client_only) {
  if (HiddenInItsTopLevel(w)) return CreateRectRgn(0, 0, 0, 0);
  RECT area = client_only ? ClientInTop(w) : RectInTop(w);
  for (WindowPtr p = Peek(w.parent); p && !IsTopLevel(w) && p->hwnd != DesktopHwnd(); p = Peek(p->parent)) {
    area = Intersect(area, ClientInTop(*p));
    if (IsTopLevel(*p)) break;
  }
  HRGN region = CreateRectRgnIndirect(&area);
  auto subtract = [&](const Window& other) {
    RECT r = RectInTop(other);
    HRGN cut = CreateRectRgnIndirect(&r);
    CombineRgn(region, region, cut, RGN_DIFF);
    DeleteObject(cut);
  };
  for (const Window* cur = &w; cur && !IsTopLevel(*cur);) {
    WindowPtr parent = Peek(cur->parent);
    if (!parent) break;
    if (cur->style & WS_CLIPSIBLINGS) {
      for (HWND sibling : parent->children) {
        if (sibling == cur->hwnd) break;
        WindowPtr s = Peek(sibling);
        if (s && s->Visible()) subtract(*s);
      }
    }
    cur = parent.get();
    if (IsTopLevel(*cur)) break;
  }
  if (client_only && (w.style & WS_CLIPCHILDREN)) {
    for (HWND hwnd : w.children) {
      WindowPtr child = Peek(hwnd);
      if (child && child->Visible()) subtract(*child);
    }
  }
  return region;
}

HDC MakeDc(const Window& w, bool client_only, const RECT* limit_in_top, gdi::DcKind kind) {
  WindowPtr top = Peek(TopLevelOf(w.hwnd));
  if (!top || !top->surface) return nullptr;
  HRGN visible = VisibleRegion(w, client_only);
  if (limit_in_top) {
    HRGN limit = CreateRectRgnIndirect(limit_in_top);
    CombineRgn(visible, visible, limit, RGN_AND);
    DeleteObject(limit);
  }
  RECT origin_rect = client_only ? ClientInTop(w) : RectInTop(w);
  gdi::SurfaceDcParams params;
  params.surface = top->surface;
  params.origin = POINT{origin_rect.left, origin_rect.top};
  params.visible = visible;
  params.kind = kind;
  params.window = w.hwnd;
  HDC dc = gdi::CreateSurfaceDC(params);
  DeleteObject(visible);
  return dc;
}

void Present(const Window& w, const RECT& area_in_top) {
  if (WindowPtr top = Peek(TopLevelOf(w.hwnd))) PresentTopLevel(*top, area_in_top);
}

bool NeedsPaint(const Window& w) { return !RectEmpty(w.update) || w.frame_dirty; }

}  // namespace

void Invalidate(const WindowPtr& w, const RECT* rect, bool erase, bool children) {
  AddUpdate(w, rect, erase, children ? Children::Default : Children::None);
}

void InvalidateCovered(const Window& w) {
  WindowPtr parent = Peek(w.parent);
  if (!parent || parent->hwnd == DesktopHwnd()) return;
  RECT area = w.rect;  // the parent's client coordinates
  AddUpdate(parent, &area, true, Children::Default);
}

void ClearUpdate(Window& w) {
  w.update = RECT{};
  w.erase = false;
  if (!w.frame_dirty && w.queue) w.queue->SetPaintPending(w.hwnd, false);
}

void PaintNow(const WindowPtr& w, bool children) {
  if (NeedsPaint(*w) && ReallyVisible(*w)) {
    SendMessageA(w->hwnd, WM_PAINT, 0, 0);
    if (w->destroyed) return;
  }
  if (!children) return;
  std::vector<HWND> list = w->children;
  for (auto it = list.rbegin(); it != list.rend(); ++it) {  // bottom first, so upper siblings end on top
    WindowPtr child = Peek(*it);
    if (child && child->Visible()) PaintNow(child, true);
  }
}

void FrameChanged(const WindowPtr& w) {
  w->frame_dirty = true;
  if (w->queue) w->queue->SetPaintPending(w->hwnd, true);
}

HDC WindowDc(const Window& w) { return MakeDc(w, false, nullptr, gdi::DcKind::Window); }

void PresentWindow(const Window& w, bool client_only) { Present(w, client_only ? ClientInTop(w) : RectInTop(w)); }

}  // namespace platform::user

using namespace platform::user;

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  if (!hwnd) return RedrawWindow(nullptr, rect, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | (erase ? RDW_ERASE : 0));
  WindowPtr w = Find(hwnd);
  if (!w) return FALSE;
  AddUpdate(w, rect, erase != FALSE, Children::Default);
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  WindowPtr w = Find(hwnd);
  if (!w) return FALSE;
  RemoveUpdate(w, rect, Children::None);
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase) {
  WindowPtr w = Find(hwnd);
  if (!w) return FALSE;
  if (rect) *rect = w->update;
  bool pending = !RectEmpty(w->update);
  if (pending && erase && w->erase) {
    HDC dc = GetDC(hwnd);
    if (SendMessageA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0)) w->erase = false;
    ReleaseDC(hwnd, dc);
  }
  return pending ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND hwnd) {
  WindowPtr w = Find(hwnd);
  if (!w) return FALSE;
  PaintNow(w, true);
  return TRUE;
}

// Invalidates, validates and paints as the flags say; RDW_UPDATENOW and RDW_ERASENOW
// paint before returning.
BOOL RedrawWindow(HWND hwnd, const RECT* update, HRGN region, UINT flags) {
  if (region) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  if (!hwnd) {
    for (HWND top : Desktop()->children) RedrawWindow(top, nullptr, nullptr, flags);
    return TRUE;
  }
  WindowPtr w = Find(hwnd);
  if (!w) return FALSE;
  Children mode = (flags & RDW_ALLCHILDREN) ? Children::All : (flags & RDW_NOCHILDREN) ? Children::None : Children::Default;
  if (flags & RDW_INVALIDATE) {
    AddUpdate(w, update, (flags & RDW_ERASE) != 0, mode);
    if ((flags & RDW_FRAME) && ReallyVisible(*w)) FrameChanged(w);
  }
  if (flags & RDW_VALIDATE) {
    RemoveUpdate(w, update, mode);
    if (flags & RDW_NOERASE) w->erase = false;
    if (flags & RDW_NOFRAME) w->frame_dirty = false;
  }
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) PaintNow(w, mode != Children::None);
  return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
  WindowPtr w = Find(hwnd);
  if (!w || !paint) return nullptr;
  *paint = PAINTSTRUCT{};
  if (w->frame_dirty) {
    w->frame_dirty = false;
    SendMessageA(hwnd, WM_NCPAINT, 1, 0);
    if (w->destroyed) return nullptr;
  }
  RECT area = w->update;
  bool erase = w->erase;
  ClearUpdate(*w);
  CaretBeforePaint(*w);
  RECT client = ClientInTop(*w);
  RECT limit = Offset(area, client.left, client.top);
  HDC dc = MakeDc(*w, true, &limit, platform::gdi::DcKind::Paint);
  paint->hdc = dc;
  paint->rcPaint = area;
  paint->fErase = FALSE;
  w->in_paint = true;
  if (erase) paint->fErase = SendMessageA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
  WindowPtr w = Peek(hwnd);
  if (!paint) return FALSE;
  if (paint->hdc) platform::gdi::ReleaseSurfaceDC(paint->hdc);
  if (!w) return TRUE;
  w->in_paint = false;
  RECT client = ClientInTop(*w);
  Present(*w, Offset(paint->rcPaint, client.left, client.top));
  CaretAfterPaint(*w);
  return TRUE;
}

HDC GetDC(HWND hwnd) {
  if (!hwnd) return platform::gdi::CreateScreenDC();
  WindowPtr w = Find(hwnd);
  if (!w) return nullptr;
  return MakeDc(*w, true, nullptr, platform::gdi::DcKind::Client);
}

HDC GetWindowDC(HWND hwnd) {
  if (!hwnd) return platform::gdi::CreateScreenDC();
  WindowPtr w = Find(hwnd);
  if (!w) return nullptr;
  return MakeDc(*w, false, nullptr, platform::gdi::DcKind::Window);
}

// Ends a DC of GetDC / GetWindowDC and shows what was drawn.
int ReleaseDC(HWND hwnd, HDC dc) {
  if (!dc) return 0;
  platform::gdi::DcKind kind = platform::gdi::DcKind::Client;
  bool known = platform::gdi::KindOfDC(dc, &kind);
  platform::gdi::ReleaseSurfaceDC(dc);
  if (!known) return 0;
  if (WindowPtr w = Peek(hwnd)) PresentWindow(*w, kind == platform::gdi::DcKind::Client);
  return 1;
}

BOOL LockWindowUpdate(HWND) { return TRUE; }
