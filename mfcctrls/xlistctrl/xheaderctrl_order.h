// The display-order algebra of the extended header over plain vectors: an order array
// holds the column index per display position, a visibility vector the shown flag per
// column index. Every visibility change keeps all visible columns before all hidden ones.
#pragma once

#include <vector>

namespace xheader {

// TRUE when p[0..n-1] is a permutation of 0..n-1 (a null p is valid only for n == 0).
bool IsValidOrderArray(const int* p, int n);

// The display position of column nItem, -1 when absent.
int IndexToOrder(const std::vector<int>& order, int nItem);

// Visible columns from the front in their order, hidden ones from the back towards the
// front (so the hidden ones end up in reverse order). The order must be a permutation of
// the columns of `visible`.
std::vector<int> MoveHiddenToEnd(const std::vector<int>& order, const std::vector<bool>& visible);

// Moves the column at display position `from` to display position `to`, the columns
// between shifting one place towards `from`.
void MoveToPosition(std::vector<int>& order, int from, int to);

// The place a column that is being shown again takes: position min(visibleCount - 1,
// nItem), where visibleCount already counts the column itself.
int ShowTargetPosition(int nItem, int visibleCount);

// nItem when it is visible; otherwise the first visible column to the left of nItem's
// display position; -1 when there is none.
int FindVisibleItem(const std::vector<int>& order, const std::vector<bool>& visible, int nItem);

}  // namespace xheader
