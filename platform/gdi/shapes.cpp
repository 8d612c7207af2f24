// Lines, rectangles, ellipses, polygons and pixels; maps to span fills over the DC's
// target. Lines leave out their end point, and shapes their right and bottom edges.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/raster.h"

using namespace platform::gdi;

namespace {

// On and off lengths of the styled cosmetic pens.
const std::vector<int>& DashPattern(UINT style) {
  // Lengths are in pixels, alternating on and off and starting with on; the empty pattern means
  // DrawLine never dashes.
  static const std::vector<int> kSolid{};
  static const std::vector<int> kDash{18, 6};
  static const std::vector<int> kDot{3, 3};
  static const std::vector<int> kDashDot{9, 6, 3, 6};
  static const std::vector<int> kDashDotDot{9, 3, 3, 3, 3, 3};
  // Any style not listed below draws solid.
  switch (style & PS_STYLE_MASK) {
    case PS_DASH: return kDash;
    case PS_DOT: return kDot;
    case PS_DASHDOT: return kDashDot;
    case PS_DASHDOTDOT: return kDashDotDot;
    default: return kSolid;
  }
}

// The pen's lopnWidth.x, at least 1; with no pen selected the width is 1.
int PenWidth(const DeviceContext& dc) { return dc.m_state.pen ? std::max<int>(1, dc.m_state.pen->m_log.lopnWidth.x) : 1; }

// Draws the line from a to b (target coordinates) without b.
void DrawLine(DeviceContext& dc, POINT a, POINT b) {
  // A pen whose Paint is none, such as the null pen, draws nothing.
  Paint pen = PenPaint(dc);
  if (pen.none) return;
  const int width = PenWidth(dc);
  // Only one-pixel pens are dashed; wider pens always draw solid.
  const auto& dashes = width == 1 ? DashPattern(dc.m_state.pen->m_log.lopnStyle) : DashPattern(PS_SOLID);
  // In OPAQUE mode the gaps between dashes take the background colour; otherwise they get a
  // default-constructed Paint.
  Paint gap = dc.m_state.bk_mode == OPAQUE ? SolidPaint(dc, dc.m_state.bk_color) : Paint{};
  const int rop2 = dc.m_state.rop2;
  int dx = std::abs(b.x - a.x);
  int dy = -std::abs(b.y - a.y);
  int sx = a.x < b.x ? 1 : -1;
  int sy = a.y < b.y ? 1 : -1;
  // This is integer Bresenham. For a=(0,0) and b=(3,1): dx=3, dy=-1, err=2, and the loop plots
  // (0,0), (1,0) and (2,1), then stops at (3,1).
  int err = dx + dy;
  int x = a.x;
  int y = a.y;
  std::size_t dash = 0;
  int dash_left = dashes.empty() ? 0 : dashes[0];
  // The loop stops on reaching b, so b is never plotted and a line from a point to itself draws
  // nothing.
  while (x != b.x || y != b.y) {
    bool on = dashes.empty() || dash % 2 == 0;
    const Paint& paint = on ? pen : gap;
    if (width == 1) {
      PlotTarget(dc, x, y, paint, rop2);
    } else {
      int half = width / 2;
      // A wide pen stamps a width-by-width square at each step. For width 4, half is 2 and the
      // square covers x-2 to x+1.
      FillTargetRect(dc, RECT{x - half, y - half, x - half + width, y - half + width}, paint, rop2);
    }
    // dash_left counts the pixels left in the current segment, then the pattern wraps. Each call
    // starts the pattern afresh, so every Polyline segment restarts it.
    if (!dashes.empty() && --dash_left == 0) {
      dash = (dash + 1) % dashes.size();
      dash_left = dashes[dash];
    }
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

// Spans [left, right) of the ellipse inscribed in box for row y, or false.
bool EllipseSpan(const RECT& box, int y, int* left, int* right) {
  double w = box.right - box.left;
  double h = box.bottom - box.top;
  if (w <= 0 || h <= 0) return false;
  // The row is sampled at its centre y+0.5 and scaled so the box edges fall at -1 and 1. For the
  // box (0,0,10,10) at row 0, dy is -0.9, half is about 2.18 and the span is [3, 7).
  double dy = (y + 0.5 - (box.top + box.bottom) / 2.0) / (h / 2.0);
  if (dy <= -1.0 || dy >= 1.0) return false;
  double half = (w / 2.0) * std::sqrt(1.0 - dy * dy);
  double centre = (box.left + box.right) / 2.0;
  *left = static_cast<int>(std::lround(centre - half));
  *right = static_cast<int>(std::lround(centre + half));
  // Rounding can leave an empty span on the thinnest rows, which counts as no span.
  return *left < *right;
}

void FillPolygon(DeviceContext& dc, const std::vector<POINT>& pts, const Paint& paint) {
  // Fewer than three points enclose no area.
  if (paint.none || pts.size() < 3) return;
  LONG top = pts[0].y, bottom = pts[0].y;
  for (const POINT& p : pts) {
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  // Every row from the topmost vertex up to, but not including, the bottommost is sampled at its
  // centre.
  for (LONG y = top; y < bottom; ++y) {
    double cy = y + 0.5;
    std::vector<std::pair<double, int>> crossings;
    for (std::size_t i = 0; i < pts.size(); ++i) {
      POINT a = pts[i];
      POINT b = pts[(i + 1) % pts.size()];
      // Horizontal edges never cross a row centre.
      if (a.y == b.y) continue;
      bool down = a.y < b.y;
      if (!down) std::swap(a, b);
      // Each edge covers [top, bottom), so a vertex shared by two edges is counted once.
      if (cy < a.y || cy >= b.y) continue;
      double x = a.x + (cy - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y);
      // Downward edges add 1 and upward edges subtract 1, which the WINDING rule sums.
      crossings.emplace_back(x, down ? 1 : -1);
    }
    std::sort(crossings.begin(), crossings.end());
    int winding = 0;
    for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
      winding += crossings[i].second;
      // ALTERNATE fills between even-indexed crossings and the next one; WINDING fills wherever
      // the running sum is nonzero.
      bool inside = dc.m_state.poly_fill_mode == WINDING ? winding != 0 : i % 2 == 0;
      if (!inside) continue;
      // The span starts at the first pixel whose centre lies at or right of the crossing: a
      // crossing at 2.5 gives 2, and one at 2.6 gives 3.
      int x0 = static_cast<int>(std::ceil(crossings[i].first - 0.5));
      int x1 = static_cast<int>(std::ceil(crossings[i + 1].first - 0.5));
      FillTargetSpan(dc, y, x0, x1, paint, dc.m_state.rop2);
    }
  }
}

// What a closed shape draws with: its box in target coordinates, the pen for the outline
// and the brush for the inside.
struct ShapeTools {
  RECT box;
  Paint pen;
  Paint brush;
  int rop2;
};

// The logical box is mapped to target coordinates first. The brush is the DC's selected one.
ShapeTools PrepareShape(DeviceContext& dc, int left, int top, int right, int bottom) {
  RECT t = dc.ToTarget(RECT{left, top, right, bottom});
  return ShapeTools{NormalizedRect(t.left, t.top, t.right, t.bottom), PenPaint(dc), BrushPaint(dc, dc.m_state.brush.get()),
                    dc.m_state.rop2};
}

// FALSE for an unknown handle; otherwise the callback runs and the result is always TRUE.
template <class F>
BOOL WithDc(HDC hdc, F&& f) {
  auto dc = LookupDc(hdc);
  if (!dc) return FALSE;
  f(*dc);
  return TRUE;
}

}  // namespace

BOOL LineTo(HDC hdc, int x, int y) {
  return WithDc(hdc, [&](DeviceContext& dc) {
    // The current position is kept in logical coordinates and mapped at each call. Storing (x, y)
    // afterwards lets the next LineTo continue from here.
    POINT from = dc.ToTarget(dc.m_state.position.x, dc.m_state.position.y);
    DrawLine(dc, from, dc.ToTarget(x, y));
    dc.m_state.position = POINT{x, y};
  });
}

BOOL Polyline(HDC hdc, const POINT* points, int count) {
  // The comma operator sets the error and then yields FALSE.
  if (!points || count < 2) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
  return WithDc(hdc, [&](DeviceContext& dc) {
    // Each segment omits its end point, which the next segment plots as its start, so only the
    // polyline's last point is missing.
    for (int i = 0; i + 1 < count; ++i) DrawLine(dc, dc.ToTarget(points[i].x, points[i].y), dc.ToTarget(points[i + 1].x, points[i + 1].y));
  });
}

BOOL Polygon(HDC hdc, const POINT* points, int count) {
  // A count of 2 passes this check. FillPolygon then fills nothing, and only the two outline edges
  // are drawn.
  if (!points || count < 2) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
  return WithDc(hdc, [&](DeviceContext& dc) {
    std::vector<POINT> pts;
    for (int i = 0; i < count; ++i) pts.push_back(dc.ToTarget(points[i].x, points[i].y));
    // The fill goes first so that the outline drawn afterwards covers the edge pixels.
    FillPolygon(dc, pts, BrushPaint(dc, dc.m_state.brush.get()));
    // The modulo adds the closing edge from the last point back to the first.
    for (std::size_t i = 0; i < pts.size(); ++i) DrawLine(dc, pts[i], pts[(i + 1) % pts.size()]);
  });
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  return WithDc(hdc, [&](DeviceContext& dc) {
    auto [r, pen, brush, rop2] = PrepareShape(dc, left, top, right, bottom);
    // For example, the box (0,0,10,10) fills RECT{0,0,9,9}.
    if (pen.none) {
      // Without a pen the filled area is one pixel smaller, as on the platform.
      FillTargetRect(dc, RECT{r.left, r.top, r.right - 1, r.bottom - 1}, brush, rop2);
      return;
    }
    int w = PenWidth(dc);
    // The inside is inset by the pen width, then four bands are drawn: top, bottom, and left and
    // right between them. The min and max keep the bands from overlapping when the box is thinner
    // than two pen widths.
    FillTargetRect(dc, RECT{r.left + w, r.top + w, r.right - w, r.bottom - w}, brush, rop2);
    FillTargetRect(dc, RECT{r.left, r.top, r.right, std::min(r.top + w, r.bottom)}, pen, rop2);
    FillTargetRect(dc, RECT{r.left, std::max(r.bottom - w, r.top + w), r.right, r.bottom}, pen, rop2);
    FillTargetRect(dc, RECT{r.left, r.top + w, std::min(r.left + w, r.right), r.bottom - w}, pen, rop2);
    FillTargetRect(dc, RECT{std::max(r.right - w, r.left + w), r.top + w, r.right, r.bottom - w}, pen, rop2);
  });
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  return WithDc(hdc, [&](DeviceContext& dc) {
    auto [outer, pen, brush, rop2] = PrepareShape(dc, left, top, right, bottom);
    // With no pen the whole ellipse is brush.
    int w = pen.none ? 0 : PenWidth(dc);
    RECT inner{outer.left + w, outer.top + w, outer.right - w, outer.bottom - w};
    for (int y = outer.top; y < outer.bottom; ++y) {
      int ol, or_, il, ir;
      if (!EllipseSpan(outer, y, &ol, &or_)) continue;
      if (w == 0) {
        FillTargetSpan(dc, y, ol, or_, brush, rop2);
      } else if (EllipseSpan(inner, y, &il, &ir)) {
        FillTargetSpan(dc, y, il, ir, brush, rop2);
        FillTargetSpan(dc, y, ol, il, pen, rop2);
        FillTargetSpan(dc, y, ir, or_, pen, rop2);
      } else {
        FillTargetSpan(dc, y, ol, or_, pen, rop2);
      }
    }
  });
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  auto dc = LookupDc(hdc);
  // Returns CLR_INVALID for an unknown DC, a target without pixels, or a point outside the clip.
  if (!dc || !dc->Target().Valid()) return CLR_INVALID;
  POINT p = dc->ToTarget(x, y);
  if (!dc->Clip().Contains(p.x, p.y)) return CLR_INVALID;
  PixelBuffer target = dc->Target();
  std::uint32_t native = NativeColor(*dc, color);
  target.Write(p.x, p.y, native);
  // Returns the colour actually stored once converted to the target's format, which may differ
  // from the one requested.
  return RgbToColor(target.format->ToRgb(native));
}

BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color) { return SetPixel(hdc, x, y, color) != CLR_INVALID; }

COLORREF GetPixel(HDC hdc, int x, int y) {
  auto dc = LookupDc(hdc);
  if (!dc || !dc->Target().Valid()) return CLR_INVALID;
  POINT p = dc->ToTarget(x, y);
  if (!dc->Clip().Contains(p.x, p.y)) return CLR_INVALID;
  PixelBuffer target = dc->Target();
  return RgbToColor(target.format->ToRgb(target.Read(p.x, p.y)));
}

COLORREF GetNearestColor(HDC hdc, COLORREF color) {
  auto dc = LookupDc(hdc);
  if (!dc || !dc->Target().Valid()) return CLR_INVALID;
  const PixelFormat& format = *dc->Target().format;
  // The colour is round-tripped through the target format, giving what a pixel of that colour
  // would actually hold.
  return RgbToColor(format.ToRgb(format.FromRgb(ColorToRgb(color))));
}
