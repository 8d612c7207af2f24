/*
 * Splits rows into groups at separator rows and sorts a vector of row positions with a bounded
 * quicksort that runs on a caller's comparison.
 */
#include "mfcctrls/reportctrl/report_sort_ranges.h"

#include <utility>

namespace report {

// The extra pass at row_count closes the last run without testing that index. Example: 5 rows with
// a separator at row 2 give {0,1} and {3,4}; a separator at row 0 adds no empty range.
std::vector<RowRange> SplitGroupRanges(int row_count, const std::function<bool(int row)>& is_separator) {
  std::vector<RowRange> ranges;
  int first = 0;
  for (int row = 0; row <= row_count; ++row) {
    if (row == row_count || is_separator(row)) {
      if (row > first) ranges.push_back({first, row - 1});
      first = row + 1;
    }
  }
  return ranges;
}

void QuickSortRows(std::vector<int>& order, int first, int last, bool ascending,
                   const std::function<int(int row_a, int row_b)>& compare) {
  // An invalid range, or one with a single element, returns at once.
  if (first < 0 || last >= static_cast<int>(order.size()) || first >= last) return;
  // Descending order negates the comparison.
  auto sign = [&](int a, int b) { return ascending ? compare(a, b) : -compare(a, b); };
  int pivot = order[static_cast<std::size_t>((first + last) / 2)];
  int left = first;
  int right = last;
  while (left <= right) {
    // The bounds keep an inconsistent comparison from running past the range.
    while (left < last && sign(order[static_cast<std::size_t>(left)], pivot) < 0) ++left;
    while (right > first && sign(order[static_cast<std::size_t>(right)], pivot) > 0) --right;
    if (left <= right) {
      if (left != right) std::swap(order[static_cast<std::size_t>(left)], order[static_cast<std::size_t>(right)]);
      ++left;
      --right;
    }
  }
  // Recurses on the parts left of right and right of left.
  if (first < right) QuickSortRows(order, first, right, ascending, compare);
  if (left < last) QuickSortRows(order, left, last, ascending, compare);
}

}  // namespace report
