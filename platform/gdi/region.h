// Regions as sets of pixels: y-x banded rectangles (rows of equal top and bottom, each row
// sorted by x, no overlaps, neighbouring rows with equal spans merged), so that equal
// sets have equal representations.
#pragma once

#include <vector>

#include "platform/gdi/gdi_object.h"
#include "platform/types/wintypes.h"

namespace platform::gdi {

class Region {
 public:
  Region() = default;
  explicit Region(const RECT& rect);

  bool Empty() const { return m_rects.empty(); }
  const std::vector<RECT>& Rects() const { return m_rects; }
  RECT Box() const;
  // NULLREGION, SIMPLEREGION or COMPLEXREGION.
  int Complexity() const;
  void Offset(int dx, int dy);
  bool Contains(int x, int y) const;
  bool Intersects(const RECT& rect) const;
  bool operator==(const Region& other) const;

  // RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF (a minus b) and RGN_COPY (a).
  static Region Combine(const Region& a, const Region& b, int mode);
  static Region Intersect(const Region& a, const Region& b) { return Combine(a, b, RGN_AND); }

 private:
  std::vector<RECT> m_rects;
};

class RegionObject : public GdiObject {
 public:
  explicit RegionObject(Region region) : m_region(std::move(region)) {}
  DWORD Type() const override { return OBJ_REGION; }
  Region m_region;
};

bool RectEmpty(const RECT& r);
RECT IntersectRects(const RECT& a, const RECT& b);
// A rectangle with left <= right and top <= bottom.
RECT NormalizedRect(int left, int top, int right, int bottom);

}  // namespace platform::gdi
