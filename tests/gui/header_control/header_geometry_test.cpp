// Header geometry: item rectangles in display order, the divider zones (kHeaderDividerZone
// pixels each side of a divider, "open" right of a divider followed by zero-width items)
// and the layout answer.
#include "header_fixture.h"

namespace header_test {
namespace {

using platform::user::kHeaderDividerZone;

// Display order {2, 0, 1} puts item 2 at 0..70 and item 0 at 70..120. Zero-width item 1 collapses
// to the empty span 120..120.
TEST_F(HeaderTest, ItemRectanglesFollowTheDisplayOrder) {
  MakeHeader(HDS_BUTTONS);
  Insert(0, 50, "A");
  Insert(1, 0, "Hidden");
  Insert(2, 70, "C");
  std::vector<int> order{2, 0, 1};
  ASSERT_TRUE(SendMessageA(header, HDM_SETORDERARRAY, 3, reinterpret_cast<LPARAM>(order.data())));
  struct Expected {
    int item;
    RECT rect;
  };
  // Only left, right and bottom are compared, with bottom being the 24-pixel header height.
  for (const Expected& e : {Expected{2, {0, 0, 70, 24}}, Expected{0, {70, 0, 120, 24}}, Expected{1, {120, 0, 120, 24}}}) {
    RECT r{};
    ASSERT_TRUE(SendMessageA(header, HDM_GETITEMRECT, static_cast<WPARAM>(e.item), reinterpret_cast<LPARAM>(&r)));
    EXPECT_EQ(r.left, e.rect.left) << e.item;
    EXPECT_EQ(r.right, e.rect.right) << e.item;
    EXPECT_EQ(r.bottom, e.rect.bottom) << e.item;
  }
  RECT r{};
  // Index 3 is past the last of the three items, so the rectangle query fails.
  EXPECT_FALSE(SendMessageA(header, HDM_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&r)));
}

TEST_F(HeaderTest, HitTestZones) {
  MakeHeader(HDS_BUTTONS);
  Insert(0, 50, "A");      // 0..50
  Insert(1, 0, "Hidden");  // zero width at 50
  Insert(2, 60, "C");      // 50..110
  Insert(3, 0, "Gone");    // zero width at 110, last
  // Pins the zone at 4 so the case coordinates below stay correct.
  static_assert(kHeaderDividerZone == 4, "the zone documented for callers");
  const int z = kHeaderDividerZone;
  struct Case {
    POINT pt;
    UINT flags;
    int item;
  };
  // With z = 4, x 46..49 is item 0's divider. x 50..53 opens zero-width item 1 rather than moving
  // item 0's divider, and x 54 is inside item 2. The same pattern repeats at 110 with item 3, and
  // x 114 is past every item.
  const Case cases[] = {
      {{2, 10}, HHT_ONHEADER, 0},          // no divider at the left edge
      {{20, 10}, HHT_ONHEADER, 0},
      {{50 - z - 1, 10}, HHT_ONHEADER, 0},
      {{50 - z, 10}, HHT_ONDIVIDER, 0},
      {{49, 10}, HHT_ONDIVIDER, 0},
      {{50, 10}, HHT_ONDIVOPEN, 1},        // right of a divider followed by a zero-width item
      {{50 + z - 1, 10}, HHT_ONDIVOPEN, 1},
      {{50 + z, 10}, HHT_ONHEADER, 2},
      {{110 - z, 10}, HHT_ONDIVIDER, 2},
      {{110, 10}, HHT_ONDIVOPEN, 3},
      {{110 + z - 1, 10}, HHT_ONDIVOPEN, 3},
      {{110 + z, 10}, HHT_NOWHERE, -1},
      {{20, -1}, HHT_ABOVE, -1},
      {{20, 24}, HHT_BELOW, -1},
      {{-1, 10}, HHT_TOLEFT, -1},
      {{400, 10}, HHT_TORIGHT, -1},
  };
  for (const Case& c : cases) {
    HDHITTESTINFO hit{};
    hit.pt = c.pt;
    LRESULT item = SendMessageA(header, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    EXPECT_EQ(hit.flags, c.flags) << c.pt.x << "," << c.pt.y;
    EXPECT_EQ(hit.iItem, c.item) << c.pt.x << "," << c.pt.y;
    // The message's return value must equal the iItem written into the structure.
    EXPECT_EQ(item, c.item) << c.pt.x << "," << c.pt.y;
  }

  // Without zero-width items after it, both halves are the plain divider.
  ASSERT_TRUE(SendMessageA(header, HDM_DELETEITEM, 3, 0));
  HDHITTESTINFO hit{};
  hit.pt = {111, 10};
  SendMessageA(header, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
  EXPECT_EQ(hit.flags, HHT_ONDIVIDER);
  EXPECT_EQ(hit.iItem, 2);
}

TEST_F(HeaderTest, LayoutTakesTheTopOfTheArea) {
  MakeHeader(HDS_BUTTONS);
  RECT area{5, 10, 305, 210};
  WINDOWPOS pos{};
  // HDLAYOUT points at the caller's area and at a WINDOWPOS that the header fills in.
  HDLAYOUT layout{&area, &pos};
  ASSERT_TRUE(SendMessageA(header, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout)));
  EXPECT_EQ(pos.hwnd, header);
  EXPECT_EQ(pos.x, 5);
  EXPECT_EQ(pos.y, 10);
  EXPECT_EQ(pos.cx, 300);
  EXPECT_GT(pos.cy, 10);
  // The header claims the top strip of the area, x 5..305 from y 10, and the area's top moves down
  // by the header's height.
  EXPECT_EQ(area.top, 10 + pos.cy);

  // With HDS_HIDDEN the header takes zero height and leaves the area as it was.
  SetWindowLongA(header, GWL_STYLE, GetWindowLongA(header, GWL_STYLE) | HDS_HIDDEN);
  area = RECT{0, 0, 100, 100};
  ASSERT_TRUE(SendMessageA(header, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout)));
  EXPECT_EQ(pos.cy, 0);
  EXPECT_EQ(area.top, 0);

  layout.pwpos = nullptr;
  // With no WINDOWPOS to fill, HDM_LAYOUT fails.
  EXPECT_FALSE(SendMessageA(header, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout)));
}

}  // namespace
}  // namespace header_test
