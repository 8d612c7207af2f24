// Filling pixels of a DC's target: what to paint (a solid value, a brush pattern, nothing)
// combined with the destination by a binary raster operation, clipped to the DC's clip.
// All coordinates here are target coordinates.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/device_context.h"

namespace platform::gdi {

struct Paint {
  bool none = true;          // a null brush or pen: nothing is drawn
  std::uint32_t solid = 0;   // native value when there is no tile
  // A brush pattern tiled from `origin`; `opaque` is 0 where a transparent hatch leaves
  // the destination alone.
  std::vector<std::uint32_t> tile;
  std::vector<std::uint8_t> opaque;
  int tile_width = 0;
  int tile_height = 0;
  POINT origin{0, 0};

  bool Tiled() const { return !tile.empty(); }
  std::size_t TileIndex(int x, int y) const;
};

Paint SolidPaint(const DeviceContext& dc, COLORREF color);
Paint BrushPaint(const DeviceContext& dc, const BrushObject* brush);
Paint PenPaint(const DeviceContext& dc);

// The bits a pixel of the given depth holds.
std::uint32_t ValueMask(int bpp);
std::uint32_t ApplyRop2(int rop2, std::uint32_t pen, std::uint32_t destination);

void FillTargetRect(DeviceContext& dc, const RECT& rect, const Paint& paint, int rop2);
void FillTargetSpan(DeviceContext& dc, int y, int x0, int x1, const Paint& paint, int rop2);
void PlotTarget(DeviceContext& dc, int x, int y, const Paint& paint, int rop2);
// Calls f(rect) for each part of `rect` inside the DC's clip.
template <class F>
void ForEachClipped(DeviceContext& dc, const RECT& rect, F&& f) {
  for (const RECT& clip : dc.Clip().Rects()) {
    RECT part = IntersectRects(clip, rect);
    if (!RectEmpty(part)) f(part);
  }
}

}  // namespace platform::gdi
