// Scroll bars: the model, layout, drawing and mouse tracking shared by the standard scroll
// bars of windows (WS_HSCROLL / WS_VSCROLL, in the non-client area) and the scroll bar
// control.
#pragma once

#include <functional>

#include "platform/user/frame_layout.h"
#include "platform/user/window.h"
#include "platform/user/winuser_types.h"

namespace platform::user {

struct ScrollModel {
  int min = 0;
  int max = 100;
  UINT page = 0;
  int pos = 0;
  int track_pos = 0;
  bool disabled = false;

  // The largest position: max less the page (less one) when a page is set.
  int Limit() const;
  int Clamp(int value) const;
  // Applies the fields of info that its mask names; returns the new position.
  int Apply(const SCROLLINFO& info);
  void Describe(SCROLLINFO* info) const;
};

enum class ScrollPart { None, LineUp, LineDown, PageUp, PageDown, Thumb };

struct ScrollGeometry {
  RECT bar{};
  RECT up{};
  RECT down{};
  RECT thumb{};  // empty when the bar has no room or no range
  bool vertical = true;
};

ScrollGeometry LayoutScroll(const RECT& bar, bool vertical, const ScrollModel& model);
ScrollPart HitScroll(const ScrollGeometry& geometry, POINT p);
void PaintScroll(HDC dc, const ScrollGeometry& geometry, const ScrollModel& model, ScrollPart pressed);

// Follows the mouse from a button press on a scroll bar until the button is released,
// sending the owner WM_HSCROLL / WM_VSCROLL requests (SB_LINEUP ... SB_THUMBTRACK,
// SB_THUMBPOSITION, SB_ENDSCROLL) and repeating line and page requests while the button
// stays down over the part. The model and geometry (screen coordinates) are read again
// after every request, as the owner changes them. Runs a loop of its own that keeps
// dispatching the thread's other messages; a WM_QUIT ends it and is posted again.
struct ScrollTrack {
  HWND capture = nullptr;  // the window that holds the mouse meanwhile
  HWND notify = nullptr;   // gets the scroll requests
  UINT message = 0;        // WM_HSCROLL or WM_VSCROLL
  LPARAM control = 0;      // the scroll bar control's handle, 0 for a window's bar
  std::function<ScrollModel*()> model;
  std::function<ScrollGeometry()> geometry;
};
void TrackScroll(const ScrollTrack& track, POINT start_screen);

// The standard scroll bars of a window.
struct WindowScrollBars : ControlData {
  ScrollModel horz;
  ScrollModel vert;
};
WindowScrollBars& ScrollBarsOf(Window& w);
void PaintScrollBars(HDC window_dc, const WindowPtr& w, const FrameLayout& frame);
// DefWindowProc's WM_NCLBUTTONDOWN on HTHSCROLL / HTVSCROLL.
void TrackWindowScrollBar(const WindowPtr& w, LRESULT hit, POINT screen);

}  // namespace platform::user
