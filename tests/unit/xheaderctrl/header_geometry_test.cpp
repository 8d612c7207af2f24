// Sort arrows and divider dragging of the extended header, as pure geometry.
#include <gtest/gtest.h>

#include <vector>

#include "mfcctrls/xlistctrl/xheaderctrl_geometry.h"

namespace {

// Member-wise equality for POINT, which has none of its own; the point checks below use it inside
// EXPECT_TRUE.
bool operator==(const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }

// Entries are {column, direction}, and a column's arrow comes from the first entry naming it, with
// nEntry counting from 1 and 0 meaning no arrow: column 0 is first named by the second entry {0,
// 0}, so nEntry is 2 and the arrow points down.
TEST(HeaderGeometry, FirstStackEntryNamingAColumnGivesItsArrow) {
  const std::vector<t_HeaderSortInfo> stack{{2, 1}, {0, 0}, {2, 0}, {1, 1}};
  struct Case {
    int column;
    int entry;
    bool up;
  };
  const Case cases[] = {{2, 1, true}, {0, 2, false}, {1, 4, true}, {3, 0, false}};
  for (const Case& c : cases) {
    xheader::SortArrow arrow = xheader::FindSortArrow(stack, c.column);
    EXPECT_EQ(arrow.nEntry, c.entry) << c.column;
    if (c.entry) {
      EXPECT_EQ(arrow.bUp, c.up) << c.column;
    }
  }
  EXPECT_EQ(xheader::FindSortArrow({}, 0).nEntry, 0);
}

TEST(HeaderGeometry, ArrowPointsUpOrDown) {
  // R = 100, B = 20, d = 5.
  const RECT item{40, 0, 100, 20};
  // Up: pen1 runs from the apex (90, 5) down the right edge to (95, 14) and back along the base to
  // (83, 14); pen2 climbs the left edge from (84, 14) to (90, 4), one pixel past the apex.
  xheader::ArrowLines up = xheader::SortArrowLines(item, true);
  ASSERT_EQ(up.pen1.size(), 3u);
  ASSERT_EQ(up.pen2.size(), 2u);
  EXPECT_TRUE(up.pen1[0] == (POINT{90, 5}));
  EXPECT_TRUE(up.pen1[1] == (POINT{95, 14}));
  EXPECT_TRUE(up.pen1[2] == (POINT{83, 14}));
  EXPECT_TRUE(up.pen2[0] == (POINT{84, 14}));
  EXPECT_TRUE(up.pen2[1] == (POINT{90, 4}));
  // Down: pen1 is the right edge from (94, 5) to the tip (89, 15); pen2 goes from (88, 15) up the
  // left edge and back along the top to (94, 5).
  xheader::ArrowLines down = xheader::SortArrowLines(item, false);
  ASSERT_EQ(down.pen1.size(), 2u);
  ASSERT_EQ(down.pen2.size(), 3u);
  EXPECT_TRUE(down.pen1[0] == (POINT{94, 5}));
  EXPECT_TRUE(down.pen1[1] == (POINT{89, 15}));
  EXPECT_TRUE(down.pen2[0] == (POINT{88, 15}));
  EXPECT_TRUE(down.pen2[1] == (POINT{84, 5}));
  EXPECT_TRUE(down.pen2[2] == (POINT{94, 5}));
}

// The width is the start width plus the cursor travel x - down, floored at 0: 50 + 130 - 100 = 80,
// while x 40 gives -10 and so 0.
TEST(HeaderGeometry, DragNeverGivesNegativeWidths) {
  struct Case {
    int start, down, x, width;
  };
  const Case cases[] = {{50, 100, 130, 80}, {50, 100, 60, 10}, {50, 100, 40, 0}, {50, 100, -500, 0}};
  for (const Case& c : cases) EXPECT_EQ(xheader::DragWidth(c.start, c.down, c.x), c.width);
  const RECT item{40, 0, 100, 20};
  // The track line follows the cursor x but stops at the item's left edge, so x 10 gives 40.
  EXPECT_EQ(xheader::TrackLineX(item, 100, 120), 120);
  EXPECT_EQ(xheader::TrackLineX(item, 100, 10), 40);
}

}  // namespace
