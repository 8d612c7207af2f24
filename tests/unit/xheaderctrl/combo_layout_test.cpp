// The combo drop-down's geometry, key and scroll tables.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "mfcctrls/xlistctrl/xcombolist_layout.h"
#include "platform/user/winuser.h"

namespace {

TEST(ComboLayout, ShrinksToWholeRows) {
  // A 110-pixel window with a 1-pixel border and 16-pixel rows shows 6 rows in 100 pixels.
  xcombo::Layout layout = xcombo::ComputeLayout({200, 300, 300, 410}, {0, 0, 98, 108}, 16, 11);
  // Traced: the 108-pixel client, less 1 pixel at top and bottom, leaves 106, which holds 6 whole
  // rows of 16 (96). The 10 spare pixels come off the window's bottom (410 to 400), and the
  // 11-pixel scroll bar sits at the client's right edge, 87 to 98.
  EXPECT_EQ(layout.nRows, 6);
  EXPECT_EQ(layout.window.top, 300);
  EXPECT_EQ(layout.window.bottom, 400);
  EXPECT_EQ(layout.window.left, 200);
  EXPECT_EQ(layout.window.right, 300);
  EXPECT_EQ(layout.listBox.left, 1);
  EXPECT_EQ(layout.listBox.top, 1);
  EXPECT_EQ(layout.listBox.right, 87);
  EXPECT_EQ(layout.listBox.bottom, 97);
  EXPECT_EQ(layout.scrollBar.left, 87);
  EXPECT_EQ(layout.scrollBar.right, 98);
  EXPECT_EQ(layout.scrollBar.top, 1);
  EXPECT_EQ(layout.scrollBar.bottom, 97);
}

TEST(ComboLayout, ZeroRowHeightDoesNotDivideByZero) {
  // With a row height of 0 the call still returns, with the 10 rows this case expects.
  xcombo::Layout layout = xcombo::ComputeLayout({0, 0, 50, 10}, {0, 0, 48, 8}, 0, 11);
  EXPECT_EQ(layout.nRows, 10);
}

TEST(ComboLayout, KeysMoveTheScrollPosition) {
  const std::vector<std::string> strings{"apple", "Rose", "banana", "rye", "cherry", "red"};
  // The list box's prefix search: after start, wrapping round, without case.
  auto find = [&strings](int start, char letter) {
    const int n = static_cast<int>(strings.size());
    for (int k = 1; k <= n; ++k) {
      const std::string& s = strings[static_cast<size_t>((start + k) % n)];
      if (!s.empty() && std::toupper(static_cast<unsigned char>(s[0])) == letter) return (start + k) % n;
    }
    return -1;
  };
  using Kind = xcombo::KeyAction::Kind;
  struct Case {
    UINT key;
    int current;
    Kind kind;
    int position;
  };
  // Positions are not clamped here: Up from 0 gives -1, End gives 6 for six entries, Next from 0
  // gives 5 and Prior from 4 gives -1. 'R' cycles through Rose, rye and red (1, 3, 5, then 1
  // again); 'Z', digits and space do nothing.
  const Case cases[] = {
      {VK_RETURN, 2, Kind::kEnter, 0},  {VK_ESCAPE, 2, Kind::kEscape, 0}, {VK_DOWN, 2, Kind::kMove, 3},
      {VK_UP, 0, Kind::kMove, -1},      {VK_NEXT, 0, Kind::kMove, 5},     {VK_PRIOR, 4, Kind::kMove, -1},
      {VK_HOME, 4, Kind::kMove, 0},     {VK_END, 1, Kind::kMove, 6},      {'R', 1, Kind::kMove, 3},
      {'R', 3, Kind::kMove, 5},         {'R', 5, Kind::kMove, 1},         {'Z', 0, Kind::kNone, 0},
      {'5', 0, Kind::kNone, 0},         {VK_SPACE, 0, Kind::kNone, 0},
  };
  for (const Case& c : cases) {
    xcombo::KeyAction action = xcombo::KeyToAction(c.key, c.current, 6, 6, find);
    EXPECT_EQ(action.kind, c.kind) << c.key;
    // Only move actions carry a position.
    if (c.kind == Kind::kMove) {
      EXPECT_EQ(action.nPosition, c.position) << c.key;
    }
  }
}

TEST(ComboLayout, ScrollCodesAndClamping) {
  struct Case {
    UINT code;
    int expected;  // -100: nothing
  };
  const Case cases[] = {{SB_LINEUP, 2},     {SB_LINEDOWN, 4},   {SB_PAGEUP, -3},        {SB_PAGEDOWN, 9},
                        {SB_THUMBTRACK, 7}, {SB_THUMBPOSITION, 7}, {SB_TOP, 0},         {SB_BOTTOM, 10},
                        {SB_ENDSCROLL, -100}};
  for (const Case& c : cases) {
    // Traced from the table: line codes step 3 by one (2, 4), page codes by 6 without clamping
    // (-3, 9), the thumb codes take 7, top gives 0, bottom gives 10, and SB_ENDSCROLL gives no
    // position.
    auto position = xcombo::ScrollCodePosition(c.code, 7, 3, 6, 10);
    if (c.expected == -100) {
      EXPECT_FALSE(position.has_value()) << c.code;
    } else {
      ASSERT_TRUE(position.has_value()) << c.code;
      EXPECT_EQ(*position, c.expected) << c.code;
    }
  }
  // ClampPosition keeps a position within 0 to the given maximum, both ends included.
  EXPECT_EQ(xcombo::ClampPosition(-3, 10), 0);
  EXPECT_EQ(xcombo::ClampPosition(12, 10), 10);
  EXPECT_EQ(xcombo::ClampPosition(4, 10), 4);
}

}  // namespace
