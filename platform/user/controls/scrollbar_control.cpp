// The scroll bar control ("ScrollBar"): SBS_HORZ or SBS_VERT, the SBM_* messages, and the
// mouse tracking shared with windows' own scroll bars; requests go to the parent as
// WM_HSCROLL / WM_VSCROLL with the control's handle.
#include "platform/gdi/gdi.h"
#include "platform/user/api_messages.h"
#include "platform/user/api_paint.h"
#include "platform/user/api_windows.h"
#include "platform/user/controls/controls.h"
#include "platform/user/internal.h"
#include "platform/user/scroll_bars.h"
#include "platform/user/winuser_controls.h"
#include "platform/user/winuser_messages.h"
#include "platform/user/winuser_styles.h"

namespace platform::user {
namespace {

// Per-window state of the control: only the scroll model that painting, tracking and the SBM_*
// messages share.
struct ScrollBarState : ControlData {
  ScrollModel model;
};

bool Vertical(HWND hwnd) { return (StyleOf(hwnd) & SBS_VERT) != 0; }

// Lays the bar out over the client area, in screen coordinates when screen is true, because Track
// passes its point in screen coordinates.
ScrollGeometry GeometryOf(HWND hwnd, const ScrollModel& model, bool screen) {
  RECT client;
  GetClientRect(hwnd, &client);
  if (screen) {
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    client = Offset(client, origin.x, origin.y);
  }
  return LayoutScroll(client, Vertical(hwnd), model);
}

void Paint(HWND hwnd, const ScrollModel& model) {
  ControlPaint paint(hwnd);
  if (HDC dc = paint.dc) {
    ControlBrush(hwnd, dc, WM_CTLCOLORSCROLLBAR);
    // A copy is drawn, so a disabled window shows as disabled without changing the stored model.
    ScrollModel shown = model;
    shown.disabled = shown.disabled || !IsWindowEnabled(hwnd);
    PaintScroll(dc, GeometryOf(hwnd, shown, false), shown, ScrollPart::None);
  }
}

// Only child windows track, since requests go to the parent. The model and geometry are looked up
// again at each call, so they yield null or an empty layout once the window is destroyed during
// tracking.
void Track(HWND hwnd, POINT client) {
  WindowPtr w = Peek(hwnd);
  if (!w || !w->IsChild()) return;
  ScrollTrack track;
  track.capture = hwnd;
  track.notify = w->parent;
  track.message = Vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL;
  track.control = reinterpret_cast<LPARAM>(hwnd);
  track.model = [hwnd]() -> ScrollModel* {
    WindowPtr win = Peek(hwnd);
    return win && win->control ? &static_cast<ScrollBarState&>(*win->control).model : nullptr;
  };
  track.geometry = [hwnd]() {
    WindowPtr win = Peek(hwnd);
    if (!win || !win->control) return ScrollGeometry{};
    return GeometryOf(hwnd, static_cast<ScrollBarState&>(*win->control).model, true);
  };
  POINT screen = client;
  ClientToScreen(hwnd, &screen);
  TrackScroll(track, screen);
}

// Repaints synchronously only when the caller's redraw flag is non-zero.
void Redraw(HWND hwnd, BOOL redraw) {
  if (redraw) RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

}  // namespace

LRESULT ScrollBarProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  ScrollModel& model = StateOf<ScrollBarState>(hwnd).model;
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: Track(hwnd, PointOf(lparam)); return 0;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    // Reports the background as erased; WM_PAINT does all the drawing.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(hwnd, model); return 0;
    case SBM_SETPOS: {
      int old = model.pos;
      // The position is clamped into the model's range, and the previous position is returned.
      model.pos = model.Clamp(static_cast<int>(wparam));
      Redraw(hwnd, static_cast<BOOL>(lparam));
      return old;
    }
    case SBM_GETPOS: return model.pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
      // wparam is the minimum and lparam the maximum; both messages return the old position, but
      // only SBM_SETRANGEREDRAW repaints.
      int old = model.pos;
      SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, static_cast<int>(wparam), static_cast<int>(lparam), 0, 0, 0};
      model.Apply(info);
      Redraw(hwnd, message == SBM_SETRANGEREDRAW);
      return old;
    }
    case SBM_GETRANGE:
      if (wparam) *reinterpret_cast<int*>(wparam) = model.min;
      if (lparam) *reinterpret_cast<int*>(lparam) = model.max;
      return 0;
    case SBM_ENABLE_ARROWS:
      // Only ESB_DISABLE_BOTH disables the bar; any other value enables it.
      model.disabled = wparam == 3 /* ESB_DISABLE_BOTH */;
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    case SBM_SETSCROLLINFO: {
      // Without a SCROLLINFO nothing changes and the current position is returned; otherwise the
      // position that Apply produces is returned.
      if (!lparam) return model.pos;
      int pos = model.Apply(*reinterpret_cast<const SCROLLINFO*>(lparam));
      Redraw(hwnd, static_cast<BOOL>(wparam));
      return pos;
    }
    // Fills the caller's SCROLLINFO from the model; a null pointer fails.
    case SBM_GETSCROLLINFO:
      if (!lparam) return FALSE;
      model.Describe(reinterpret_cast<SCROLLINFO*>(lparam));
      return TRUE;
    default: return DefWindowProcA(hwnd, message, wparam, lparam);
  }
}

}  // namespace platform::user
