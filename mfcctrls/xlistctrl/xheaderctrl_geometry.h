// Geometry of the extended header's own drawing and divider dragging, as pure functions.
#pragma once

#include <vector>

#include "mfcctrls/xlistctrl/xheaderctrl_sort.h"
#include "platform/types/wintypes.h"

namespace xheader {

// The arrow a column gets from the sort stack: the first entry naming it counts.
struct SortArrow {
  int nEntry = 0;       // 1-based place of that entry in the stack, 0 when none names it
  bool bUp = false;     // the entry's direction flag is set
};
SortArrow FindSortArrow(const std::vector<t_HeaderSortInfo>& stack, int nColumn);

// The two pen runs of a sort arrow in an item rectangle (points to join by lines).
struct ArrowLines {
  std::vector<POINT> pen1;  // black for the newest entry, the highlight colour for older ones
  std::vector<POINT> pen2;  // the shadow colour
};
ArrowLines SortArrowLines(const RECT& rectItem, bool bUp);

// A dragged divider's column width: never below 0.
int DragWidth(int nStartWidth, int nDownX, int nX);

// The x of the track line: the item's right edge moved by the drag, never left of the
// item's left edge.
int TrackLineX(const RECT& rectItem, int nDownX, int nTrackX);

}  // namespace xheader
