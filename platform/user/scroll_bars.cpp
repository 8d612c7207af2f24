/*
 * Models, lays out, paints and tracks scroll bars, both the standard bars kept per window and any
 * bar driven through a ScrollTrack. ScrollModel holds range, page and position and clamps the
 * position to Limit(). LayoutScroll turns a bar rectangle and a model into arrow and thumb
 * rectangles, which HitScroll and PaintScroll read. TrackScroll runs a loop under mouse capture:
 * arrows and page areas send a request at once and then repeat from a system timer, the thumb
 * sends SB_THUMBTRACK as it moves, and the end sends SB_THUMBPOSITION for the thumb, then
 * SB_ENDSCROLL. Model and geometry are fetched again through the track's callbacks after each
 * message, because handlers may change the bar or destroy the window.
 */
#include "platform/user/scroll_bars.h"

#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/gdi/user_draw.h"
#include "platform/user/api_input.h"
#include "platform/user/api_messages.h"
#include "platform/user/api_paint.h"
#include "platform/user/api_windows.h"
#include "platform/user/internal.h"
#include "platform/user/winuser_messages.h"
#include "platform/user/winuser_styles.h"

namespace platform::user {
namespace {

// If the track is shorter than this many pixels, no thumb is laid out.
constexpr int kMinimumThumb = 8;
// This timer id is set on the capturing window. Its WM_SYSTIMER messages drive auto-repeat.
constexpr UINT_PTR kRepeatTimer = 0x5C;
// The first repeat comes after 400 ms. Each later one re-arms the timer at 50 ms.
constexpr UINT kFirstRepeatMs = 400;
constexpr UINT kRepeatMs = 50;

struct Axis {
  int start;  // where the track starts
  int end;
};

int Along(POINT p, bool vertical) { return vertical ? p.y : p.x; }

Axis TrackOf(const ScrollGeometry& g) {
  return g.vertical ? Axis{g.up.bottom, g.down.top} : Axis{g.up.right, g.down.left};
}

WORD RequestOf(ScrollPart part) {
  switch (part) {
    case ScrollPart::LineUp: return SB_LINEUP;
    case ScrollPart::LineDown: return SB_LINEDOWN;
    case ScrollPart::PageUp: return SB_PAGEUP;
    case ScrollPart::PageDown: return SB_PAGEDOWN;
    // Thumb and None have no line or page request, so they map to SB_ENDSCROLL.
    default: return SB_ENDSCROLL;
  }
}

// The position a thumb whose leading edge is at `edge` stands for.
int PositionAt(const ScrollGeometry& g, const ScrollModel& m, int edge) {
  Axis track = TrackOf(g);
  int thumb = g.vertical ? g.thumb.bottom - g.thumb.top : g.thumb.right - g.thumb.left;
  int room = track.end - track.start - thumb;
  // With no room to slide or nothing to scroll, every thumb edge maps to min.
  if (room <= 0 || m.Limit() <= m.min) return m.min;
  long long offset = std::clamp(edge - track.start, 0, room);
  // The edge's offset in the free room is mapped linearly onto min..Limit, rounding to nearest.
  // For example, room 100, min 0, Limit 50, and an edge 31 px in give (31*50 + 50) / 100 = 16.
  return m.Clamp(m.min + static_cast<int>((offset * (m.Limit() - m.min) + room / 2) / room));
}

void Request(const ScrollTrack& t, WORD code, int pos) {
  // The position is cut to 16 bits in the high word of WPARAM, and t.control goes as LPARAM.
  SendMessageA(t.notify, t.message, MAKELONG(code, static_cast<WORD>(pos)), t.control);
}

// Paints the frame synchronously and leaves the children untouched.
void Repaint(HWND hwnd) { RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW | RDW_NOCHILDREN); }

}  // namespace

int ScrollModel::Limit() const {
  int limit = max;
  // This is the highest reachable position. For example, min 0, max 99, page 10 gives 90. The
  // result never drops below min.
  if (page > 0) limit = max - static_cast<int>(page) + 1;
  return std::max(limit, min);
}

