/*
 * Tests how CXListCtrl keeps one record per cell and how it handles clicks. Records grow and
 * shrink with the columns, item-wide values stay in the first cell record, and out-of-range
 * arguments fail. Checkbox clicks toggle the cell and tell the parent, while disabled items and
 * refused selections keep their state. Cell rectangles follow the column order, and tooltip ids
 * are built from the item and column. Each test starts from MakeList with the first-column texts
 * and uses host to read or answer what the list sends its parent.
 */
#include "mfcctrls/xlistctrl/xlistmsgs.h"
#include "xlist_fixture.h"

namespace xlist_test {
namespace {

TEST_F(XListTest, InsertedItemsCarryOneRecordPerColumn) {
  MakeList({"a", "b"});
  XListItemRecords* records = list.GetRecords(1);
  ASSERT_NE(records, nullptr);
  // The list has three columns here, so each item holds three cell records numbered by item and
  // sub-item.
  ASSERT_EQ(records->cells.size(), 3u);
  EXPECT_EQ(records->cells[2].nSubItem, 2);
  EXPECT_EQ(records->cells[0].nItem, 1);
  EXPECT_EQ(records->cells[0].crText, ::GetSysColor(COLOR_WINDOWTEXT));

  EXPECT_TRUE(list.SetItemData(1, 1234));
  EXPECT_EQ(list.GetItemData(1), 1234u);
  // Item 5 and column 3 lie past the two items and three columns, so both calls fail; GetCheckbox
  // answers -1 for column 7.
  EXPECT_FALSE(list.SetBold(5, 0, TRUE));
  EXPECT_FALSE(list.SetBold(0, 3, TRUE));
  EXPECT_EQ(list.GetCheckbox(0, 7), -1);
}

TEST_F(XListTest, ColumnsAddedOrRemovedLaterKeepRecordsInStep) {
  MakeList({"a", "b"});
  ASSERT_TRUE(list.SetItemData(0, 55));
  // Inserting at position 0 adds a fourth cell record to each item, yet the item data stays
  // reachable through record 0.
  ASSERT_EQ(list.InsertColumn(0, "First", LVCFMT_LEFT, 40), 0);
  ASSERT_EQ(list.GetRecords(0)->cells.size(), 4u);
  EXPECT_EQ(list.GetItemData(0), 55u) << "item-wide values stay with record 0";
  EXPECT_TRUE(list.SetCheckbox(1, 3, 1));
  EXPECT_EQ(list.GetCheckbox(1, 3), 1);
  ASSERT_NE(list.GetXHeaderCtrl()->GetItemInfo(0), nullptr);
  EXPECT_EQ(list.GetXHeaderCtrl()->GetItemInfo(0)->nSavedWidth, 40);

  ASSERT_TRUE(list.DeleteColumn(1));
  EXPECT_EQ(list.GetRecords(1)->cells.size(), 3u);
  // The checkbox set at column 3 sits at column 2 once column 1 is deleted.
  EXPECT_EQ(list.GetCheckbox(1, 2), 1) << "the check cell moved left with its column";
  EXPECT_EQ(list.GetItemData(0), 55u);
  EXPECT_TRUE(list.DeleteAllColumns());
  EXPECT_EQ(list.GetColumns(), 0);
}

TEST_F(XListTest, SetItemTextWithTheSameTextIsTrue) {
  MakeList({"a"});
  EXPECT_TRUE(list.SetItemText(0, 1, "x"));
  EXPECT_TRUE(list.SetItemText(0, 1, "x"));
  EXPECT_EQ(list.GetItemText(0, 1), CString("x"));
  LVITEM bad{};
  bad.iItem = -1;
  EXPECT_FALSE(list.SetItem(&bad));
}

TEST_F(XListTest, NegativeImageClearsOnlyTheImage) {
  MakeList({"a"});
  // MAKELONG(5, 2) puts 5 in the low word and 2 in the high word; the cell stores these as
  // nAnimLast 5 and nAnimFirst 2.
  ASSERT_TRUE(list.SetItemImage(0, 1, 3, 0, MAKELONG(5, 2)));
  XLISTCTRLDATA* cell = list.GetRecords(0)->Cell(1);
  EXPECT_EQ(cell->nAnimFirst, 2);
  EXPECT_EQ(cell->nAnimLast, 5);
  // An image of -1 clears nImage but leaves the animation range alone.
  ASSERT_TRUE(list.SetItemImage(0, 1, -1, 0));
  EXPECT_EQ(cell->nImage, -1);
  EXPECT_EQ(cell->nAnimFirst, 2);
  EXPECT_TRUE(list.DeleteAllItems());
  EXPECT_EQ(list.GetItemCount(), 0);
}

TEST_F(XListTest, CheckClickTogglesAndTellsTheParent) {
  MakeList({"a", "b", "c"});
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(list.SetCheckbox(i, 1, 1));
  // All three rows are checked and the header state is set to 2. One click unchecking row 1 drops
  // it to 1, and a second click re-checking the row brings it back to 2.
  ASSERT_TRUE(list.SetHeaderCheckedState(1, 2));
  ClickCell(1, 1);
  EXPECT_EQ(list.GetCheckbox(1, 1), 0);
  auto clicks = host.Of(RWM_CHECK_CLICKED);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].wParam, 1u);
  EXPECT_EQ(clicks[0].lParam, 1);
  EXPECT_EQ(list.GetHeaderCheckedState(1), 1);
  EXPECT_EQ(list.CountCheckedItems(1), 2);
  ClickCell(1, 1);
  EXPECT_EQ(list.GetHeaderCheckedState(1), 2);
}

