// The report list's rows without a window: insertion, cells, column shifts, lookups and
// the sort behind LVM_SORTITEMS.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/comctl/list_view_model.h"

using platform::user::ListViewItem;
using platform::user::ListViewItems;

namespace {

// Each item starts with one cell holding the text and image -1.
ListViewItem Item(LPARAM param, const char* text = "") {
  ListViewItem item;
  item.param = param;
  item.cells.push_back({text, -1});
  return item;
}

std::vector<LPARAM> Params(const ListViewItems& items) {
  std::vector<LPARAM> out;
  for (int i = 0; i < items.Count(); ++i) out.push_back(items.At(i).param);
  return out;
}

// Insert returns the index used. An index past the end appends, and a negative index is refused
// with -1 without inserting. Erase of an index past the end returns false.
TEST(ListViewModel, InsertsAtIndexOrAtTheEndAndRefusesNegative) {
  ListViewItems items;
  EXPECT_EQ(items.Insert(0, Item(1)), 0);
  EXPECT_EQ(items.Insert(99, Item(2)), 1);  // past the end: appended
  EXPECT_EQ(items.Insert(0, Item(3)), 0);
  EXPECT_EQ(items.Insert(-1, Item(4)), -1);
  EXPECT_EQ(Params(items), (std::vector<LPARAM>{3, 1, 2}));
  EXPECT_NE(items.At(0).id, items.At(1).id);
  EXPECT_TRUE(items.Erase(1));
  EXPECT_FALSE(items.Erase(2));
  EXPECT_EQ(Params(items), (std::vector<LPARAM>{3, 2}));
}

// Cells past those set read as "" and image -1, and setting column 2 grows the row. An unknown row
// or a negative column is refused.
TEST(ListViewModel, CellsReadEmptyUntilSetAndFollowColumnInsertAndDelete) {
  ListViewItems items;
  items.Insert(0, Item(1, "a"));
  EXPECT_EQ(items.Text(0, 3), "");
  EXPECT_EQ(items.Image(0, 3), -1);
  ASSERT_TRUE(items.SetText(0, 2, "c"));
  ASSERT_TRUE(items.SetImage(0, 2, 5));
  EXPECT_FALSE(items.SetText(1, 0, "x"));
  EXPECT_FALSE(items.SetText(0, -1, "x"));

  // Inserting a column shifts cells at and after it one place right; deleting one shifts them
  // left.
  items.InsertColumn(1);  // a, -, -, c
  EXPECT_EQ(items.Text(0, 3), "c");
  EXPECT_EQ(items.Image(0, 3), 5);
  EXPECT_EQ(items.Text(0, 2), "");
  items.DeleteColumn(0);  // -, -, c
  EXPECT_EQ(items.Text(0, 2), "c");
  EXPECT_EQ(items.Text(0, 0), "");
  items.DeleteColumn(0);
  items.DeleteColumn(0);
  items.DeleteColumn(0);  // no cells left: the item keeps an empty one
  EXPECT_EQ(items.Text(0, 0), "");
  EXPECT_TRUE(items.SetText(0, 0, "back"));
}

TEST(ListViewModel, FindsByDataAndByText) {
  ListViewItems items;
  for (auto [param, text] : std::vector<std::pair<LPARAM, const char*>>{{7, "Alpha"}, {8, "beta"}, {7, "Alps"}}) {
    items.Insert(items.Count(), Item(param, text));
  }
  // The start index is excluded from the search, so a start of 0 finds the next match at 2. Any
  // negative start searches from the first row.
  EXPECT_EQ(items.FindParam(-1, 7), 0);
  EXPECT_EQ(items.FindParam(0, 7), 2);
  EXPECT_EQ(items.FindParam(2, 7), -1);
  EXPECT_EQ(items.FindParam(-5, 8), 1);
  // Matching ignores case. A true third argument allows a prefix match, and a true fourth argument
  // wraps past the end, so from row 2 the search finds row 0.
  EXPECT_EQ(items.FindText(-1, "BETA", false, false), 1);
  EXPECT_EQ(items.FindText(-1, "alp", false, false), -1);
  EXPECT_EQ(items.FindText(0, "alp", true, false), 2);
  EXPECT_EQ(items.FindText(2, "alp", true, false), -1);
  EXPECT_EQ(items.FindText(2, "alp", true, true), 0);
  EXPECT_EQ(items.FindId(items.At(1).id), 1);
}

TEST(ListViewModel, SortIsStableAndLeavesTheRowsUntilReordered) {
  ListViewItems items;
  // Data: key * 10 + original position, compared by key only.
  for (LPARAM p : {30, 11, 32, 13, 14, 25}) items.Insert(items.Count(), Item(p));
  std::vector<LPARAM> during;
  // SortedOrder only computes an order; the comparator sees the rows unmoved. Stability keeps 11,
  // 13 and 14, all key 1, in their original order once Reorder applies it.
  auto order = items.SortedOrder([&](LPARAM a, LPARAM b) {
    during = Params(items);
    return static_cast<int>(a / 10 - b / 10);
  });
  EXPECT_EQ(during, (std::vector<LPARAM>{30, 11, 32, 13, 14, 25}));  // untouched while sorting
  ASSERT_TRUE(items.Reorder(order));
  EXPECT_EQ(Params(items), (std::vector<LPARAM>{11, 13, 14, 25, 30, 32}));
}

// Three comparators are tried: one always answers "before", one is not transitive and one answers
// at random. Each must still yield an order Reorder accepts, holding each of the 37 params exactly
// once.
TEST(ListViewModel, InconsistentComparatorsStillGiveAPermutation) {
  for (int kind = 0; kind < 3; ++kind) {
    ListViewItems items;
    for (LPARAM p = 0; p < 37; ++p) items.Insert(items.Count(), Item(p));
    unsigned seed = 12345;
    auto order = items.SortedOrder([&](LPARAM a, LPARAM b) {
      if (kind == 0) return -1;                       // everything "before" everything
      if (kind == 1) return static_cast<int>((a + b) % 3) - 1;  // not transitive
      seed = seed * 1103515245u + 12345u;             // random answers
      return static_cast<int>(seed >> 16) % 3 - 1;
    });
    EXPECT_TRUE(items.Reorder(order)) << kind;
    std::vector<bool> seen(37, false);
    for (int i = 0; i < items.Count(); ++i) seen[static_cast<std::size_t>(items.At(i).param)] = true;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 37) << kind;
  }
}

TEST(ListViewModel, ReorderRefusesWhatIsNotAPermutation) {
  ListViewItems items;
  for (LPARAM p : {1, 2, 3}) items.Insert(items.Count(), Item(p));
  // Orders of the wrong size, with duplicates, out of range or negative are refused, and the rows
  // stay as they were.
  for (const auto& bad : std::vector<std::vector<int>>{{0, 1}, {0, 1, 1}, {0, 1, 3}, {-1, 0, 1}}) {
    EXPECT_FALSE(items.Reorder(bad));
  }
  EXPECT_EQ(Params(items), (std::vector<LPARAM>{1, 2, 3}));
  auto before = items.Generation();
  // New row i is old row order[i], so {2, 0, 1} turns 1, 2, 3 into 3, 1, 2, and Generation
  // changes.
  EXPECT_TRUE(items.Reorder({2, 0, 1}));
  EXPECT_EQ(Params(items), (std::vector<LPARAM>{3, 1, 2}));
  EXPECT_NE(items.Generation(), before);
}

}  // namespace
