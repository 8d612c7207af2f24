/*
 * Keeps the list's history of sort columns, newest first, and compares two cells of the key
 * column. Each raw comparison is turned into -1, 0 or 1 for the chosen direction.
 */
#include "mfcctrls/xlistctrl/xlistctrl_sort.h"

#include <algorithm>

namespace xlist {
namespace {

int Sign(int value) { return (value > 0) - (value < 0); }

// Direction 1 ascending, 0 descending.
int Directed(int ascending_result, int nDirection) {
  // Any nonzero direction keeps the ascending sign and 0 reverses it, so Directed(7, 0) is -1.
  return nDirection ? Sign(ascending_result) : -Sign(ascending_result);
}

int CompareInts(int a, int b, int nDirection) { return Directed((a > b) - (a < b), nDirection); }

}  // namespace

void PushSortCol(std::vector<t_HeaderSortInfo>& stack, int nColumn) {
  if (stack.empty()) {
    stack.push_back({nColumn, 0});
    return;
  }
  if (stack.front().nColumn == nColumn) {
    stack.front().nDirection = stack.front().nDirection ? 0 : 1;
    return;
  }
  while (stack.size() > kMaxSortStack - 1) stack.pop_back();
  int direction = 0;
  // Older entries for the column stay: clicking column 5 on [(2,1),(5,0)] gives
  // [(5,1),(2,1),(5,0)].
  auto older = std::find_if(stack.begin(), stack.end(), [nColumn](const t_HeaderSortInfo& e) { return e.nColumn == nColumn; });
  if (older != stack.end()) direction = older->nDirection ? 0 : 1;
  stack.insert(stack.begin(), t_HeaderSortInfo{nColumn, direction});
}

t_HeaderSortInfo SortKey(const std::vector<t_HeaderSortInfo>& stack) {
  return stack.empty() ? t_HeaderSortInfo{0, 0} : stack.front();
}

int CompareCells(const XLISTCTRLDATA& cell1, const char* text1, const XLISTCTRLDATA& cell2, const char* text2,
                 int nDirection) {
  if (cell1.bProgress && cell2.bProgress) return CompareInts(cell1.nProgress, cell2.nProgress, nDirection);
  if (cell1.bBar && cell2.bBar) return CompareInts(cell1.nBarStart, cell2.nBarStart, nDirection);
  const char* a = text1 ? text1 : "";
  const char* b = text2 ? text2 : "";
  // A non-empty text on either side decides by text; null texts count as empty.
  if (*a || *b) return Directed(CString(a).CompareNoCase(b), nDirection);
  if (cell1.nImage != -1 && cell2.nImage != -1) return CompareInts(cell1.nImage, cell2.nImage, nDirection);
  return 0;
}

}  // namespace xlist
