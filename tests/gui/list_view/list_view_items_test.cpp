// Items, columns through the header, the header child itself and the sort.
#include <vector>

#include "list_view_fixture.h"

namespace list_view_test {
namespace {

HWND Header(HWND list) { return reinterpret_cast<HWND>(Send(list, LVM_GETHEADER)); }

// Reads a column's width straight from the header, bypassing the list.
int HeaderWidth(HWND header, int index) {
  HDITEMA item{};
  item.mask = HDI_WIDTH;
  Send(header, HDM_GETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  return item.cxy;
}

TEST_F(ListViewTest, ReportViewHasAHeaderChildWithIdZeroPlacedOnTop) {
  ASSERT_NE(MakeList(), nullptr);
  HWND header = Header(list);
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(GetParent(header), list);
  EXPECT_EQ(GetDlgCtrlID(header), 0);
  EXPECT_TRUE(GetWindowLongA(header, GWL_STYLE) & HDS_BUTTONS);
  RECT r;
  GetWindowRect(header, &r);
  POINT top_left{r.left, r.top};
  ScreenToClient(list, &top_left);
  EXPECT_EQ(top_left.y, 0);
  EXPECT_GT(r.bottom - r.top, 0);
}

TEST_F(ListViewTest, SwitchingIntoReportViewLaterCreatesTheHeader) {
  // Created in list view without MakeList, so no header exists yet.
  list = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_LIST, 0, 0, 200, 100, parent, nullptr, nullptr, nullptr);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(Header(list), nullptr);
  // Only the view-type bits change; moving into report view creates the header, again with id 0.
  SetWindowLongA(list, GWL_STYLE, static_cast<LONG>((GetWindowLongA(list, GWL_STYLE) & ~LVS_TYPEMASK) | LVS_REPORT));
  ASSERT_NE(Header(list), nullptr);
  EXPECT_EQ(GetDlgCtrlID(Header(list)), 0);
}

TEST_F(ListViewTest, TheHeaderStyleFollowsTheList) {
  // LVS_NOCOLUMNHEADER hides the header and LVS_NOSORTHEADER leaves out HDS_BUTTONS.
  MakeList(LVS_NOCOLUMNHEADER | LVS_NOSORTHEADER);
  AddColumn("A", 50);
  AddRow("r0");
  HWND header = Header(list);
  ASSERT_NE(header, nullptr);
  EXPECT_FALSE(GetWindowLongA(header, GWL_STYLE) & WS_VISIBLE);
  EXPECT_FALSE(GetWindowLongA(header, GWL_STYLE) & HDS_BUTTONS);
  // A hidden header takes no room, so rows start at y 0.
  EXPECT_EQ(SubRect(0, 0, LVIR_BOUNDS).top, 0);  // rows start at the top
  // Changing the list's style alone updates the header's visibility, buttons and row offset, with
  // no other message sent.
  SetWindowLongA(list, GWL_STYLE, GetWindowLongA(list, GWL_STYLE) & ~static_cast<LONG>(LVS_NOCOLUMNHEADER | LVS_NOSORTHEADER));
  EXPECT_TRUE(GetWindowLongA(header, GWL_STYLE) & WS_VISIBLE);
  EXPECT_TRUE(GetWindowLongA(header, GWL_STYLE) & HDS_BUTTONS);
  EXPECT_GT(SubRect(0, 0, LVIR_BOUNDS).top, 0);
  // The wparam mask confines the change to the drag-drop bit, which the list passes on to the
  // header as HDS_DRAGDROP.
  Send(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_HEADERDRAGDROP, LVS_EX_HEADERDRAGDROP);
  EXPECT_TRUE(GetWindowLongA(header, GWL_STYLE) & HDS_DRAGDROP);
}

TEST_F(ListViewTest, ColumnsLiveInTheHeaderAndCellsFollowThem) {
  MakeList();
  AddColumn("A", 50);
  AddColumn("B", 60, LVCFMT_RIGHT);
  AddColumn("C", 70);
  HWND header = Header(list);
  EXPECT_EQ(Send(header, HDM_GETITEMCOUNT), 3);
  EXPECT_EQ(HeaderWidth(header, 1), 60);
  // A width set on the header is what the list reports.
  HDITEMA wide{};
  wide.mask = HDI_WIDTH;
  wide.cxy = 90;
  // A width set directly on the header is read back through the list, so the header alone holds
  // column widths.
  Send(header, HDM_SETITEMA, 1, reinterpret_cast<LPARAM>(&wide));
  EXPECT_EQ(Send(list, LVM_GETCOLUMNWIDTH, 1), 90);
  LVCOLUMNA column{};
  column.mask = LVCF_FMT | LVCF_WIDTH;
  ASSERT_TRUE(Send(list, LVM_GETCOLUMNA, 1, reinterpret_cast<LPARAM>(&column)));
  EXPECT_EQ(column.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_RIGHT);
  EXPECT_EQ(column.cx, 90);

  AddRow("a0");
  SetText(0, 1, "b0");
  SetText(0, 2, "c0");
  // Deleting column 1 shifts C's cell text down into sub-item 1.
  ASSERT_TRUE(Send(list, LVM_DELETECOLUMN, 1));
  EXPECT_EQ(Send(header, HDM_GETITEMCOUNT), 2);
  EXPECT_EQ(Text(0, 1), "c0");
  LVCOLUMNA inserted{};
  inserted.mask = LVCF_TEXT | LVCF_WIDTH;
  inserted.pszText = const_cast<char*>("N");
  inserted.cx = 10;
  // Inserting at 0 shifts the existing columns right along with their cell texts: a0 moves to
  // sub-item 1 and c0 to sub-item 2.
  EXPECT_EQ(Send(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&inserted)), 0);
  EXPECT_EQ(Text(0, 1), "a0");
  EXPECT_EQ(Text(0, 2), "c0");
  // Only three columns exist, so index 7 fails.
  EXPECT_FALSE(Send(list, LVM_DELETECOLUMN, 7));
}

TEST_F(ListViewTest, ItemsInsertDeleteAndKeepTheirData) {
  MakeList();
  AddColumn("A", 50);
  EXPECT_EQ(AddRow("one", 11), 0);
  EXPECT_EQ(AddRow("two", 22), 1);
  LVITEMA front{};
  front.mask = LVIF_TEXT | LVIF_PARAM;
  front.pszText = const_cast<char*>("zero");
  front.lParam = 0;
  // iItem 0 puts the row first and moves one and two to indices 1 and 2.
  EXPECT_EQ(Send(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&front)), 0);
  front.iItem = 99;  // past the end: appended
  EXPECT_EQ(Send(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&front)), 3);
  front.iItem = -1;
  // A negative index is rejected with -1.
  EXPECT_EQ(Send(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&front)), -1);
  EXPECT_EQ(Text(1, 0), "one");
  LVFINDINFOA find{};
  find.flags = LVFI_PARAM;
  find.lParam = 22;
  // A start of -1 searches from the first row; data 22 (two) sits at index 2 after the front
  // insert.
  EXPECT_EQ(Send(list, LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)), 2);
  ASSERT_TRUE(Send(list, LVM_DELETEITEM, 1));
  EXPECT_EQ(Send(list, LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)), 1);
  // After the delete three rows remain (0 to 2), so index 3 fails.
  EXPECT_FALSE(Send(list, LVM_DELETEITEM, 3));
  ASSERT_TRUE(Send(list, LVM_DELETEALLITEMS));
  EXPECT_EQ(Send(list, LVM_GETITEMCOUNT), 0);
}