int ScrollModel::Clamp(int value) const { return std::clamp(value, min, Limit()); }

int ScrollModel::Apply(const SCROLLINFO& info) {
  if (info.fMask & SIF_RANGE) {
    min = info.nMin;
    // A max below min is raised to min, so the range always holds at least one value.
    max = std::max(info.nMax, info.nMin);
  }
  // The page is capped at the span. For example, range 0..9 with page 50 stores a page of 10.
  if (info.fMask & SIF_PAGE) page = std::min<UINT>(info.nPage, static_cast<UINT>(max - min + 1));
  if (info.fMask & SIF_POS) pos = info.nPos;
  // The position is clamped even when only the range or page changed.
  pos = Clamp(pos);
  return pos;
}

void ScrollModel::Describe(SCROLLINFO* info) const {
  // Only fields named in fMask are written; the rest of info is left untouched.
  if (info->fMask & SIF_RANGE) {
    info->nMin = min;
    info->nMax = max;
  }
  if (info->fMask & SIF_PAGE) info->nPage = page;
  if (info->fMask & SIF_POS) info->nPos = pos;
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = track_pos;
}

ScrollGeometry LayoutScroll(const RECT& bar, bool vertical, const ScrollModel& m) {
  ScrollGeometry g;
  g.bar = bar;
  g.vertical = vertical;
  int length = vertical ? bar.bottom - bar.top : bar.right - bar.left;
  int thickness = vertical ? bar.right - bar.left : bar.bottom - bar.top;
  // Arrows are square with the bar's thickness but at most half its length. For example, a
  // vertical bar 17 wide and 20 long gets two 10 px arrows.
  int arrow = std::min(thickness, length / 2);
  if (vertical) {
    g.up = RECT{bar.left, bar.top, bar.right, bar.top + arrow};
    g.down = RECT{bar.left, bar.bottom - arrow, bar.right, bar.bottom};
  } else {
    g.up = RECT{bar.left, bar.top, bar.left + arrow, bar.bottom};
    g.down = RECT{bar.right - arrow, bar.top, bar.right, bar.bottom};
  }
  Axis track = TrackOf(g);
  int room = track.end - track.start;
  // The thumb stays empty when the bar is disabled, has nothing to scroll, or the track is under
  // kMinimumThumb. HitScroll and PaintScroll then treat the track as having no thumb.
  if (m.disabled || m.Limit() <= m.min || room < kMinimumThumb) return g;
  int span = m.max - m.min + 1;
  // The thumb length is room times page over span, or the bar thickness without a page. For
  // example, room 100, page 10, span 100 gives 10.
  int thumb = m.page ? static_cast<int>(static_cast<long long>(room) * m.page / span) : thickness;
  thumb = std::clamp(thumb, kMinimumThumb, room);
  // The leading edge moves over room minus thumb in proportion to the position. For example, room
  // 100, thumb 10, pos 45, min 0, Limit 90 puts it 45 px into the track.
  int at = track.start + static_cast<int>(static_cast<long long>(room - thumb) * (m.pos - m.min) / (m.Limit() - m.min));
  g.thumb = vertical ? RECT{bar.left, at, bar.right, at + thumb} : RECT{at, bar.top, at + thumb, bar.bottom};
  return g;
}

ScrollPart HitScroll(const ScrollGeometry& g, POINT p) {
  if (!Contains(g.bar, p)) return ScrollPart::None;
  if (Contains(g.up, p)) return ScrollPart::LineUp;
  if (Contains(g.down, p)) return ScrollPart::LineDown;
  // Arrows are tested before the thumb. Without a thumb, clicks on the track hit nothing, so there
  // is no paging.
  if (RectEmpty(g.thumb)) return ScrollPart::None;
  if (Contains(g.thumb, p)) return ScrollPart::Thumb;
  // A point before the thumb pages up; one after it pages down.
  bool before = g.vertical ? p.y < g.thumb.top : p.x < g.thumb.left;
  return before ? ScrollPart::PageUp : ScrollPart::PageDown;
}

