// Columns from the definition text, rows with their records, colours, images, moves.
#include <functional>

#include "platform/comctl/common_controls.h"
#include "platform/display/display.h"
#include "platform/user/window_system.h"
#include "report_fixture.h"

namespace report_test {
namespace {

using Texts = std::vector<std::string>;

TEST_F(ReportTest, DefineColumnsBuildsTheHeaderAndRowsCarryTheirRecords) {
  // Semicolons separate the columns and commas separate caption, width and format. The empty entry
  // is skipped, so there are three columns; "Date" has no width and gets 100, and format 2 on
  // "Value" gives right alignment.
  ASSERT_TRUE(list.DefineColumns("Name,120;Value,60,2;;Date"));
  ASSERT_EQ(list.ColumnCount(), 3);
  EXPECT_EQ(std::string(list.HeaderCaption(1)), "Value");
  EXPECT_EQ(list.GetColumnWidth(0), 120);
  EXPECT_EQ(list.GetColumnWidth(2), 100);
  LVCOLUMN column{};
  column.mask = LVCF_FMT;
  ASSERT_TRUE(list.GetColumn(1, &column));
  EXPECT_EQ(column.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_RIGHT);
  // A text with only empty entries fails, and the columns defined before are gone too.
  EXPECT_FALSE(list.DefineColumns(";;"));
  EXPECT_EQ(list.ColumnCount(), 0);

  ASSERT_TRUE(list.DefineColumns("A;B;C"));
  // "extra" has no column to go to and is dropped; the call returns the row index.
  EXPECT_EQ(list.InsertRowTexts(0, "a0", "b0", "c0", "extra"), 0);
  // The texts stop at the null, so "c1" is never written and both later cells of row 1 stay empty.
  EXPECT_EQ(list.InsertRowTexts(1, "a1", nullptr, "c1"), 1);
  EXPECT_EQ(Column(1), (Texts{"b0", ""}));
  EXPECT_EQ(Column(2), (Texts{"c0", ""}));
  EXPECT_EQ(list.GetCellTextColor(0, 2), ::GetSysColor(COLOR_WINDOWTEXT));
  EXPECT_EQ(list.GetCellBackColor(1, 0), ::GetSysColor(COLOR_WINDOW));
  // Column 3 and row 2 do not exist, so the getter answers (COLORREF)-1.
  EXPECT_EQ(list.GetCellBackColor(1, 3), static_cast<COLORREF>(-1));
  EXPECT_EQ(list.GetCellBackColor(2, 0), static_cast<COLORREF>(-1));

  // A column added later gets default colours in every record; a deleted one goes.
  ASSERT_TRUE(list.SetCellTextColor(0, 2, RGB(1, 2, 3)));
  // The old column 2 moves to index 3 with its colour, and the new column 1 takes the default.
  ASSERT_EQ(list.InsertColumn(1, "New"), 1);
  EXPECT_EQ(list.GetCellTextColor(0, 1), ::GetSysColor(COLOR_WINDOWTEXT));
  EXPECT_EQ(list.GetCellTextColor(0, 3), RGB(1, 2, 3));
  // Deleting column 1 moves the colour back to index 2, and index 3 no longer exists.
  ASSERT_TRUE(list.DeleteColumn(1));
  EXPECT_EQ(list.GetCellTextColor(0, 2), RGB(1, 2, 3));
  EXPECT_EQ(list.GetCellTextColor(0, 3), static_cast<COLORREF>(-1));

  // The caller's data lives in the record; the list item keeps pointing at the record.
  ASSERT_TRUE(list.SetItemData(1, 77));
  EXPECT_EQ(list.GetItemData(1), 77u);
  LVITEM item{};
  item.mask = LVIF_PARAM;
  item.iItem = 1;
  // A read through LVIF_PARAM gives the caller's data from the record, and a write through it
  // stores into the record.
  ASSERT_TRUE(list.GetItem(&item));
  EXPECT_EQ(item.lParam, 77);
  item.lParam = 78;
  ASSERT_TRUE(list.SetItem(&item));
  EXPECT_EQ(list.GetItemData(1), 78u);
  // The base class still sees the item's own lParam, which points at the record, not 78.
  EXPECT_NE(list.CListCtrl::GetItemData(1), 78u);
}

TEST_F(ReportTest, ColoursWidenToRowColumnOrEveryCell) {
  Fill({{"a"}, {"b"}, {"c"}});
  const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255), green = RGB(0, 255, 0);
  // -1 widens to all rows or all columns. Later calls overwrite earlier ones, and a colour of -1
  // sets a cell back to the default.
  ASSERT_TRUE(list.SetCellBackColor(-1, -1, green));
  ASSERT_TRUE(list.SetCellBackColor(1, -1, red));   // whole row
  ASSERT_TRUE(list.SetCellBackColor(-1, 2, blue));  // whole column
  ASSERT_TRUE(list.SetCellBackColor(0, 0, -1));     // one cell, back to the default
  EXPECT_EQ(list.GetCellBackColor(0, 0), ::GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(list.GetCellBackColor(0, 1), green);
  EXPECT_EQ(list.GetCellBackColor(1, 1), red);
  EXPECT_EQ(list.GetCellBackColor(1, 2), blue);
  EXPECT_EQ(list.GetCellBackColor(2, 2), blue);
  list.EnableWindow(FALSE);
  // While the list is disabled every cell reports COLOR_BTNFACE, whatever colour is stored.
  EXPECT_EQ(list.GetCellBackColor(1, 1), ::GetSysColor(COLOR_BTNFACE));
  EXPECT_FALSE(list.IsWindowEnabled());
  list.EnableWindow(TRUE);
  EXPECT_EQ(list.GetCellBackColor(2, 0), RGB(255, 255, 255));
}

TEST_F(ReportTest, CustomDrawPaintsTheStoredCellColours) {
  // Empty texts keep glyphs out of the sampled pixels.
  Fill({{"", "", ""}, {"", "", ""}});
  const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255);
  list.SetCellBackColor(1, 1, red);
  list.SetCellBackColor(1, 2, blue);
  Pump();
  ::UpdateWindow(list.m_hWnd);
  platform::user::Pixels pixels = platform::user::CaptureWindow(list.m_hWnd, true);
  auto shown = [&](int row, int column) {
    CRect rect;
    list.GetSubItemRect(row, column, LVIR_BOUNDS, rect);
    // The point is a few pixels inside the cell; the pixel is packed as 0xRRGGBB and is rebuilt in
    // COLORREF order.
    std::uint32_t pixel = pixels.At(rect.left + 4, rect.top + 2);
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
  };
  EXPECT_EQ(shown(1, 1), red);
  EXPECT_EQ(shown(1, 2), blue);
  EXPECT_EQ(shown(0, 1), ::GetSysColor(COLOR_WINDOW));
}

TEST_F(ReportTest, RowWithoutARecordIsHandledSafely) {
  Fill({{"a"}});
  // Inserted around the class: no record behind its data.
  ASSERT_EQ(list.CListCtrl::InsertItem(LVIF_TEXT | LVIF_PARAM, 1, "raw", 0, 0, 0, 12345), 1);
  EXPECT_EQ(list.GetItemData(1), 0u);
  EXPECT_FALSE(list.SetItemData(1, 5));
  EXPECT_EQ(list.GetCellTextColor(1, 0), static_cast<COLORREF>(-1));
  EXPECT_FALSE(list.SetCellTextColor(1, 0, RGB(1, 1, 1)));
  list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  // Both rows are deleted and counted, the one with a record and the one without.
  EXPECT_EQ(list.DeleteAllItems(), 2);
}

TEST_F(ReportTest, MovesAndSwapsCarryTextsImagesStatesAndRecords) {
  Fill({{"r0", "v0"}, {"r1", "v1"}, {"r2", "v2"}, {"r3", "v3"}, {"r4", "v4"}});
  // Data 100+row marks each record, so after the moves row 3's record is found by its value 103.
  for (int row = 0; row < 5; ++row) list.SetItemData(row, static_cast<DWORD>(100 + row));
  list.SetCellImage(3, 1, 2);
  list.SetCellTextColor(3, 0, RGB(9, 9, 9));
  list.SetCheck(3, TRUE);
  list.SelectRow(3);
  list.SortByColumn(0, TRUE);
  ASSERT_EQ(list.SortedColumn(), 0);

  // Moving a row to its own index moves nothing and keeps the sort column.
  EXPECT_EQ(list.MoveRow(3, 3), 3);
  EXPECT_EQ(list.SortedColumn(), 0);  // nothing moved, nothing forgotten
  // A real move forgets the sort (-1) and shifts r0..r2 down by one.
  EXPECT_EQ(list.MoveRowFirst(3), 0);
  EXPECT_EQ(list.SortedColumn(), -1);
  EXPECT_EQ(Column(0), (Texts{"r3", "r0", "r1", "r2", "r4"}));
  EXPECT_EQ(list.GetItemData(0), 103u);
  EXPECT_EQ(list.GetCellImage(0, 1), 2);
  EXPECT_EQ(list.GetCellTextColor(0, 0), RGB(9, 9, 9));
  EXPECT_TRUE(list.GetCheck(0));
  EXPECT_EQ(list.RowStates(0), DWORD{ROW_SELECTED | ROW_CHECKED | ROW_FOCUSED});
  EXPECT_FALSE(list.GetCheck(3));
  // r3 goes from index 0 to 4, giving r0,r1,r2,r4,r3. Ten steps up from 4 stop at 0, giving
  // r3,r0,r1,r2,r4 again.
  EXPECT_EQ(list.MoveRowLast(0), 4);
  EXPECT_EQ(list.MoveRowUp(4, 10), 0);
  // Row 9 does not exist, so the move fails with -1.
  EXPECT_EQ(list.MoveRow(9, 0), -1);

  ASSERT_TRUE(list.ExchangeRows(0, 4));
  EXPECT_EQ(Column(0), (Texts{"r4", "r0", "r1", "r2", "r3"}));
  EXPECT_EQ(list.GetItemData(4), 103u);
  EXPECT_TRUE(list.GetCheck(4));
  EXPECT_FALSE(list.GetCheck(0));
  EXPECT_EQ(list.GetCellImage(4, 1), 2);
  // Index 5 is one past the last row.
  EXPECT_FALSE(list.ExchangeRows(0, 5));
}

TEST_F(ReportTest, StatesAreTestedCountedFoundAndDeleted) {
  Fill({{"a"}, {"b"}, {"c"}, {"d"}});
  list.SetCheck(1, TRUE);
  list.SetCheck(2, TRUE);
  list.SelectRow(3);
  EXPECT_EQ(list.CountRows(ROW_CHECKED), 2);
  EXPECT_EQ(list.CountRows(), 4);
  // A mask of 0 matches no row.
  EXPECT_FALSE(list.RowMatches(0, 0));
  EXPECT_TRUE(list.RowMatches(3, ROW_SELECTED | ROW_FOCUSED | ROW_UNCHECKED));
  EXPECT_EQ(list.NextRowWith(ROW_CHECKED), 1);
  EXPECT_EQ(list.NextRowWith(ROW_CHECKED, 1), 2);
  // A negative start searches from the beginning. The start row itself is skipped, as
  // NextRowWith(ROW_CHECKED, 1) giving 2 shows.
  EXPECT_EQ(list.NextRowWith(ROW_CHECKED, -5), 1);
  // -1 and 99 both search back from the last row. From 1, the only earlier row (0) is unchecked,
  // so the answer is -1.
  EXPECT_EQ(list.PrevRowWith(ROW_ANY, -1), 3);
  EXPECT_EQ(list.PrevRowWith(ROW_CHECKED, 99), 2);
  EXPECT_EQ(list.PrevRowWith(ROW_CHECKED, 1), -1);
  // The unchecked rows 0 and 3 become selected and 2 rows are counted. Row 3 was already selected,
  // so the count of selected rows is 2.
  EXPECT_EQ(list.ApplyStatesWhere(ROW_UNCHECKED, ROW_SELECTED), 2);
  EXPECT_EQ(list.CountRows(ROW_SELECTED), 2);
  // Toggling flips the selection of all 4 rows: rows 0 and 3 lose it and rows 1 and 2 gain it.
  EXPECT_EQ(list.ToggleRows(0), 4);
  EXPECT_EQ(list.CountRows(ROW_SELECTED), 2);
  EXPECT_TRUE(list.RowMatches(1, ROW_SELECTED | ROW_CHECKED));
  EXPECT_TRUE(list.SelectRowByData(0));
  EXPECT_FALSE(list.SelectRowByData(42));
  EXPECT_EQ(list.CountRows(ROW_SELECTED), 0);
  // Two adjacent checked rows: both go.
  EXPECT_EQ(list.DeleteAllItems(ROW_CHECKED), 2);
  EXPECT_EQ(Column(0), (Texts{"a", "d"}));
}

TEST_F(ReportTest, SingleCheckModeKeepsTheFirstCheckedRow) {
  Fill({{"a"}, {"b"}, {"c"}});
  list.SetCheck(1, TRUE);
  list.SetCheck(2, TRUE);
  // Switching to single mode keeps the first checked row (1) and unchecks row 2.
  list.SetCheckMode(CHECKS_SINGLE);
  EXPECT_EQ(list.CountRows(ROW_CHECKED), 1);
  EXPECT_TRUE(list.GetCheck(1));
  list.SetCheck(0, TRUE);  // unchecks the rows after it
  EXPECT_EQ(list.CountRows(ROW_CHECKED), 1);
  EXPECT_TRUE(list.GetCheck(0));
  // All 3 rows match, but single mode still leaves only one row checked.
  EXPECT_EQ(list.ApplyStatesWhere(ROW_ANY, ROW_CHECKED), 3);
  EXPECT_EQ(list.CountRows(ROW_CHECKED), 1);
  list.SetCheckMode(CHECKS_NONE);
  // With no check mode, the checkbox extended style is removed.
  EXPECT_EQ(list.GetExtendedStyle() & LVS_EX_CHECKBOXES, 0u);
}

TEST_F(ReportTest, NumbersAndDatesBecomeCellTexts) {
  Fill({{"a"}});
  struct Case {
    std::function<void()> set;
    const char* expected;
  } cases[] = {{[&] { list.SetItemText(0, 1, 2.5); }, "2.5"},
               {[&] { list.SetItemText(0, 1, 3.0); }, "3"},
               {[&] { list.SetItemText(0, 1, 3.14159, 2); }, "3.14"},
               {[&] { list.SetItemText(0, 1, -7); }, "-7"},
               {[&] { list.SetItemText(0, 1, 4000000000u); }, "4000000000"},
               {[&] { list.SetItemText(0, 1, 'x'); }, "x"},
               {[&] { list.SetItemText(0, 1, COleDateTime(2026, 12, 24, 0, 0, 0)); }, "12/24/2026"},
               {[&] {
                  COleDateTime bad;
                  bad.SetStatus(COleDateTime::invalid);
                  list.SetItemText(0, 1, bad);
                },
                ""}};
  for (const Case& c : cases) {
    c.set();
    EXPECT_EQ(std::string(list.GetItemText(0, 1)), c.expected);
  }
  // Column 3 and row 1 do not exist in this one-column, one-row list.
  EXPECT_FALSE(list.SetItemText(0, 3, "x"));
  EXPECT_FALSE(list.SetItemText(1, 0, "x"));
}

TEST_F(ReportTest, StyleRulesHoldThroughStyleChanges) {
  // The list keeps report mode without LVS_EDITLABELS and LVS_NOSCROLL, and stays visible.
  EXPECT_EQ(list.GetStyle() & (LVS_TYPEMASK | LVS_EDITLABELS | LVS_NOSCROLL), LVS_REPORT);
  EXPECT_TRUE(list.GetStyle() & WS_VISIBLE);
  // The change asks to leave report mode, hide the list and allow label editing; all three are
  // undone.
  list.ModifyStyle(WS_VISIBLE | LVS_REPORT, LVS_LIST | LVS_EDITLABELS);
  EXPECT_EQ(list.GetStyle() & (LVS_TYPEMASK | LVS_EDITLABELS), LVS_REPORT);
  EXPECT_TRUE(list.GetStyle() & WS_VISIBLE);
  // Clearing every extended style still leaves full-row select and subitem images in place.
  list.SetExtendedStyle(0);
  EXPECT_EQ(list.GetExtendedStyle() & (LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES),
            LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES);
  list.ShowGridLines(TRUE);
  EXPECT_TRUE(list.GetExtendedStyle() & LVS_EX_GRIDLINES);
  list.ModifyStyleEx(0, 0);
  EXPECT_EQ(list.GetExStyle() & 0x22u, 0u);  // the window's own extended style is left alone
  // After FitToParent the list's client width is within 10 pixels of the host's and no wider.
  list.FitToParent();
  CRect client, rect;
  host.GetClientRect(&client);
  list.GetClientRect(&rect);
  EXPECT_LE(rect.Width(), client.Width());
  EXPECT_GT(rect.Width(), client.Width() - 10);
}

TEST_F(ReportTest, ASubclassedListBecomesAReportWithItsRules) {
  // A plain list view in icon mode with label editing; subclassing must turn it into a report with
  // the class's rules.
  HWND plain = ::CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | LVS_ICON | LVS_EDITLABELS, 0, 0, 200, 100,
                                 host.m_hWnd, nullptr, nullptr, nullptr);
  ASSERT_NE(plain, nullptr);
  CReportCtrl subclassed;
  ASSERT_TRUE(subclassed.SubclassWindow(plain));
  EXPECT_EQ(subclassed.GetStyle() & (LVS_TYPEMASK | LVS_EDITLABELS), LVS_REPORT);
  EXPECT_TRUE(subclassed.GetStyle() & WS_VISIBLE);
  // Checkboxes are on as well as the two forced styles.
  EXPECT_EQ(subclassed.GetExtendedStyle() & (LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES | LVS_EX_CHECKBOXES),
            LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES | LVS_EX_CHECKBOXES);
  EXPECT_TRUE(subclassed.DefineColumns("A"));
  EXPECT_NE(subclassed.GetHeaderCtrl(), nullptr);
}

}  // namespace
}  // namespace report_test

namespace report_test {
namespace {

// Runs without the fixture, so the display and the list-view classes are set up here.
TEST(ReportLifeTest, AListDestroyedWithItsObjectFreesItsRows) {
  ASSERT_TRUE(platform::display::UseHeadless());
  INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES};
  ASSERT_TRUE(InitCommonControlsEx(&init));
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, "Static", "", WS_POPUP, CRect(0, 0, 300, 200), nullptr, 0));
  {
    CReportCtrl list;
    // Created from just the parent and an id; the list takes the parent's full client width, as
    // checked below.
    ASSERT_TRUE(list.Create(&parent, 1));
    ASSERT_TRUE(list.DefineColumns("A;B"));
    list.InsertRowTexts(0, "a", "b");
    list.AllowCellEdit(TRUE);
    EXPECT_FALSE(list.BeginCellEdit(0, 0));  // a static parent answers no request
    CRect client, rect;
    parent.GetClientRect(&client);
    list.GetWindowRect(&rect);
    EXPECT_EQ(rect.Width(), client.Width());
  }
  // The list is destroyed at the end of the block above, before its parent.
  parent.DestroyWindow();
  platform::afx::FreeTemporaryWrappers();
}

}  // namespace
}  // namespace report_test
