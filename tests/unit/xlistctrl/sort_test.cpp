/*
 * Checks the sort stack that header clicks build and the cell comparison that sorting uses.
 * PushSortCol puts each click at the front: a click on the column already in front flips its
 * direction in place, while any other column gets a new front entry whose direction is the flip of
 * that column's older entry, or 0 if it has none. The stack keeps at most ten entries. SortKey
 * reads the front entry, and CompareCells orders two cells by their kind of key, with the
 * direction setting the sign.
 */
#include <gtest/gtest.h>

#include <vector>

#include "mfcctrls/xlistctrl/xlistctrl_sort.h"

namespace {

using Stack = std::vector<std::pair<int, int>>;

// Turns entries into plain pairs that EXPECT_EQ can compare and print.
Stack Flat(const std::vector<t_HeaderSortInfo>& stack) {
  Stack out;
  for (const auto& e : stack) out.emplace_back(e.nColumn, e.nDirection);
  return out;
}

TEST(XListSortStack, ClicksGiveTheStackNewestFirst) {
  struct Case {
    std::vector<int> clicks;
    std::vector<Stack> after_each;
  };
  const Case cases[] = {
      {{2, 2, 2}, {{{2, 0}}, {{2, 1}}, {{2, 0}}}},
      // The new entry for column 0 takes the flipped direction of its older entry.
      {{0, 1, 0}, {{{0, 0}}, {{1, 0}, {0, 0}}, {{0, 1}, {1, 0}, {0, 0}}}},
      {{0, 0, 1, 0}, {{{0, 0}}, {{0, 1}}, {{1, 0}, {0, 1}}, {{0, 0}, {1, 0}, {0, 1}}}},
  };
  for (const Case& c : cases) {
    std::vector<t_HeaderSortInfo> stack;
    for (size_t i = 0; i < c.clicks.size(); ++i) {
      xlist::PushSortCol(stack, c.clicks[i]);
      EXPECT_EQ(Flat(stack), c.after_each[i]) << "click " << i;
    }
  }
}

TEST(XListSortStack, KeepsTenEntriesDroppingTheOldest) {
  std::vector<t_HeaderSortInfo> stack;
  // Eleven pushes leave ten entries: column 0, the oldest, is gone, and column 10 is in front.
  for (int column = 0; column < 11; ++column) xlist::PushSortCol(stack, column);
  ASSERT_EQ(stack.size(), 10u);
  EXPECT_EQ(stack.front().nColumn, 10);
  EXPECT_EQ(stack.back().nColumn, 1);
  // Column 1's entry is dropped before the new entry looks for an older one to flip.
  for (int column = 11; column < 20; ++column) xlist::PushSortCol(stack, column);
  xlist::PushSortCol(stack, 1);
  EXPECT_EQ(stack.front().nDirection, 0);
}

TEST(XListSortStack, KeyIsNewestEntryOrColumnZero) {
  // An empty stack gives column 0 with direction 0.
  EXPECT_EQ(xlist::SortKey({}).nColumn, 0);
  EXPECT_EQ(xlist::SortKey({}).nDirection, 0);
  EXPECT_EQ(xlist::SortKey({{3, 1}, {2, 0}}).nColumn, 3);
}

// Each helper builds a default cell with one kind of sort key set.
XLISTCTRLDATA Progress(int percent) {
  XLISTCTRLDATA cell;
  cell.bProgress = TRUE;
  cell.nProgress = percent;
  return cell;
}
XLISTCTRLDATA Bar(int start) {
  XLISTCTRLDATA cell;
  cell.bBar = TRUE;
  cell.nBarStart = start;
  return cell;
}
XLISTCTRLDATA Image(int image) {
  XLISTCTRLDATA cell;
  cell.nImage = image;
  return cell;
}

// Only the sign of a comparison is checked, so results are cut to -1, 0 or 1.
int Sign(int v) { return (v > 0) - (v < 0); }

// Direction 1 sorts every kind of key ascending, direction 0 descending.
TEST(XListCompare, EveryKeyKindFollowsTheDirection) {
  struct Case {
    const char* name;
    XLISTCTRLDATA a;
    const char* text_a;
    XLISTCTRLDATA b;
    const char* text_b;
    int ascending;  // sign of a against b with direction 1
  };
  const XLISTCTRLDATA plain;
  // Progress cells compare by percent and bar cells by start, whatever their text; other cells
  // compare text without regard to case, with empty text first; two empty texts fall back to the
  // image, and a null text counts as empty.
  const Case cases[] = {
      {"progress", Progress(10), "zzz", Progress(20), "aaa", -1},
      {"progress equal", Progress(30), "a", Progress(30), "b", 0},
      {"bar start", Bar(60), "", Bar(20), "", 1},
      {"text", plain, "a", plain, "b", -1},
      {"text ignores case", plain, "abc", plain, "ABC", 0},
      {"empty text first", plain, "", plain, "x", -1},
      {"both empty by image", Image(4), "", Image(2), "", 1},
      {"image only on one side", Image(4), "", plain, "", 0},
      {"progress against text cell", Progress(50), "b", plain, "a", 1},
      {"null text is empty", Image(1), nullptr, Image(1), "", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Sign(xlist::CompareCells(c.a, c.text_a, c.b, c.text_b, 1)), c.ascending) << c.name;
    // Direction 0 must give exactly the opposite sign in every case, with ties staying 0.
    EXPECT_EQ(Sign(xlist::CompareCells(c.a, c.text_a, c.b, c.text_b, 0)), -c.ascending) << c.name;
  }
}

}  // namespace
