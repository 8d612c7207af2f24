/*
 * Builds Paint values from a colour, the DC's pen or a brush, and fills clipped pixels of the DC's
 * target with them. SolidPaint, BrushPaint and PenPaint convert colours to the target's native
 * values once, when the Paint is made. FillTargetRect then walks each clip rectangle row by row,
 * and FillRow combines each paint value with the destination through ApplyRop2. Hatch and pattern
 * brushes become a tile anchored at the brush origin in target coordinates, so neighbouring fills
 * line up.
 */
#include "platform/gdi/raster.h"

namespace platform::gdi {
namespace {

// Returns a remainder that is never negative, so points left of or above the origin still land
// inside the tile; Wrap(-1, 8) is 7. size must be positive.
int Wrap(int value, int size) {
  int m = value % size;
  return m < 0 ? m + size : m;
}

void FillRow(const PixelBuffer& target, int y, int x0, int x1, const Paint& paint, int rop2) {
  std::uint32_t mask = ValueMask(target.format->bpp);
  // A solid paint with R2_COPYPEN needs no destination reads, so the whole span is filled in one
  // call.
  if (!paint.Tiled() && rop2 == R2_COPYPEN) {
    target.FillRow(y, x0, x1 - x0, paint.solid);
    return;
  }
  for (int x = x0; x < x1; ++x) {
    std::uint32_t value = paint.solid;
    if (paint.Tiled()) {
      std::size_t i = paint.TileIndex(x, y);
      // A transparent hatch cell leaves the pixel untouched, whatever the raster operation.
      if (!paint.opaque[i]) continue;
      value = paint.tile[i];
    }
    // ApplyRop2 works on whole words, so inverted values carry high bits; on a 4-bit target, ~p
    // sets bits above the fourth. The mask cuts the result back to the depth.
    if (rop2 != R2_COPYPEN) value = ApplyRop2(rop2, value, target.Read(x, y)) & mask;
    target.Write(x, y, value);
  }
}

}  // namespace

std::size_t Paint::TileIndex(int x, int y) const {
  return static_cast<std::size_t>(Wrap(y - origin.y, tile_height)) * static_cast<std::size_t>(tile_width) +
         static_cast<std::size_t>(Wrap(x - origin.x, tile_width));
}

Paint SolidPaint(const DeviceContext& dc, COLORREF color) {
  Paint paint;
  paint.none = false;
  paint.solid = NativeColor(dc, color);
  return paint;
}

Paint BrushPaint(const DeviceContext& dc, const BrushObject* brush) {
  if (!brush || brush->m_log.lbStyle == BS_NULL) return Paint{};
  // Brushes flagged m_dc_colour use the DC's current brush colour when the Paint is built, not
  // their own lbColor.
  COLORREF color = brush->m_dc_colour ? dc.m_state.dc_brush_color : brush->m_log.lbColor;
  Paint paint = SolidPaint(dc, color);
  POINT org = dc.m_state.brush_origin;
  // The brush origin is shifted by the DC's device-to-target offset so that the tile is indexed in
  // target coordinates.
  paint.origin = POINT{org.x + dc.DeviceToTarget().x, org.y + dc.DeviceToTarget().y};
  if (brush->m_log.lbStyle == BS_HATCHED) {
    const BYTE* rows = HatchRows(static_cast<int>(brush->m_log.lbHatch));
    std::uint32_t back = NativeColor(dc, dc.m_state.bk_color);
    bool opaque = dc.m_state.bk_mode == OPAQUE;
    paint.tile_width = paint.tile_height = 8;
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        // A set hatch bit draws the brush colour. A clear bit draws the background colour, which
        // covers the destination only in OPAQUE mode.
        bool set = rows[y] >> (7 - x) & 1;
        paint.tile.push_back(set ? paint.solid : back);
        paint.opaque.push_back(set || opaque);
      }
    }
  } else if (brush->m_log.lbStyle == BS_PATTERN && brush->m_pattern) {
    const BitmapObject& bitmap = *brush->m_pattern;
    PixelBuffer source = bitmap.Buffer();
    const PixelFormat& target = *dc.Target().format;
    // A monochrome pattern takes the DC's text (0) and background (1) colours.
    bool mono_rule = source.format->monochrome && !target.monochrome;
    std::uint32_t fore = NativeColor(dc, dc.m_state.text_color);
    std::uint32_t back = NativeColor(dc, dc.m_state.bk_color);
    paint.tile_width = bitmap.m_width;
    paint.tile_height = bitmap.m_height;
    for (int y = 0; y < bitmap.m_height; ++y) {
      for (int x = 0; x < bitmap.m_width; ++x) {
        std::uint32_t v = source.Read(x, y);
        if (mono_rule) v = v ? back : fore;
        else if (!source.format->SameLayout(target)) v = target.FromRgb(source.format->ToRgb(v));
        paint.tile.push_back(v);
        // Every pattern cell is opaque.
        paint.opaque.push_back(1);
      }
    }
  }
  return paint;
}

Paint PenPaint(const DeviceContext& dc) {
  if (!dc.m_state.pen || (dc.m_state.pen->m_log.lopnStyle & PS_STYLE_MASK) == PS_NULL) return Paint{};
  return SolidPaint(dc, PenColor(dc));
}

std::uint32_t ValueMask(int bpp) { return bpp >= 32 ? 0xFFFFFFFFu : (1u << bpp) - 1; }

std::uint32_t ApplyRop2(int rop2, std::uint32_t p, std::uint32_t d) {
  // rop2 minus 1 is a 4-bit truth table over pen and destination: bit 0 for both clear, bit 1 for
  // pen clear and destination set, bit 2 for pen set and destination clear, bit 3 for both set. A
  // rop2 of 13 gives table 12 (bits 2 and 3), so the result is p.
  unsigned table = static_cast<unsigned>(rop2 - 1);
  std::uint32_t r = 0;
  if (table & 1) r |= ~p & ~d;
  if (table & 2) r |= ~p & d;
  if (table & 4) r |= p & ~d;
  if (table & 8) r |= p & d;
  return r;
}

void FillTargetRect(DeviceContext& dc, const RECT& rect, const Paint& paint, int rop2) {
  // A null paint or R2_NOP returns before the target or the clip is read. A target without pixels
  // draws nothing.
  if (paint.none || rop2 == R2_NOP) return;
  PixelBuffer target = dc.Target();
  if (!target.Valid()) return;
  ForEachClipped(dc, rect, [&](const RECT& part) {
    for (int y = part.top; y < part.bottom; ++y) FillRow(target, y, part.left, part.right, paint, rop2);
  });
}

void FillTargetSpan(DeviceContext& dc, int y, int x0, int x1, const Paint& paint, int rop2) {
  if (x0 >= x1) return;
  // A span is a one-row rectangle with x1 exclusive, so an empty or reversed span draws nothing.
  FillTargetRect(dc, RECT{x0, y, x1, y + 1}, paint, rop2);
}

void PlotTarget(DeviceContext& dc, int x, int y, const Paint& paint, int rop2) {
  FillTargetRect(dc, RECT{x, y, x + 1, y + 1}, paint, rop2);
}

}  // namespace platform::gdi
