// The non-client area our window system draws itself: borders and edges, the caption of
// top-level windows with its title and close box, and the places of the standard scroll
// bars. Drawn through the drawing layer on the window DC.
#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/gdi/user_draw.h"
#include "platform/user/api_input.h"
#include "platform/user/api_paint.h"
#include "platform/user/frame_layout.h"
#include "platform/user/input_state.h"
#include "platform/user/internal.h"
#include "platform/user/metrics.h"
#include "platform/user/scroll_bars.h"
#include "platform/user/window_system.h"
#include "platform/user/winuser_messages.h"
#include "platform/user/winuser_styles.h"

namespace platform::user {
namespace {

// The caption bar, left to right: the title after kTitleIndent, kTitleGap before the
// minimise box, the close box; each box kButtonGap from the next and from the edge.
constexpr int kTitleIndent = 4;
constexpr int kTitleGap = 2;
constexpr int kButtonGap = 2;
// The bar is kCaptionHeight - 1 tall, so a box this size starting kButtonGap below its top ends
// kButtonGap above its bottom, from T + 2 to T + kCaptionHeight - 3.
constexpr int kButtonSize = kCaptionHeight - 5;

// Made on the first call and kept for the process; measuring and painting share it, so the width
// asked for matches the title drawn.
HFONT CaptionFont() {
  static HFONT font = CreateFontA(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "MS Shell Dlg");
  return font;
}

// The edge drawn inside the border; with both flags set the two widths add up.
int CaptionEdge(DWORD ex_style) {
  int edge = 0;
  if (ex_style & WS_EX_CLIENTEDGE) edge += kClientEdgeWidth;
  if (ex_style & WS_EX_STATICEDGE) edge += kStaticEdgeWidth;
  return edge;
}

}  // namespace

FrameLayout LayoutFrame(const Window& w) {
  FrameLayout f;
  LONG width = w.rect.right - w.rect.left;
  LONG height = w.rect.bottom - w.rect.top;
  f.outer = RECT{0, 0, width, height};
  // Scroll styles are left out of the insets because the bars are placed from the client rectangle
  // below; edges then grows the inset rectangle back out by the edge width, so an inset of 5 and
  // an edge of 2 give edges.left 3.
  RECT insets = FrameInsets(w.style & ~static_cast<DWORD>(WS_VSCROLL | WS_HSCROLL), w.ex_style, IsTopLevel(w));
  RECT inside{insets.left, insets.top, width - insets.right, height - insets.bottom};
  int edge = CaptionEdge(w.ex_style);
  f.edges = RECT{inside.left - edge, inside.top - edge, inside.right + edge, inside.bottom + edge};
  // Only top-level windows with both WS_CAPTION bits get a caption; it ends one row above
  // edges.top, the row PaintCaption fills as a separator.
  if ((w.style & WS_CAPTION) == WS_CAPTION && IsTopLevel(w)) {
    f.caption = RECT{f.edges.left, f.edges.top - kCaptionHeight, f.edges.right, f.edges.top - 1};
    if (w.style & WS_SYSMENU) {
      // Boxes go right to left, each kButtonGap from the caption's end or from the next box.
      f.close = RECT{f.caption.right - kButtonSize - kButtonGap, f.caption.top + kButtonGap, f.caption.right - kButtonGap,
                     f.caption.top + kButtonGap + kButtonSize};
      if (w.style & WS_MINIMIZEBOX)
        f.minimize = RECT{f.close.left - kButtonSize - kButtonGap, f.close.top, f.close.left - kButtonGap, f.close.bottom};
    }
  }
  f.client = RECT{w.client.left, w.client.top, w.client.right, w.client.bottom};
  // The horizontal bar spans only the client width, so where both bars exist the corner square
  // belongs to neither.
  if (w.style & WS_VSCROLL) f.vscroll = RECT{f.client.right, f.client.top, f.client.right + kScrollBarSize, f.client.bottom};
  if (w.style & WS_HSCROLL) f.hscroll = RECT{f.client.left, f.client.bottom, f.client.right, f.client.bottom + kScrollBarSize};
  return f;
}

// Boxes are tested before the caption because they lie inside it; any other point within the
// window, the separator row and the edges included, counts as border.
LRESULT FrameHitTest(const WindowPtr& w, POINT screen) {
  POINT origin = WindowOrigin(*w);
  POINT p{screen.x - origin.x, screen.y - origin.y};
  FrameLayout f = LayoutFrame(*w);
  if (!Contains(f.outer, p)) return HTNOWHERE;
  if (Contains(f.client, p)) return HTCLIENT;
  if (Contains(f.vscroll, p)) return HTVSCROLL;
  if (Contains(f.hscroll, p)) return HTHSCROLL;
  if (Contains(f.close, p)) return HTCLOSE;
  if (Contains(f.minimize, p)) return HTMINBUTTON;
  if (Contains(f.caption, p)) return HTCAPTION;
  return HTBORDER;
}

int CaptionFitClientWidth(HWND hwnd) {
  WindowPtr w = Peek(hwnd);
  if (!w) return 0;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, CaptionFont());
  RECT text{0, 0, 0, 0};
  if (!w->text.empty()) DrawTextA(dc, w->text.c_str(), -1, &text, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
  SelectObject(dc, old);
  DeleteDC(dc);
  int bar = kTitleIndent + (text.right - text.left) + kTitleGap;
  if (w->style & WS_SYSMENU) bar += (kButtonSize + kButtonGap) * ((w->style & WS_MINIMIZEBOX) ? 2 : 1);
  // The caption spans the window less its border; the client area less its edges too.
  RECT insets = FrameInsets(w->style & ~static_cast<DWORD>(WS_VSCROLL | WS_HSCROLL), w->ex_style, true);
  int edge = CaptionEdge(w->ex_style);
  // The bar is capped at what a screen-wide window's caption would give, then both edges come off:
  // with no edges and a 60-pixel title without WS_SYSMENU, 4 + 60 + 2 gives 66.
  int client = std::min(bar, static_cast<int>(GetSystemMetrics(SM_CXSCREEN)) - (insets.left + insets.right - 2 * edge)) - 2 * edge;
  return std::max(client, 0);
}

namespace {

void PaintCaption(HDC dc, const Window& w, const FrameLayout& f) {
  // False while another program has the keys, so the program's active window then shows inactive
  // colours.
  bool active = DrawnActive(w.hwnd);
  RECT bar = f.caption;
  FillRect(dc, &bar, GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
  RECT line{bar.left, bar.bottom, bar.right, bar.bottom + 1};
  FillRect(dc, &line, GetSysColorBrush(COLOR_BTNFACE));
  HGDIOBJ old_font = SelectObject(dc, CaptionFont());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
  // The title stops kTitleGap before the leftmost box present, else at the bar's end; longer
  // titles end in an ellipsis.
  LONG text_end = f.minimize.right ? f.minimize.left : f.close.right ? f.close.left : bar.right;
  RECT text{bar.left + kTitleIndent, bar.top, text_end - kTitleGap, bar.bottom};
  DrawTextA(dc, w.text.c_str(), static_cast<int>(w.text.size()), &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  SelectObject(dc, old_font);
  if (RectEmpty(f.close)) return;
  RECT box = f.close;
  DrawFrameControl(dc, &box, DFC_BUTTON, DFCS_BUTTONPUSH);
  HPEN pen = CreatePen(PS_SOLID, 2, GetSysColor(COLOR_BTNTEXT));
  HGDIOBJ old_pen = SelectObject(dc, pen);
  int inset = 4;
  // Two diagonals, 4 pixels in from the box, with a two-pixel pen; the second is shifted one pixel
  // left so the strokes mirror each other.
  MoveToEx(dc, box.left + inset, box.top + inset, nullptr);
  LineTo(dc, box.right - inset, box.bottom - inset);
  MoveToEx(dc, box.right - inset - 1, box.top + inset, nullptr);
  LineTo(dc, box.left + inset - 1, box.bottom - inset);
  SelectObject(dc, old_pen);
  DeleteObject(pen);
  if (RectEmpty(f.minimize)) return;
  box = f.minimize;
  DrawFrameControl(dc, &box, DFC_BUTTON, DFCS_BUTTONPUSH);
  // The minimise mark is a two-pixel bar along the bottom, inside the same inset.
  RECT bar_mark{box.left + inset, box.bottom - inset - 2, box.right - inset, box.bottom - inset};
  FillRect(dc, &bar_mark, GetSysColorBrush(COLOR_BTNTEXT));
}

void PaintBorders(HDC dc, const Window& w, const FrameLayout& f) {
  RECT outer = f.outer;
  // BF_ADJUST moves ring inside the raised edge, and the rows left before the edges rectangle are
  // framed one at a time in the face colour: ring.left at 2 and edges.left at 4 give two rings.
  // Only the left side is compared.
  if ((w.style & (WS_THICKFRAME | WS_DLGFRAME)) || (w.ex_style & WS_EX_DLGMODALFRAME)) {
    RECT ring = outer;
    DrawEdge(dc, &ring, EDGE_RAISED, BF_RECT | BF_ADJUST);
    while (ring.left < f.edges.left && !RectEmpty(ring)) {
      FrameRect(dc, &ring, GetSysColorBrush(COLOR_BTNFACE));
      ring = RECT{ring.left + 1, ring.top + 1, ring.right - 1, ring.bottom - 1};
    }
  } else if (w.style & WS_BORDER) {
    FrameRect(dc, &outer, GetSysColorBrush(COLOR_WINDOWFRAME));
  }
  RECT edges = f.edges;
  if (w.ex_style & WS_EX_CLIENTEDGE) {
    DrawEdge(dc, &edges, EDGE_SUNKEN, BF_RECT);
  } else if (w.ex_style & WS_EX_STATICEDGE) {
    DrawEdge(dc, &edges, BDR_SUNKENOUTER, BF_RECT);
  }
}

}  // namespace

void PaintFrame(const WindowPtr& w) {
  FrameLayout f = LayoutFrame(*w);
  // A window whose client rectangle fills it has no non-client area, and no window DC is taken.
  bool has_frame = f.client.left > 0 || f.client.top > 0 || f.client.right < f.outer.right || f.client.bottom < f.outer.bottom;
  if (!has_frame) return;
  HDC dc = GetWindowDC(w->hwnd);
  if (!dc) return;
  PaintBorders(dc, *w, f);
  if (!RectEmpty(f.caption)) PaintCaption(dc, *w, f);
  PaintScrollBars(dc, w, f);
  ReleaseDC(w->hwnd, dc);
}

}  // namespace platform::user
