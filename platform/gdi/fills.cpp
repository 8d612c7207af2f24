// Rectangle fills and frames, inversion, the focus rectangle, gradients and region fills;
// maps to span fills over the DC's target.
#include <algorithm>

#include "platform/gdi/blit.h"
#include "platform/gdi/raster.h"
#include "platform/gdi/user_draw.h"

using namespace platform::gdi;

namespace {

// FillRect and friends also take a system colour index plus one in place of a brush.
std::shared_ptr<BrushObject> ResolveBrush(HBRUSH handle) {
  // Values 1 to 31 count as a colour index plus one, so 6 becomes the system brush for index 5.
  // Anything else is looked up as a handle, and an unknown or non-brush handle yields null with
  // ERROR_INVALID_HANDLE.
  auto value = reinterpret_cast<std::uintptr_t>(handle);
  if (value >= 1 && value <= 31) handle = GetSysColorBrush(static_cast<int>(value - 1));
  return LookupAs<BrushObject>(handle);
}

RECT TargetRect(const DeviceContext& dc, const RECT& logical) {
  RECT t = dc.ToTarget(logical);
  return RECT{t.left, t.top, t.right, t.bottom};
}

// Rect is in target coordinates, and only the parts ForEachClipped yields are touched. Plain mode
// complements every bit. Checkered mode XORs with the format's white, but only on pixels whose x +
// y, counted from the device origin, is even, so device (2,3) is skipped. Either mode undoes
// itself when repeated.
void InvertPixels(DeviceContext& dc, const RECT& rect, bool checkered) {
  PixelBuffer target = dc.Target();
  if (!target.Valid()) return;
  std::uint32_t white = target.format->FromRgb(0xFFFFFFu);
  // ~v also sets bits above the pixel width, so each result is masked to bpp bits.
  std::uint32_t mask = ValueMask(target.format->bpp);
  POINT origin = dc.DeviceToTarget();
  ForEachClipped(dc, rect, [&](const RECT& part) {
    for (int y = part.top; y < part.bottom; ++y) {
      for (int x = part.left; x < part.right; ++x) {
        if (checkered && ((x - origin.x + y - origin.y) & 1)) continue;
        std::uint32_t v = target.Read(x, y);
        target.Write(x, y, (checkered ? v ^ white : ~v) & mask);
      }
    }
  });
}

// Draws one solid band per pixel along the axis, from the vertex with the smaller coordinate to
// the other. Channels blend in 16 bits and keep the high byte: Red 0 to 0xFF00 over 4 bands gives
// band 2 the value 0x7F80, drawn as 0x7F. The last band stops one step short of the far colour.
void GradientRect(DeviceContext& dc, const TRIVERTEX& a, const TRIVERTEX& b, bool vertical) {
  RECT r = NormalizedRect(a.x, a.y, b.x, b.y);
  const TRIVERTEX& first = vertical ? (a.y <= b.y ? a : b) : (a.x <= b.x ? a : b);
  const TRIVERTEX& last = &first == &a ? b : a;
  int extent = vertical ? r.bottom - r.top : r.right - r.left;
  for (int i = 0; i < extent; ++i) {
    auto mix = [&](COLOR16 c1, COLOR16 c2) {
      long value = c1 + (static_cast<long>(c2) - c1) * i / extent;
      return static_cast<BYTE>(value >> 8);
    };
    COLORREF color = RGB(mix(first.Red, last.Red), mix(first.Green, last.Green), mix(first.Blue, last.Blue));
    RECT band = vertical ? RECT{r.left, r.top + i, r.right, r.top + i + 1} : RECT{r.left + i, r.top, r.left + i + 1, r.bottom};
    FillTargetRect(dc, TargetRect(dc, band), SolidPaint(dc, color), R2_COPYPEN);
  }
}

}  // namespace

