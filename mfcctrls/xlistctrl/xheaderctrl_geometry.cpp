/*
 * Geometry helpers for the extended header: finding a column's sort arrow in the sort stack, the
 * arrow's line points in an item rectangle, and the width and track-line x of a divider drag.
 */
#include "mfcctrls/xlistctrl/xheaderctrl_geometry.h"

#include <algorithm>

namespace xheader {

SortArrow FindSortArrow(const std::vector<t_HeaderSortInfo>& stack, int nColumn) {
  SortArrow arrow;
  for (size_t i = 0; i < stack.size(); ++i) {
    if (stack[i].nColumn == nColumn) {
      arrow.nEntry = static_cast<int>(i) + 1;
      arrow.bUp = stack[i].nDirection != 0;
      break;
    }
  }
  return arrow;
}

ArrowLines SortArrowLines(const RECT& rectItem, bool bUp) {
  const LONG R = rectItem.right;
  const LONG B = rectItem.bottom;
  // d is a quarter of the item height. With right edge 100, bottom 20 and height 20, d is 5, and
  // the up arrow's first run goes (90,5), (95,14), (83,14).
  const LONG d = (rectItem.bottom - rectItem.top) / 4;
  ArrowLines lines;
  if (bUp) {
    lines.pen1 = {{R - 2 * d, d}, {R - d, B - d - 1}, {R - 3 * d - 2, B - d - 1}};
    lines.pen2 = {{R - 3 * d - 1, B - d - 1}, {R - 2 * d, d - 1}};
  } else {
    lines.pen1 = {{R - d - 1, d}, {R - 2 * d - 1, B - d}};
    lines.pen2 = {{R - 2 * d - 2, B - d}, {R - 3 * d - 1, d}, {R - d - 1, d}};
  }
  return lines;
}

// With a start width of 80 and a press at x 200, moving to 150 gives 30, while moving to 100 would
// give -20 and is held at 0.
int DragWidth(int nStartWidth, int nDownX, int nX) { return std::max(0, nStartWidth + nX - nDownX); }

int TrackLineX(const RECT& rectItem, int nDownX, int nTrackX) {
  return std::max(static_cast<int>(rectItem.left), static_cast<int>(rectItem.right) + nTrackX - nDownX);
}

}  // namespace xheader
