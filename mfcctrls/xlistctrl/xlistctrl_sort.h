// The pure parts of the extended list's sorting: the sort stack of the last sort columns
// and the typed comparison of two cells. Direction 1 sorts ascending for every kind of key
// (progress, bar start, text, image), matching the header's up arrow.
#pragma once

#include <vector>

#include "mfcctrls/xlistctrl/xheaderctrl_sort.h"
#include "mfcctrls/xlistctrl/xlistctrl_data.h"

namespace xlist {

// The stack holds at most this many entries, newest first.
constexpr size_t kMaxSortStack = 10;

// A header click on nColumn: the newest entry for the same column flips its direction;
// otherwise a new entry goes in front with the flipped direction of the column's older
// entry (0 without one), the oldest entries dropping so that at most kMaxSortStack stay.
void PushSortCol(std::vector<t_HeaderSortInfo>& stack, int nColumn);

// The entry sorting uses: the newest, or column 0 with direction 0 for an empty stack.
t_HeaderSortInfo SortKey(const std::vector<t_HeaderSortInfo>& stack);

// Orders two cells of the key column: progress cells by percentage, else bar cells by
// their start, else by text without regard to ASCII case, else (both texts empty) by image
// index when both have one; otherwise equal. Negative puts the first cell first.
int CompareCells(const XLISTCTRLDATA& cell1, const char* text1, const XLISTCTRLDATA& cell2, const char* text2,
                 int nDirection);

}  // namespace xlist
