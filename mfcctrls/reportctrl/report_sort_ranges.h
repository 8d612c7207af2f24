// The sort of the report list over row indices: separator rows split the rows into ranges
// that are sorted on their own, each by a quicksort that tolerates an inconsistent order
// (the typed comparison mixes rules and need not be transitive).
#pragma once

#include <functional>
#include <vector>

namespace report {

struct RowRange {
  int first;
  int last;  // inclusive
};

// The runs of rows between separator rows (before the first, between two, after the last);
// empty runs are left out.
std::vector<RowRange> SplitGroupRanges(int row_count, const std::function<bool(int row)>& is_separator);

// Sorts order[first..last] (row indices) by compare(row_a, row_b) < 0, descending when
// ascending is false. The pivot is the row at the middle position.
void QuickSortRows(std::vector<int>& order, int first, int last, bool ascending,
                   const std::function<int(int row_a, int row_b)>& compare);

}  // namespace report