// Paints with R2_COPYPEN whatever the DC's ROP2 is. A null rect, an unknown DC or an unresolved
// brush returns FALSE.
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  auto dc = LookupDc(hdc);
  auto object = ResolveBrush(brush);
  if (!dc || !object || !rect) return FALSE;
  FillTargetRect(*dc, TargetRect(*dc, *rect), BrushPaint(*dc, object.get()), R2_COPYPEN);
  return TRUE;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  auto dc = LookupDc(hdc);
  auto object = ResolveBrush(brush);
  if (!dc || !object || !rect) return FALSE;
  RECT r = TargetRect(*dc, *rect);
  if (r.right <= r.left || r.bottom <= r.top) return TRUE;
  Paint paint = BrushPaint(*dc, object.get());
  FillTargetRect(*dc, RECT{r.left, r.top, r.right, r.top + 1}, paint, R2_COPYPEN);
  FillTargetRect(*dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, paint, R2_COPYPEN);
  // The side strips skip the top and bottom rows so corners are not painted twice. A 1-pixel-wide
  // rect puts both side strips on one column, which is harmless with copy.
  FillTargetRect(*dc, RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, paint, R2_COPYPEN);
  FillTargetRect(*dc, RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, paint, R2_COPYPEN);
  return TRUE;
}

BOOL InvertRect(HDC hdc, const RECT* rect) {
  auto dc = LookupDc(hdc);
  if (!dc || !rect) return FALSE;
  InvertPixels(*dc, TargetRect(*dc, *rect), false);
  return TRUE;
}

// A dotted frame drawn by inverting every other pixel, so drawing it twice removes it.
BOOL DrawFocusRect(HDC hdc, const RECT* rect) {
  auto dc = LookupDc(hdc);
  if (!dc || !rect) return FALSE;
  RECT r = TargetRect(*dc, *rect);
  if (r.right <= r.left || r.bottom <= r.top) return TRUE;
  InvertPixels(*dc, RECT{r.left, r.top, r.right, r.top + 1}, true);
  // Inverting a pixel twice cancels it, so the bottom strip is drawn only when it is a different
  // row from the top (not for a 1-row rect); the right strip follows the same rule.
  if (r.bottom - r.top > 1) InvertPixels(*dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, true);
  InvertPixels(*dc, RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, true);
  if (r.right - r.left > 1) InvertPixels(*dc, RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, true);
  return TRUE;
}

BOOL GradientFill(HDC hdc, TRIVERTEX* vertices, ULONG vertex_count, void* mesh, ULONG mesh_count, ULONG mode) {
  auto dc = LookupDc(hdc);
  if (!dc) return FALSE;
  if (!vertices || !mesh || (mode != GRADIENT_FILL_RECT_H && mode != GRADIENT_FILL_RECT_V)) {
    return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
  }
  const auto* rects = static_cast<const GRADIENT_RECT*>(mesh);
  // All indices are checked before any drawing, so a bad entry leaves the target untouched.
  for (ULONG i = 0; i < mesh_count; ++i) {
    if (rects[i].UpperLeft >= vertex_count || rects[i].LowerRight >= vertex_count) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
  }
  for (ULONG i = 0; i < mesh_count; ++i) {
    GradientRect(*dc, vertices[rects[i].UpperLeft], vertices[rects[i].LowerRight], mode == GRADIENT_FILL_RECT_V);
  }
  return TRUE;
}

BOOL FillRgn(HDC hdc, HRGN region, HBRUSH brush) {
  auto dc = LookupDc(hdc);
  auto object = ResolveBrush(brush);
  auto rgn = LookupAs<RegionObject>(region);
  if (!dc || !object || !rgn) return FALSE;
  Paint paint = BrushPaint(*dc, object.get());
  POINT origin = dc->ToTarget(0, 0);
  // Region rectangles are shifted by where logical (0,0) lands in the target, without scaling.
  for (RECT r : rgn->m_region.Rects()) {
    FillTargetRect(*dc, RECT{r.left + origin.x, r.top + origin.y, r.right + origin.x, r.bottom + origin.y}, paint, R2_COPYPEN);
  }
  return TRUE;
}

BOOL PaintRgn(HDC hdc, HRGN region) {
  auto dc = LookupDc(hdc);
  if (!dc) return FALSE;
  return FillRgn(hdc, region, dc->m_state.brush_handle);
}