void PaintScroll(HDC dc, const ScrollGeometry& g, const ScrollModel& m, ScrollPart pressed) {
  // The arrows are drawn inactive whenever the bar is disabled or has nothing to scroll.
  UINT inactive = (m.disabled || m.Limit() <= m.min) ? DFCS_INACTIVE : 0;
  RECT up = g.up;
  RECT down = g.down;
  UINT up_kind = g.vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT;
  UINT down_kind = g.vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT;
  DrawFrameControl(dc, &up, DFC_SCROLL, up_kind | inactive | (pressed == ScrollPart::LineUp ? DFCS_PUSHED : 0));
  DrawFrameControl(dc, &down, DFC_SCROLL, down_kind | inactive | (pressed == ScrollPart::LineDown ? DFCS_PUSHED : 0));
  RECT track = g.vertical ? RECT{g.bar.left, g.up.bottom, g.bar.right, g.down.top} : RECT{g.up.right, g.bar.top, g.down.left, g.bar.bottom};
  FillRect(dc, &track, GetSysColorBrush(COLOR_SCROLLBAR));
  if (RectEmpty(g.thumb)) return;
  // A pressed page area is shaded from the thumb to the arrow on that side.
  if (pressed == ScrollPart::PageUp || pressed == ScrollPart::PageDown) {
    RECT part = track;
    bool up = pressed == ScrollPart::PageUp;
    if (g.vertical && up) part.bottom = g.thumb.top;
    if (g.vertical && !up) part.top = g.thumb.bottom;
    if (!g.vertical && up) part.right = g.thumb.left;
    if (!g.vertical && !up) part.left = g.thumb.right;
    FillRect(dc, &part, GetSysColorBrush(COLOR_3DDKSHADOW));
  }
  RECT thumb = g.thumb;
  DrawFrameControl(dc, &thumb, DFC_BUTTON, DFCS_BUTTONPUSH);
}