TEST_F(XListTest, DisabledItemIgnoresClicks) {
  MakeList({"a", "b"});
  ASSERT_TRUE(list.SetCheckbox(1, 1, 0));
  ASSERT_TRUE(list.SetEnabled(1, FALSE));
  ClickCell(1, 1);
  ClickCell(1, 0);
  EXPECT_EQ(list.GetCheckbox(1, 1), 0);
  EXPECT_EQ(list.GetCurSel(), -1);
  EXPECT_TRUE(host.received.empty());
}

TEST_F(XListTest, ParentCanRefuseASelection) {
  MakeList({"a", "b"});
  // Answering 2 to RWM_ITEM_SELECTING makes the list refuse the click, so RWM_ITEM_SELECTED is
  // never sent.
  host.answers[RWM_ITEM_SELECTING] = 2;
  ClickCell(0, 0);
  EXPECT_EQ(list.GetCurSel(), -1);
  EXPECT_FALSE(host.Of(RWM_ITEM_SELECTING).empty());
  EXPECT_TRUE(host.Of(RWM_ITEM_SELECTED).empty());

  host.answers.erase(RWM_ITEM_SELECTING);
  ClickCell(0, 0);
  EXPECT_EQ(list.GetCurSel(), 0);
  auto selected = host.Of(RWM_ITEM_SELECTED);
  ASSERT_EQ(selected.size(), 1u);
  EXPECT_EQ(selected[0].wParam, kListId);
  EXPECT_EQ(selected[0].lParam, 0);

  // Refusing to unselect keeps the selection where it is.
  host.answers[RWM_ITEM_UNSELECTING] = 2;
  ClickCell(1, 0);
  EXPECT_EQ(list.GetCurSel(), 0);
  host.answers.erase(RWM_ITEM_UNSELECTING);
  ClickCell(1, 0);
  EXPECT_EQ(list.GetCurSel(), 1);
  EXPECT_FALSE(host.Of(RWM_ITEM_UNSELECTED).empty());
}

TEST_F(XListTest, ColumnZeroLiesBetweenItsNeighbours) {
  MakeList({"a"});
  // Column 0 is placed first, then in the middle, then last. In each order the cells must touch
  // from left to right, and column 0 keeps its 80-pixel width.
  const std::vector<std::vector<int>> orders{{0, 1, 2}, {1, 0, 2}, {1, 2, 0}};
  for (std::vector<int> order : orders) {
    ASSERT_TRUE(list.SetColumnOrderArray(3, order.data()));
    CRect cells[3];
    for (int c = 0; c < 3; ++c) ASSERT_TRUE(list.GetSubItemRect(0, c, LVIR_BOUNDS, cells[c]));
    EXPECT_EQ(cells[0].Width(), 80) << "order " << order[0] << order[1] << order[2];
    for (size_t p = 0; p + 1 < order.size(); ++p)
      EXPECT_EQ(cells[order[p]].right, cells[order[p + 1]].left) << "position " << p;
  }
}

TEST_F(XListTest, ToolIdsAndCutTexts) {
  MakeList({"a", "b", "c"});
  ASSERT_TRUE(list.SetItemToolTipText(2, 1, CString('x', 100)));
  CRect cell;
  ASSERT_TRUE(list.GetSubItemRect(2, 1, LVIR_BOUNDS, cell));
  TOOLINFO info{};
  // The tool id is item * 1000 + column + 1, so item 2, column 1 gives 2002.
  EXPECT_EQ(list.OnToolHitTest(cell.CenterPoint(), &info), 2 * 1000 + 1 + 1);
  // The stored text keeps all 100 characters.
  EXPECT_EQ(list.GetItemToolTipText(2, 1).GetLength(), 100);
  list.DeleteAllToolTips();
  EXPECT_TRUE(list.GetItemToolTipText(2, 1).IsEmpty());
}

}  // namespace
}  // namespace xlist_test