// The comparator receives no list handle, so it reaches the list and records its findings through
// the global g_probe.
struct SortProbe {
  HWND list;
  std::vector<int> positions_of_7;  // where the data 7 was found during the sort
};
SortProbe* g_probe = nullptr;

// On every comparison it looks up where data 7 sits. Seeing index 2 every time shows the rows keep
// their old order until the sort ends.
int ByTens(LPARAM a, LPARAM b, LPARAM) {
  LVFINDINFOA find{};
  find.flags = LVFI_PARAM;
  find.lParam = 7;
  g_probe->positions_of_7.push_back(static_cast<int>(Send(g_probe->list, LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find))));
  // Orders rows by their tens digit only: 7 gives 0, 12 and 14 give 1, 31 and 33 give 3. Equal
  // digits compare as 0, so the expected 12-before-14 and 31-before-33 order shows a stable sort.
  return static_cast<int>(a / 10 - b / 10);
}

// The answer depends only on the parity of a + b and is 1 even when a equals b, so it defines no
// consistent order.
int Contrary(LPARAM a, LPARAM b, LPARAM) { return (a + b) % 2 ? -1 : 1; }

TEST_F(ListViewTest, SortIsStableCarriesStatesAndReentrantReadsSeeTheOldOrder) {
  MakeList(0, LVS_EX_CHECKBOXES);
  AddColumn("A", 50);
  for (LPARAM p : {31, 12, 7, 33, 14}) AddRow("x", p);
  LVITEMA select{};
  select.state = LVIS_SELECTED;
  select.stateMask = LVIS_SELECTED;
  Send(list, LVM_SETITEMSTATE, 3, reinterpret_cast<LPARAM>(&select));  // the 33
  Send(list, LVM_SETITEMSTATE, 3, reinterpret_cast<LPARAM>(&select));
  // Cleared so the check below counts only notifications sent during the sort.
  notices.clear();
  SortProbe probe{list, {}};
  g_probe = &probe;
  ASSERT_TRUE(Send(list, LVM_SORTITEMS, 0, reinterpret_cast<LPARAM>(&ByTens)));
  g_probe = nullptr;
  for (int at : probe.positions_of_7) EXPECT_EQ(at, 2);
  std::vector<LPARAM> order;
  for (int i = 0; i < 5; ++i) {
    LVITEMA item{};
    item.mask = LVIF_PARAM;
    item.iItem = i;
    Send(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    order.push_back(item.lParam);
  }
  EXPECT_EQ(order, (std::vector<LPARAM>{7, 12, 14, 31, 33}));
  // The 33 moved from index 3 to 4, and its selection moved with it without any LVN_ITEMCHANGED.
  EXPECT_EQ(State(4, LVIS_SELECTED), LVIS_SELECTED);
  EXPECT_TRUE(Of(LVN_ITEMCHANGED).empty());
  // A comparator that is no order at all still leaves every row in place once.
  ASSERT_TRUE(Send(list, LVM_SORTITEMS, 0, reinterpret_cast<LPARAM>(&Contrary)));
  EXPECT_EQ(Send(list, LVM_GETITEMCOUNT), 5);
  // A null comparator makes the sort fail.
  EXPECT_FALSE(Send(list, LVM_SORTITEMS, 0, 0));
}

TEST_F(ListViewTest, HeaderClickBecomesColumnClick) {
  MakeList();
  AddColumn("A", 50);
  AddColumn("B", 60);
  RECT r;
  GetWindowRect(Header(list), &r);
  // 70 pixels into the header lands in B (50–110), near its top edge.
  POINT p{r.left + 70, r.top + 3};
  ScreenToClient(list, &p);
  Click(p.x, p.y);
  auto clicks = Of(LVN_COLUMNCLICK);
  ASSERT_EQ(clicks.size(), 1u);
  // A column click has no item, so item stays -1 and sub_item names the column.
  EXPECT_EQ(clicks[0].item, -1);
  EXPECT_EQ(clicks[0].sub_item, 1);
  // Without HDS_BUTTONS the header reports no click.
  HWND header = Header(list);
  // The style is cleared on the header itself, not on the list.
  SetWindowLongA(header, GWL_STYLE, GetWindowLongA(header, GWL_STYLE) & ~static_cast<LONG>(HDS_BUTTONS));
  Click(p.x, p.y);
  EXPECT_EQ(Of(LVN_COLUMNCLICK).size(), 1u);
}

}  // namespace
}  // namespace list_view_test