void TrackScroll(const ScrollTrack& t, POINT start) {
  ScrollModel* model = t.model();
  if (!model) return;
  ScrollGeometry g = t.geometry();
  ScrollPart part = HitScroll(g, start);
  if (part == ScrollPart::None) return;
  // The distance from the thumb's leading edge to the press point is kept, so dragging moves the
  // edge by the same amount and the thumb does not jump under the cursor.
  int grab = Along(start, g.vertical) - (g.vertical ? g.thumb.top : g.thumb.left);
  SetCapture(t.capture);
  if (part != ScrollPart::Thumb) {
    Request(t, RequestOf(part), 0);
    // The timer has no callback, so it arrives as a WM_SYSTIMER message to the capturing window
    // and is caught in the loop below.
    SetSystemTimer(t.capture, kRepeatTimer, kFirstRepeatMs, nullptr);
  } else {
    // Thumb tracking starts from the current position.
    model->track_pos = model->pos;
  }
  bool over = true;
  MSG msg;
  for (;;) {
    Repaint(t.capture);
    // Tracking ends as soon as any other window takes the capture.
    if (GetCapture() != t.capture) break;
    BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (!got) {
      // WM_QUIT is posted again so the caller's own message loop still sees it.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (msg.hwnd == t.capture && msg.message == WM_LBUTTONUP) break;
    if (msg.hwnd == t.capture && msg.message == WM_MOUSEMOVE) {
      POINT p = PointOf(msg.lParam);
      ClientToScreen(t.capture, &p);
      g = t.geometry();
      if (!(model = t.model())) break;
      if (part == ScrollPart::Thumb) {
        model->track_pos = PositionAt(g, *model, Along(p, g.vertical) - grab);
        Request(t, SB_THUMBTRACK, model->track_pos);
      } else {
        // Records whether the cursor is still over the pressed part. Repeats pause while it is
        // away and resume when it returns.
        over = HitScroll(g, p) == part;
      }
      continue;
    }
    if (msg.hwnd == t.capture && msg.message == WM_SYSTIMER && msg.wParam == kRepeatTimer) {
      // Re-arms the timer at the faster repeat rate.
      SetSystemTimer(t.capture, kRepeatTimer, kRepeatMs, nullptr);
      g = t.geometry();
      if (!(model = t.model())) break;
      // A page request stops once the thumb reaches the cursor, as on the original.
      POINT cursor;
      GetCursorPos(&cursor);
      if (over && HitScroll(g, cursor) == part) Request(t, RequestOf(part), 0);
      continue;
    }
    // Other mouse messages for the capturing window are swallowed. Everything else is translated
    // and dispatched, so other windows keep running during tracking.
    if (msg.hwnd == t.capture && msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  KillSystemTimer(t.capture, kRepeatTimer);
  if (GetCapture() == t.capture) ReleaseCapture();
  // If the window was destroyed during the loop, no final notifications are sent.
  if (!IsWindow(t.capture)) return;
  // The final thumb position is the last tracked one, read from a freshly fetched model.
  if (part == ScrollPart::Thumb && (model = t.model())) Request(t, SB_THUMBPOSITION, model->track_pos);
  Request(t, SB_ENDSCROLL, 0);
  if (IsWindow(t.capture)) Repaint(t.capture);
}

WindowScrollBars& ScrollBarsOf(Window& w) {
  // The bars are created on first use and are stored behind w.scroll.
  if (!w.scroll) w.scroll = std::make_unique<WindowScrollBars>();
  return static_cast<WindowScrollBars&>(*w.scroll);
}

void PaintScrollBars(HDC dc, const WindowPtr& w, const FrameLayout& f) {
  WindowScrollBars& bars = ScrollBarsOf(*w);
  if (!RectEmpty(f.vscroll)) PaintScroll(dc, LayoutScroll(f.vscroll, true, bars.vert), bars.vert, ScrollPart::None);
  if (!RectEmpty(f.hscroll)) PaintScroll(dc, LayoutScroll(f.hscroll, false, bars.horz), bars.horz, ScrollPart::None);
  // When both bars show, the square where they meet is filled separately.
  if (!RectEmpty(f.vscroll) && !RectEmpty(f.hscroll)) {
    RECT corner{f.vscroll.left, f.hscroll.top, f.vscroll.right, f.hscroll.bottom};
    FillRect(dc, &corner, GetSysColorBrush(COLOR_BTNFACE));
  }
}

void TrackWindowScrollBar(const WindowPtr& w, LRESULT hit, POINT screen) {
  // Any hit other than HTVSCROLL is treated as the horizontal bar.
  bool vertical = hit == HTVSCROLL;
  HWND hwnd = w->hwnd;
  ScrollTrack track;
  track.capture = hwnd;
  track.notify = hwnd;
  track.message = vertical ? WM_VSCROLL : WM_HSCROLL;
  // Both callbacks capture the handle rather than the window. Each call looks the window up again
  // and yields null or an empty geometry once it is gone.
  track.model = [hwnd, vertical]() -> ScrollModel* {
    WindowPtr win = Peek(hwnd);
    if (!win) return nullptr;
    WindowScrollBars& bars = ScrollBarsOf(*win);
    return vertical ? &bars.vert : &bars.horz;
  };
  track.geometry = [hwnd, vertical]() {
    WindowPtr win = Peek(hwnd);
    if (!win) return ScrollGeometry{};
    FrameLayout f = LayoutFrame(*win);
    POINT origin = WindowOrigin(*win);
    WindowScrollBars& bars = ScrollBarsOf(*win);
    // The bar rectangle from LayoutFrame is shifted by WindowOrigin into the same coordinates as
    // the tracked cursor points.
    RECT bar = Offset(vertical ? f.vscroll : f.hscroll, origin.x, origin.y);
    return LayoutScroll(bar, vertical, vertical ? bars.vert : bars.horz);
  };
  TrackScroll(track, screen);
}

}  // namespace platform::user
