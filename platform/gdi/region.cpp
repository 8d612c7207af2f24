/*
 * Stores pixel sets as banded rectangles and combines them by sweeping down the plane. Combine
 * cuts the plane at every top and bottom edge of both inputs. It reads each input's spans at the
 * top of each band and merges them in CombineSpans under the mode's Keep rule. A band whose spans
 * repeat the row above stretches that row instead of adding rects. The rectangle helpers treat
 * right and bottom edges as exclusive.
 */
#include "platform/gdi/region.h"

#include <algorithm>

namespace platform::gdi {
namespace {

using Spans = std::vector<std::pair<LONG, LONG>>;

// The x spans of the row that covers the band starting at y (rows never straddle a band
// boundary because every rect edge is a boundary).
Spans SpansAt(const std::vector<RECT>& rects, LONG y) {
  Spans spans;
  for (const RECT& r : rects) {
    if (r.top <= y && y < r.bottom) spans.emplace_back(r.left, r.right);
  }
  return spans;
}

// Decides whether a piece of the plane belongs to the result from its membership in each input. An
// unknown mode keeps a, as RGN_COPY does.
bool Keep(int mode, bool in_a, bool in_b) {
  switch (mode) {
    case RGN_AND: return in_a && in_b;
    case RGN_OR: return in_a || in_b;
    case RGN_XOR: return in_a != in_b;
    case RGN_DIFF: return in_a && !in_b;
    default: return in_a;
  }
}

bool Inside(const Spans& spans, LONG x) {
  for (const auto& [l, r] : spans) {
    if (l <= x && x < r) return true;
  }
  return false;
}

// Cuts the line at every span end of both inputs and tests each piece at its left end; a piece
// lies wholly inside or wholly outside each input. With a = [0,10) and b = [5,15) under RGN_XOR,
// the pieces are [0,5), [5,10) and [10,15), and [0,5) and [10,15) are kept.
Spans CombineSpans(const Spans& a, const Spans& b, int mode) {
  std::vector<LONG> xs;
  for (const auto& [l, r] : a) xs.insert(xs.end(), {l, r});
  for (const auto& [l, r] : b) xs.insert(xs.end(), {l, r});
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  Spans out;
  for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
    if (!Keep(mode, Inside(a, xs[i]), Inside(b, xs[i]))) continue;
    // A kept piece that starts where the last output span ends extends that span, so no two output
    // spans touch.
    if (!out.empty() && out.back().second == xs[i]) {
      out.back().second = xs[i + 1];
    } else {
      out.emplace_back(xs[i], xs[i + 1]);
    }
  }
  return out;
}

}  // namespace

bool RectEmpty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

RECT IntersectRects(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  // Disjoint rectangles always give the zero rect rather than one with inverted edges.
  if (RectEmpty(r)) return RECT{0, 0, 0, 0};
  return r;
}

RECT NormalizedRect(int left, int top, int right, int bottom) {
  return RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

Region::Region(const RECT& rect) {
  // An empty rectangle makes the empty region, so no stored rect is ever empty.
  if (!RectEmpty(rect)) m_rects.push_back(rect);
}

RECT Region::Box() const {
  // The empty region's box is all zeros.
  if (m_rects.empty()) return RECT{0, 0, 0, 0};
  RECT box = m_rects.front();
  for (const RECT& r : m_rects) {
    box.left = std::min(box.left, r.left);
    box.top = std::min(box.top, r.top);
    box.right = std::max(box.right, r.right);
    box.bottom = std::max(box.bottom, r.bottom);
  }
  return box;
}

int Region::Complexity() const {
  if (m_rects.empty()) return NULLREGION;
  return m_rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

void Region::Offset(int dx, int dy) {
  for (RECT& r : m_rects) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
  }
}

bool Region::Contains(int x, int y) const {
  for (const RECT& r : m_rects) {
    if (r.left <= x && x < r.right && r.top <= y && y < r.bottom) return true;
  }
  return false;
}

bool Region::Intersects(const RECT& rect) const {
  for (const RECT& r : m_rects) {
    if (!RectEmpty(IntersectRects(r, rect))) return true;
  }
  return false;
}

bool Region::operator==(const Region& other) const {
  // Rects are compared in stored order, so this is set equality only for regions in the banded
  // form.
  if (m_rects.size() != other.m_rects.size()) return false;
  for (std::size_t i = 0; i < m_rects.size(); ++i) {
    const RECT& a = m_rects[i];
    const RECT& b = other.m_rects[i];
    if (a.left != b.left || a.top != b.top || a.right != b.right || a.bottom != b.bottom) return false;
  }
  return true;
}

Region Region::Combine(const Region& a, const Region& b, int mode) {
  // RGN_COPY returns a unchanged and ignores b.
  if (mode == RGN_COPY) return a;
  std::vector<LONG> ys;
  for (const RECT& r : a.m_rects) ys.insert(ys.end(), {r.top, r.bottom});
  for (const RECT& r : b.m_rects) ys.insert(ys.end(), {r.top, r.bottom});
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  Region out;
  Spans previous;
  std::size_t previous_start = 0;
  // Each band [ys[i], ys[i+1]) takes its spans from its top edge. A band where neither input has
  // spans adds nothing, and the next band cannot continue across it.
  for (std::size_t i = 0; i + 1 < ys.size(); ++i) {
    Spans spans = CombineSpans(SpansAt(a.m_rects, ys[i]), SpansAt(b.m_rects, ys[i]), mode);
    // A band continues the last row only if it starts exactly where that row ends and has the same
    // spans. OR of [0,0,10,5] and [0,5,10,9] gives the single rect [0,0,10,9].
    bool continues = !out.m_rects.empty() && out.m_rects.back().bottom == ys[i] && spans == previous;
    if (continues) {
      // Every rect of the last row is stretched, so all rects in a row keep the same top and
      // bottom.
      for (std::size_t k = previous_start; k < out.m_rects.size(); ++k) out.m_rects[k].bottom = ys[i + 1];
      continue;
    }
    previous_start = out.m_rects.size();
    for (const auto& [l, r] : spans) out.m_rects.push_back(RECT{l, ys[i], r, ys[i + 1]});
    previous = std::move(spans);
  }
  return out;
}

}  // namespace platform::gdi
