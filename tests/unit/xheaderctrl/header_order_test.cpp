// The extended header's display-order algebra over plain vectors.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "mfcctrls/xlistctrl/xheaderctrl_order.h"

namespace {

using xheader::FindVisibleItem;
using xheader::IndexToOrder;
using xheader::IsValidOrderArray;
using xheader::MoveHiddenToEnd;
using xheader::MoveToPosition;
using xheader::ShowTargetPosition;

// Hides or shows a column the way the header does, on plain vectors.
void SetVisible(std::vector<int>& order, std::vector<bool>& visible, int column, bool show) {
  // Asking for the state a column already has changes nothing, so the last case leaves {0, 1, 2}
  // as it was.
  if (visible[static_cast<size_t>(column)] == show) return;
  visible[static_cast<size_t>(column)] = show;
  // A shown column moves from its current position to the target that ShowTargetPosition computes
  // from its index and the visible count including itself: in the first case column 1, hidden at
  // position 2 of {0, 2, 1}, goes to position 1 and gives {0, 1, 2}.
  if (show) {
    int count = 0;
    for (bool v : visible) count += v ? 1 : 0;
    MoveToPosition(order, IndexToOrder(order, column), ShowTargetPosition(column, count));
  }
  // Runs on both hide and show, so every change ends with the hidden columns regrouped behind the
  // visible ones.
  order = MoveHiddenToEnd(order, visible);
}

// An order array is valid when it holds each of 0 to n - 1 once: duplicates, values of n or more
// and negatives fail, an empty array passes, and a null pointer fails whatever the count.
TEST(HeaderOrder, ValidOrderArrays) {
  struct Case {
    std::vector<int> order;
    bool valid;
  };
  const Case cases[] = {
      {{}, true},          {{0}, true},       {{2, 0, 1}, true}, {{0, 2, 2, 1}, false},
      {{0, 1, 4}, false},  {{-1, 0}, false},  {{1}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsValidOrderArray(c.order.data(), static_cast<int>(c.order.size())), c.valid) << ::testing::PrintToString(c.order);
  }
  EXPECT_FALSE(IsValidOrderArray(nullptr, 2));
  EXPECT_FALSE(IsValidOrderArray(nullptr, -1));
}

TEST(HeaderOrder, HidingAndShowingKeepsHiddenColumnsLast) {
  struct Step {
    int column;
    bool show;
    std::vector<int> order;
  };
  struct Case {
    int columns;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {3, {{1, false, {0, 2, 1}}, {1, true, {0, 1, 2}}}},
      {4, {{1, false, {0, 2, 3, 1}}, {2, false, {0, 3, 1, 2}}}},
      {4, {{1, false, {0, 2, 3, 1}}, {2, false, {0, 3, 1, 2}}, {2, true, {0, 3, 2, 1}}, {1, true, {0, 1, 3, 2}}}},
      // Showing a column whose index lies beyond the visible count puts it last of the visible ones.
      {4, {{0, false, {1, 2, 3, 0}}, {3, false, {1, 2, 0, 3}}, {3, true, {1, 2, 3, 0}}}},
      {3, {{1, true, {0, 1, 2}}}},
  };
  for (const Case& c : cases) {
    std::vector<int> order;
    for (int i = 0; i < c.columns; ++i) order.push_back(i);
    std::vector<bool> visible(static_cast<size_t>(c.columns), true);
    for (const Step& s : c.steps) {
      SetVisible(order, visible, s.column, s.show);
      EXPECT_EQ(order, s.order) << "column " << s.column << (s.show ? " shown" : " hidden");
    }
  }
}

// Visible columns keep their order and hidden ones follow in reverse order of appearance: hidden 3
// and 1 in {3, 0, 1, 2} come out as 1, 3.
TEST(HeaderOrder, MoveHiddenToEndPutsHiddenInReverse) {
  EXPECT_EQ(MoveHiddenToEnd({3, 0, 1, 2}, {true, false, true, false}), (std::vector<int>{0, 2, 1, 3}));
  EXPECT_EQ(MoveHiddenToEnd({}, {}), std::vector<int>{});
}

// MoveToPosition removes the entry at the first position and inserts it at the second: from 3 to 1
// turns {0, 1, 2, 3} into {0, 3, 1, 2}.
TEST(HeaderOrder, MoveToPositionEitherWay) {
  std::vector<int> order{0, 1, 2, 3};
  MoveToPosition(order, 3, 1);
  EXPECT_EQ(order, (std::vector<int>{0, 3, 1, 2}));
  // A column dragged behind hidden ones and then shown moves right.
  MoveToPosition(order, 0, 2);
  EXPECT_EQ(order, (std::vector<int>{3, 1, 0, 2}));
  // A source of -1 or a target equal to the size leaves the order as it is.
  MoveToPosition(order, -1, 2);
  MoveToPosition(order, 0, 4);
  EXPECT_EQ(order, (std::vector<int>{3, 1, 0, 2}));
}

// A fixed seed keeps the 200 runs of 1 to 7 columns and 20 random hide or show steps repeatable;
// after each step the order must be a permutation with no visible column after a hidden one.
TEST(HeaderOrder, RandomSequencesKeepTheInvariant) {
  std::mt19937 random(7);
  for (int run = 0; run < 200; ++run) {
    const int n = 1 + static_cast<int>(random() % 7);
    std::vector<int> order;
    for (int i = 0; i < n; ++i) order.push_back(i);
    std::vector<bool> visible(static_cast<size_t>(n), true);
    for (int step = 0; step < 20; ++step) {
      SetVisible(order, visible, static_cast<int>(random() % static_cast<unsigned>(n)), random() % 2 == 0);
      ASSERT_TRUE(IsValidOrderArray(order.data(), n));
      // Set at the first hidden column; any visible column seen after it fails the check.
      bool seenHidden = false;
      for (int column : order) {
        if (!visible[static_cast<size_t>(column)]) seenHidden = true;
        ASSERT_FALSE(seenHidden && visible[static_cast<size_t>(column)]) << "visible column after a hidden one";
      }
    }
  }
}

// FindVisibleItem starts at the item's position in the order and walks left to the first visible
// column: column 2 sits at position 3, column 1 before it is hidden, so column 3 at position 1 is
// the answer; a column missing from the order, or no visible column to the left, gives -1.
TEST(HeaderOrder, FindVisibleItemWalksLeft) {
  const std::vector<int> order{0, 3, 1, 2};
  const std::vector<bool> visible{true, false, false, true};
  struct Case {
    int item;
    int expected;
  };
  const Case cases[] = {{0, 0}, {3, 3}, {1, 3}, {2, 3}, {7, -1}};
  for (const Case& c : cases) EXPECT_EQ(FindVisibleItem(order, visible, c.item), c.expected) << c.item;
  EXPECT_EQ(FindVisibleItem({1, 0}, {false, false}, 0), -1);
  // IndexToOrder gives a column's position in the order, and -1 when the column is absent.
  EXPECT_EQ(IndexToOrder(order, 1), 2);
  EXPECT_EQ(IndexToOrder({}, 0), -1);
}

}  // namespace
