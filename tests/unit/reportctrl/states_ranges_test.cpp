/*
 * Tests three helpers the report control uses on row lists: matching row state flags, splitting
 * rows into groups at separator rows, and the quicksort that orders row indices with
 * CompareCellTexts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "mfcctrls/reportctrl/report_compare.h"
#include "mfcctrls/reportctrl/report_row_states.h"
#include "mfcctrls/reportctrl/report_sort_ranges.h"

namespace {

TEST(RowStatesMatchTest, AllFlagsMustBeAmongTheStates) {
  // The arguments map to the selected, checked and focused pairs in that order, each setting one
  // flag of its pair, as the expected value shows.
  UINT states = report::MakeRowStates(true, false, true);
  EXPECT_EQ(states, UINT{ROW_SELECTED | ROW_UNCHECKED | ROW_FOCUSED});
  struct Case {
    UINT flags;
    bool expected;
  } cases[] = {{0, false},
               {ROW_ANY, true},
               {ROW_ANY | ROW_CHECKED, true},
               {ROW_SELECTED, true},
               {ROW_SELECTED | ROW_FOCUSED, true},
               {ROW_SELECTED | ROW_CHECKED, false},
               {ROW_SELECTED | ROW_UNSELECTED, false},
               {ROW_UNFOCUSED, false}};
  // Empty flags match nothing, and ROW_ANY matches even when combined with a flag the row lacks.
  // Otherwise every flag asked for must be present, so ROW_SELECTED | ROW_CHECKED fails on an
  // unchecked row.
  for (const Case& c : cases) EXPECT_EQ(report::RowStatesMatch(states, c.flags), c.expected) << c.flags;
}

std::vector<std::pair<int, int>> Ranges(const std::vector<std::string>& texts) {
  std::vector<std::pair<int, int>> result;
  // The callback marks separator rows, and each returned range is inclusive, from first to last.
  auto ranges = report::SplitGroupRanges(static_cast<int>(texts.size()), [&](int row) { return texts[row] == "---"; });
  for (auto r : ranges) result.emplace_back(r.first, r.last);
  return result;
}

TEST(SplitGroupRangesTest, RunsBetweenSeparatorsWithoutEmptyOnes) {
  using P = std::vector<std::pair<int, int>>;
  EXPECT_EQ(Ranges({"b", "a", "---", "d", "c"}), (P{{0, 1}, {3, 4}}));
  // Leading and adjacent separators produce no empty ranges, so only rows 1 and 4 form groups.
  EXPECT_EQ(Ranges({"---", "a", "---", "---", "b"}), (P{{1, 1}, {4, 4}}));
  EXPECT_EQ(Ranges({"a", "b"}), (P{{0, 1}}));
  EXPECT_EQ(Ranges({"---"}), P{});
  EXPECT_EQ(Ranges({}), P{});
}

std::vector<std::string> Sorted(std::vector<std::string> texts, bool ascending) {
  std::vector<int> order;
  for (int i = 0; i < static_cast<int>(texts.size()); ++i) order.push_back(i);
  // The sort permutes indices in place over the inclusive range 0 to size-1 and leaves texts
  // untouched.
  report::QuickSortRows(order, 0, static_cast<int>(order.size()) - 1, ascending, [&](int a, int b) {
    return report::CompareCellTexts(texts[a].c_str(), texts[b].c_str());
  });
  std::vector<std::string> result;
  for (int row : order) result.push_back(texts[row]);
  return result;
}

TEST(QuickSortRowsTest, SortsByTheTypedComparison) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Sorted({"10", "A", "9"}, true), (V{"9", "A", "10"}));
  EXPECT_EQ(Sorted({"12%", "1.5", "3"}, true), (V{"1.5", "3", "12%"}));
  EXPECT_EQ(Sorted({"5", "-1"}, true), (V{"-1", "5"}));
  // Descending order keeps both equal "b" rows.
  EXPECT_EQ(Sorted({"b", "d", "a", "c", "b"}, false), (V{"d", "c", "b", "b", "a"}));
  EXPECT_EQ(Sorted({"x"}, true), (V{"x"}));
}

TEST(QuickSortRowsTest, EndsAndKeepsEveryRowUnderAnInconsistentOrder) {
  // A comparison that answers "before" both ways must neither loop nor lose rows.
  std::vector<int> order{4, 3, 2, 1, 0, 7, 6, 5};
  report::QuickSortRows(order, 0, 7, true, [](int, int) { return -1; });
  std::vector<int> sorted = order;
  std::sort(sorted.begin(), sorted.end());
  // Sorting a copy and comparing it with 0..7 checks that the result is still a permutation, with
  // no row lost or duplicated.
  EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

}  // namespace
