// Check boxes by mouse and keyboard, and the in-place editor with its keys and messages.
#include "platform/display/headless.h"
#include "report_fixture.h"

namespace report_test {
namespace {

using Texts = std::vector<std::string>;

TEST_F(ReportTest, CheckBoxClicksFollowTheCheckMode) {
  Fill({{"a"}, {"b"}, {"c"}});
  // Free: the click checks, selects the row alone and tells the parent.
  ClickCheckBox(1);
  EXPECT_TRUE(list.GetCheck(1));
  EXPECT_EQ(list.CountRows(ROW_SELECTED), 1);
  EXPECT_TRUE(list.RowMatches(1, ROW_SELECTED | ROW_FOCUSED));
  // Of picks out the messages of one kind that the host recorded.
  auto changed = host.Of(WM_REPORT_CHECKCHANGED);
  ASSERT_EQ(changed.size(), 1u);
  // wParam carries the row that changed and lParam the mouse message that changed it.
  EXPECT_EQ(changed[0].wParam, 1u);
  EXPECT_EQ(changed[0].lParam, static_cast<LPARAM>(WM_LBUTTONDOWN));

  // Single: checking another row unchecks the first.
  list.SetCheckMode(CHECKS_SINGLE);
  ClickCheckBox(2);
  EXPECT_TRUE(list.GetCheck(2));
  EXPECT_FALSE(list.GetCheck(1));
  // Two in all: one from the click in free mode and one from this click; unchecking row 1 sends
  // nothing more.
  EXPECT_EQ(host.Of(WM_REPORT_CHECKCHANGED).size(), 2u);

  // Fixed: the click changes nothing and nobody hears of it.
  list.SetCheckMode(CHECKS_FIXED);
  ClickCheckBox(0);
  ClickCheckBox(2);
  // Row 0 stays unchecked and row 2 stays checked from before, and the count stays at 2.
  EXPECT_FALSE(list.GetCheck(0));
  EXPECT_TRUE(list.GetCheck(2));
  EXPECT_EQ(host.Of(WM_REPORT_CHECKCHANGED).size(), 2u);

  // Space never toggles.
  list.SetCheckMode(CHECKS_FREE);
  list.SelectRow(0);
  list.SetFocus();
  Key(VK_SPACE);
  EXPECT_FALSE(list.GetCheck(0));
}

TEST_F(ReportTest, EditsNeedTheParentsConsent) {
  Fill({{"a", "1"}, {"b", "2"}});
  list.AllowCellEdit(TRUE);
  // An answer of 0 from the host refuses the edit.
  host.edit_answer = 0;
  EXPECT_FALSE(list.BeginCellEdit(0, 1));
  list.SelectRow(0);
  list.SetFocus();
  Key(VK_F2);
  EXPECT_FALSE(list.InCellEdit());
  // Both attempts, the call and F2, asked the parent, which makes two requests.
  EXPECT_EQ(host.Of(WM_REPORT_EDITREQUEST).size(), 2u);

  host.edit_answer = 1;
  // Editing switched off, column 3 of a two-column list, and row 2 of a two-row list are each
  // refused before the parent is asked, so the count stays at 2.
  list.AllowCellEdit(FALSE);
  EXPECT_FALSE(list.BeginCellEdit(0, 1));
  list.AllowCellEdit(TRUE);
  EXPECT_FALSE(list.BeginCellEdit(0, 3));
  EXPECT_FALSE(list.BeginCellEdit(2, 0));
  EXPECT_EQ(host.Of(WM_REPORT_EDITREQUEST).size(), 2u);
}

TEST_F(ReportTest, F2EditsAndEnterCommitsAChangedText) {
  Fill({{"a", "1"}, {"b", "2"}});
  list.AllowCellEdit(TRUE);
  list.SelectRow(1);
  list.SetFocus();
  Key(VK_F2);
  ASSERT_TRUE(list.InCellEdit());
  CEdit* editor = list.CellEditor();
  ASSERT_TRUE(editor->IsWindowVisible());
  EXPECT_EQ(::GetFocus(), editor->m_hWnd);
  CString text;
  editor->GetWindowText(text);
  EXPECT_EQ(std::string(text), "b");
  // The typed text takes the place of the whole "b", as the stored "xy" below shows.
  platform::display::headless::Type("xy");
  Key(VK_RETURN);
  EXPECT_FALSE(list.InCellEdit());
  EXPECT_FALSE(editor->IsWindowVisible());
  // The commit writes to row 1, column 0, and WM_REPORT_EDITED names that same cell.
  EXPECT_EQ(std::string(list.GetItemText(1, 0)), "xy");
  auto edited = host.Of(WM_REPORT_EDITED);
  ASSERT_EQ(edited.size(), 1u);
  EXPECT_EQ(edited[0].wParam, 1u);
  EXPECT_EQ(edited[0].lParam, 0);

  // Unchanged or cancelled: nothing is sent.
  Key(VK_F2);
  ASSERT_TRUE(list.InCellEdit());
  Key(VK_RETURN);
  Key(VK_F2);
  platform::display::headless::Type("zz");
  Key(VK_ESCAPE);
  EXPECT_EQ(std::string(list.GetItemText(1, 0)), "xy");
  EXPECT_EQ(host.Of(WM_REPORT_EDITED).size(), 1u);
}

TEST_F(ReportTest, TabAndArrowsMoveTheEditor) {
  Fill({{"a", "1", "x"}, {"b", "2", "y"}});
  list.AllowCellEdit(TRUE);
  ASSERT_TRUE(list.BeginCellEdit(0, 1));
  // Requests come in this order: (0,1) from BeginCellEdit, (0,2) from Tab, (0,0) when Tab wraps,
  // and (1,0) from Down. The second Down on the last row asks nothing.
  Key(VK_TAB);
  EXPECT_TRUE(list.InCellEdit());
  Key(VK_TAB);  // after the last column: column 0
  Key(VK_DOWN);
  Key(VK_DOWN);  // on the last row the editor stays
  EXPECT_TRUE(list.InCellEdit());
  auto requests = host.Of(WM_REPORT_EDITREQUEST);
  ASSERT_EQ(requests.size(), 4u);
  const std::pair<WPARAM, LPARAM> cells[] = {{0, 1}, {0, 2}, {0, 0}, {1, 0}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(requests[i].wParam, cells[i].first) << i;
    EXPECT_EQ(requests[i].lParam, cells[i].second) << i;
  }
  // Up takes the editor back to row 0.
  Key(VK_UP);
  EXPECT_EQ(host.Of(WM_REPORT_EDITREQUEST).back().wParam, 0u);
  // The right-aligned column gets a right-aligned editor.
  ASSERT_TRUE(list.BeginCellEdit(0, 1));
  EXPECT_TRUE(list.CellEditor()->GetStyle() & ES_RIGHT);
  ASSERT_TRUE(list.BeginCellEdit(0, 2));
  EXPECT_FALSE(list.CellEditor()->GetStyle() & (ES_RIGHT | ES_CENTER));
}

TEST_F(ReportTest, AClickOnTheCurrentRowEditsTheClickedCell) {
  Fill({{"a", "1"}, {"b", "2"}});
  list.SetCheckMode(CHECKS_NONE);
  list.AllowCellEdit(TRUE);
  // A click on a row that is not current only selects it.
  ClickCell(1, 1);  // selects the row
  EXPECT_FALSE(list.InCellEdit());
  EXPECT_TRUE(list.RowMatches(1, ROW_SELECTED | ROW_FOCUSED));
  ClickCell(1, 1);  // now edits
  ASSERT_TRUE(list.InCellEdit());
  auto request = host.Of(WM_REPORT_EDITREQUEST);
  ASSERT_EQ(request.size(), 1u);
  EXPECT_EQ(request[0].wParam, 1u);
  EXPECT_EQ(request[0].lParam, 1);
  // A click while editing ends the edit without starting another.
  platform::display::headless::Type("9");
  // This click commits "9" into cell (1,1) and ends the edit, without a new request.
  ClickCell(1, 0);
  EXPECT_FALSE(list.InCellEdit());
  EXPECT_EQ(std::string(list.GetItemText(1, 1)), "9");
  EXPECT_EQ(host.Of(WM_REPORT_EDITREQUEST).size(), 1u);
}

TEST_F(ReportTest, DeletingTheEditedRowCancelsOtherRowsCommit) {
  Fill({{"a"}, {"b"}, {"c"}});
  list.AllowCellEdit(TRUE);
  ASSERT_TRUE(list.BeginCellEdit(1, 0));
  list.CellEditor()->SetWindowText("changed");
  // Deleting the row under edit drops the edit, so "changed" is never stored and nothing is sent.
  ASSERT_TRUE(list.DeleteItem(1));
  EXPECT_FALSE(list.InCellEdit());
  EXPECT_TRUE(host.Of(WM_REPORT_EDITED).empty());
  EXPECT_EQ(Column(0), (Texts{"a", "c"}));

  // Row 1 now holds "c". Deleting row 0 commits "kept" to that row, which moves up to index 0; row
  // 0 then ends up selected.
  ASSERT_TRUE(list.BeginCellEdit(1, 0));
  list.CellEditor()->SetWindowText("kept");
  ASSERT_TRUE(list.DeleteItem(0, TRUE));
  EXPECT_EQ(Column(0), (Texts{"kept"}));
  EXPECT_EQ(host.Of(WM_REPORT_EDITED).size(), 1u);
  EXPECT_TRUE(list.RowMatches(0, ROW_SELECTED));
  EXPECT_EQ(list.DeleteAllItems(), 1);
  // The list is empty after DeleteAllItems, so deleting row 0 fails.
  EXPECT_FALSE(list.DeleteItem(0));
}

}  // namespace
}  // namespace report_test
