// Rectangles, hit tests, autosize widths and scrolling, all read from the header's widths
// and order at the time of asking.
#include "list_view_fixture.h"
#include "platform/comctl/image_list.h"
#include "platform/gdi/gdi.h"

namespace list_view_test {
namespace {

HWND Header(HWND list) { return reinterpret_cast<HWND>(Send(list, LVM_GETHEADER)); }

// The header sits at the list's client top, so its height is also the y at which the first row
// starts.
int HeaderBottom(HWND list) {
  RECT r;
  GetWindowRect(Header(list), &r);
  return r.bottom - r.top;
}

int RowHeight(HWND list) {
  // The part code travels in left. Row 0 is measured, and every row is taken to share its height.
  RECT row{LVIR_BOUNDS, 0, 0, 0};
  Send(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
  return row.bottom - row.top;
}

class Geometry : public ListViewTest {
 protected:
  void SetUp() override {
    ListViewTest::SetUp();
    // Check boxes and sub-item images make column 0 reserve a state-icon slot and a small-icon
    // slot ahead of its label.
    MakeList(0, LVS_EX_CHECKBOXES | LVS_EX_SUBITEMIMAGES);
    // 16-pixel images, so the icon slot is the 16 added to kListStateIconWidth in the label checks
    // below.
    images = ImageList_Create(16, 16, ILC_COLOR24, 2, 2);
    Send(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
    AddColumn("A", 100);
    AddColumn("B", 60);
    AddColumn("C", 40);
    for (const char* text : {"r0", "r1", "r2"}) AddRow(text);
  }
  void TearDown() override {
    ListViewTest::TearDown();
    // The list is destroyed by the base TearDown before the image list it used is freed.
    ImageList_Destroy(images);
  }
  HIMAGELIST images = nullptr;
};

TEST_F(Geometry, SubItemRectanglesWithTheColumnZeroQuirks) {
  int top = HeaderBottom(list);
  int height = RowHeight(list);
  EXPECT_GE(height, 17);  // the check box and the 16-pixel icons fit
  RECT bounds0 = SubRect(1, 0, LVIR_BOUNDS);
  EXPECT_EQ(bounds0.left, 0);
  // Columns are 100, 60 and 40 wide, so the whole row runs from 0 to 200; row 1 starts one row
  // height below the header.
  EXPECT_EQ(bounds0.right, 200);  // sub-item 0's bounds: the whole row
  EXPECT_EQ(bounds0.top, top + height);
  RECT icon0 = SubRect(1, 0, LVIR_ICON);
  RECT label0 = SubRect(1, 0, LVIR_LABEL);
  EXPECT_EQ(icon0.left, platform::user::kListStateIconWidth);
  EXPECT_EQ(label0.left, platform::user::kListStateIconWidth + 16);
  EXPECT_EQ(label0.right, 100);
  RECT bounds1 = SubRect(1, 1, LVIR_BOUNDS);
  RECT label1 = SubRect(1, 1, LVIR_LABEL);
  EXPECT_EQ(bounds1.left, 100);
  EXPECT_EQ(bounds1.right, 160);
  EXPECT_EQ(label1.left, bounds1.left);  // a sub-item's label includes its image
  EXPECT_EQ(label1.right, bounds1.right);
  RECT bad{LVIR_BOUNDS, 5, 0, 0};
  // Sub-item 5 names no column and item 9 no row (there are three rows), so both requests fail.
  EXPECT_FALSE(Send(list, LVM_GETSUBITEMRECT, 1, reinterpret_cast<LPARAM>(&bad)));
  EXPECT_FALSE(Send(list, LVM_GETSUBITEMRECT, 9, reinterpret_cast<LPARAM>(&bad)));
}

TEST_F(Geometry, ReorderedAndResizedColumnsAreReadFromTheHeader) {
  int order[] = {2, 0, 1};
  // With display order C, A, B at widths 40, 100 and 60, C spans 0–40, A spans 40–140 and B spans
  // 140–200.
  ASSERT_TRUE(Send(Header(list), HDM_SETORDERARRAY, 3, reinterpret_cast<LPARAM>(order)));
  EXPECT_EQ(SubRect(0, 2, LVIR_BOUNDS).left, 0);
  EXPECT_EQ(SubRect(0, 0, LVIR_LABEL).right, 140);
  EXPECT_EQ(SubRect(0, 1, LVIR_BOUNDS).left, 140);
  int got[3] = {};
  ASSERT_TRUE(Send(list, LVM_GETCOLUMNORDERARRAY, 3, reinterpret_cast<LPARAM>(got)));
  EXPECT_EQ(got[0], 2);
  HDITEMA wide{};
  wide.mask = HDI_WIDTH;
  wide.cxy = 10;
  Send(Header(list), HDM_SETITEMA, 2, reinterpret_cast<LPARAM>(&wide));
  // After C shrinks to 10, sub-item 0's bounds still cover the row: 10 + 100 + 60 = 170.
  EXPECT_EQ(SubRect(0, 0, LVIR_BOUNDS).right, 170);
}

TEST_F(Geometry, HitTestsNameTheCellAndThePart) {
  // Two pixels into row 1, below the header and row 0.
  int y = HeaderBottom(list) + RowHeight(list) + 2;  // row 1
  struct Case {
    int x;
    int item;
    int sub_item;
    UINT flags;
  };
  // With columns at 0–100, 100–160 and 160–200: x 3 hits the check box, 20 the icon and 50 the
  // label of column 0; 120 falls in B, 199 in C; and 250 lies past 200, to the right.
  for (const Case& c : {Case{3, 1, 0, LVHT_ONITEMSTATEICON}, Case{20, 1, 0, LVHT_ONITEMICON}, Case{50, 1, 0, LVHT_ONITEMLABEL},
                        Case{120, 1, 1, LVHT_ONITEMLABEL}, Case{199, 1, 2, LVHT_ONITEMLABEL}, Case{250, -1, -1, LVHT_TORIGHT}}) {
    LVHITTESTINFO hit{};
    hit.pt = POINT{c.x, y};
    EXPECT_EQ(Send(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)), c.item) << c.x;
    EXPECT_EQ(hit.iItem, c.item) << c.x;
    EXPECT_EQ(hit.iSubItem, c.sub_item) << c.x;
    EXPECT_EQ(hit.flags, c.flags) << c.x;
  }
  LVHITTESTINFO below{};
  // Ten rows down is well below the three rows, so nothing is hit.
  below.pt = POINT{50, HeaderBottom(list) + 10 * RowHeight(list)};
  EXPECT_EQ(Send(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&below)), -1);
  EXPECT_EQ(below.flags, LVHT_NOWHERE);
  LVHITTESTINFO above{};
  // y 1 falls inside the header, above any row.
  above.pt = POINT{50, 1};
  EXPECT_EQ(Send(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&above)), -1);
}

TEST_F(Geometry, AutosizeWidthsFollowTheWidestTextAndTheHeader) {
  SetText(1, 1, "a rather long cell text");
  int text = static_cast<int>(Send(list, LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>("a rather long cell text")));
  ASSERT_GT(text, 0);
  ASSERT_TRUE(Send(list, LVM_SETCOLUMNWIDTH, 1, LVSCW_AUTOSIZE));
  // Autosize is the widest cell text plus kListTextPad on both sides.
  EXPECT_EQ(Send(list, LVM_GETCOLUMNWIDTH, 1), text + 2 * platform::user::kListTextPad);
  // Column 0 adds the check box and icon space.
  int r1 = static_cast<int>(Send(list, LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>("r1")));
  ASSERT_TRUE(Send(list, LVM_SETCOLUMNWIDTH, 0, LVSCW_AUTOSIZE));
  // Checked with GE because column 0 sizes to its widest text among r0, r1 and r2 and then adds
  // the check box and icon slots.
  EXPECT_GE(Send(list, LVM_GETCOLUMNWIDTH, 0), r1 + 2 * platform::user::kListTextPad + platform::user::kListStateIconWidth + 16);
  // The header's title counts with USEHEADER; an empty column gets at least that.
  ASSERT_TRUE(Send(list, LVM_SETCOLUMNWIDTH, 1, LVSCW_AUTOSIZE_USEHEADER));
  // The long cell text is wider than the title "B", so including the header changes nothing.
  EXPECT_EQ(Send(list, LVM_GETCOLUMNWIDTH, 1), text + 2 * platform::user::kListTextPad);
  // The rightmost column fills what the client area has left.
  ASSERT_TRUE(Send(list, LVM_SETCOLUMNWIDTH, 2, LVSCW_AUTOSIZE_USEHEADER));
  RECT client;
  GetClientRect(list, &client);
  int others = static_cast<int>(Send(list, LVM_GETCOLUMNWIDTH, 0) + Send(list, LVM_GETCOLUMNWIDTH, 1));
  int title = static_cast<int>(Send(list, LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>("C"))) + platform::user::kListHeaderTextPad;
  // The last column fills the client width left after columns 0 and 1, but never drops below its
  // title width plus kListHeaderTextPad.
  EXPECT_EQ(Send(list, LVM_GETCOLUMNWIDTH, 2), std::max<LRESULT>(client.right - others, title));
}

TEST_F(Geometry, EnsureVisibleScrollsByRowsAndKeepsRectanglesInStep) {
  // This makes 33 rows, more than a 200-pixel list shows at once.
  for (int i = 0; i < 30; ++i) AddRow("more");
  EXPECT_EQ(Send(list, LVM_GETTOPINDEX), 0);
  ASSERT_TRUE(Send(list, LVM_ENSUREVISIBLE, 25, FALSE));
  int top = static_cast<int>(Send(list, LVM_GETTOPINDEX));
  int page = static_cast<int>(Send(list, LVM_GETCOUNTPERPAGE));
  // Row 25 becomes the last visible row; if a page holds 9 rows, the top index is 17.
  EXPECT_EQ(top, 25 - page + 1);
  EXPECT_TRUE(GetWindowLongA(list, GWL_STYLE) & WS_VSCROLL);
  EXPECT_EQ(GetScrollPos(list, SB_VERT), top);
  // The scroll position is counted in rows, and the new top row starts right under the header.
  EXPECT_EQ(SubRect(top, 1, LVIR_BOUNDS).top, HeaderBottom(list));
  Send(list, WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(Send(list, LVM_GETTOPINDEX), 0);
}

TEST_F(Geometry, HorizontalScrollingMovesCellsAndHeaderLeft) {
  HDITEMA wide{};
  wide.mask = HDI_WIDTH;
  wide.cxy = 400;
  // B grows to 400, so the columns total 540 and overflow the 300-wide list.
  Send(Header(list), HDM_SETITEMA, 1, reinterpret_cast<LPARAM>(&wide));
  EXPECT_TRUE(GetWindowLongA(list, GWL_STYLE) & WS_HSCROLL);
  Send(list, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 30), 0);
  // B starts at 100 and the view scrolled by 30, so B now starts at 70.
  EXPECT_EQ(SubRect(0, 1, LVIR_BOUNDS).left, 100 - 30);
  RECT header;
  GetWindowRect(Header(list), &header);
  POINT left{header.left, header.top};
  ScreenToClient(list, &left);
  // The header window moves left by the same 30, keeping titles over their columns.
  EXPECT_EQ(left.x, -30);
  LVHITTESTINFO hit{};
  // x 75 on screen is 105 in content after the 30-pixel scroll, which lies inside B (100–500).
  hit.pt = POINT{75, HeaderBottom(list) + 2};
  Send(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
  EXPECT_EQ(hit.iSubItem, 1);
}

}  // namespace
}  // namespace list_view_test
