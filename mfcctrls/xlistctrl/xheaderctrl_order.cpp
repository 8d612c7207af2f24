/*
 * Display-order arithmetic on header order arrays, where order[p] is the column shown at display
 * position p. It validates a permutation, finds a column's position, moves a column, and
 * partitions visible columns before hidden ones.
 */
#include "mfcctrls/xlistctrl/xheaderctrl_order.h"

#include <algorithm>

namespace xheader {

bool IsValidOrderArray(const int* p, int n) {
  if (n < 0) return false;
  if (n == 0) return true;
  if (!p) return false;
  std::vector<bool> seen(static_cast<size_t>(n), false);
  for (int i = 0; i < n; ++i) {
    if (p[i] < 0 || p[i] >= n || seen[static_cast<size_t>(p[i])]) return false;
    seen[static_cast<size_t>(p[i])] = true;
  }
  return true;
}

int IndexToOrder(const std::vector<int>& order, int nItem) {
  auto it = std::find(order.begin(), order.end(), nItem);
  return it == order.end() ? -1 : static_cast<int>(it - order.begin());
}

// Visible columns keep their relative order, while hidden ones fill from the back and come out
// reversed. For example, order [2,0,3,1] with columns 0 and 3 hidden gives [2,1,3,0]. A column
// outside visible's range counts as hidden.
std::vector<int> MoveHiddenToEnd(const std::vector<int>& order, const std::vector<bool>& visible) {
  std::vector<int> result(order.size(), 0);
  size_t front = 0;
  size_t back = order.size();
  for (int column : order) {
    bool shown = column >= 0 && static_cast<size_t>(column) < visible.size() && visible[static_cast<size_t>(column)];
    if (shown) {
      result[front++] = column;
    } else {
      result[--back] = column;
    }
  }
  return result;
}

// The target index refers to the array after removal, so [a,b,c,d] moved from 0 to 2 gives
// [b,c,a,d]. Out-of-range indices are ignored.
void MoveToPosition(std::vector<int>& order, int from, int to) {
  int n = static_cast<int>(order.size());
  if (from < 0 || from >= n || to < 0 || to >= n || from == to) return;
  int column = order[static_cast<size_t>(from)];
  order.erase(order.begin() + from);
  order.insert(order.begin() + to, column);
}

int ShowTargetPosition(int nItem, int visibleCount) { return std::max(0, std::min(visibleCount - 1, nItem)); }

// A hidden column is replaced by the nearest visible column to its left in display order. The
// result is -1 when there is none, or when nItem is not in the order, since the loop then starts
// at -2.
int FindVisibleItem(const std::vector<int>& order, const std::vector<bool>& visible, int nItem) {
  auto shown = [&](int column) {
    return column >= 0 && static_cast<size_t>(column) < visible.size() && visible[static_cast<size_t>(column)];
  };
  if (shown(nItem)) return nItem;
  for (int p = IndexToOrder(order, nItem) - 1; p >= 0; --p) {
    if (shown(order[static_cast<size_t>(p)])) return order[static_cast<size_t>(p)];
  }
  return -1;
}

}  // namespace xheader
