// CListCtrl over the list-view: the wrapper members, the header as a CHeaderCtrl, and
// custom draw reflected back to a derived list.
#include "list_view_fixture.h"
#include "platform/afx/afxwin.h"

namespace list_view_test {
namespace {

// Records every custom-draw stage that reaches it through reflection.
class DrawList : public CListCtrl {
 public:
  std::vector<DWORD> stages;
  void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult) {
    auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(pNMHDR);
    stages.push_back(draw->nmcd.dwDrawStage);
    *pResult = draw->nmcd.dwDrawStage == CDDS_PREPAINT ? CDRF_NOTIFYITEMDRAW : CDRF_DODEFAULT;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(DrawList, CListCtrl)
  ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, &DrawList::OnCustomDraw)
END_MESSAGE_MAP()

class Host : public CWnd {};

// Subclassing the fixture's parent with a CWnd gives the parent a class-library object, so the
// notification can be reflected back to the list. Tear-down destroys the list before unsubclassing
// the parent.
class ListCtrl : public ListViewTest {
 protected:
  void SetUp() override {
    ListViewTest::SetUp();
    ASSERT_TRUE(host.SubclassWindow(parent));
    ASSERT_TRUE(ctrl.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 260, 150), &host, 5));
    list = ctrl.m_hWnd;
  }
  void TearDown() override {
    ctrl.DestroyWindow();
    host.UnsubclassWindow();
    ListViewTest::TearDown();
  }
  Host host;
  DrawList ctrl;
};

TEST_F(ListCtrl, MembersReachTheControl) {
  EXPECT_EQ(ctrl.InsertColumn(0, "Name", LVCFMT_LEFT, 100), 0);
  EXPECT_EQ(ctrl.InsertColumn(1, "Value", LVCFMT_RIGHT, 80), 1);
  CHeaderCtrl* header = ctrl.GetHeaderCtrl();
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->GetItemCount(), 2);
  // Repeated calls return the same CHeaderCtrl pointer.
  EXPECT_EQ(ctrl.GetHeaderCtrl(), header);  // the same wrapper each time
  EXPECT_EQ(ctrl.InsertItem(0, "first"), 0);
  EXPECT_EQ(ctrl.InsertItem(1, "second", 3), 1);
  EXPECT_TRUE(ctrl.SetItemText(1, 1, "2"));
  EXPECT_EQ(ctrl.GetItemText(1, 1), CString("2"));
  EXPECT_EQ(ctrl.GetItemText(1, 0), CString("second"));
  EXPECT_TRUE(ctrl.SetItemData(1, 0xBEEF));
  EXPECT_EQ(ctrl.GetItemData(1), 0xBEEFu);
  LVFINDINFO find{};
  find.flags = LVFI_PARAM;
  find.lParam = 0xBEEF;
  EXPECT_EQ(ctrl.FindItem(&find), 1);

  ctrl.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
  EXPECT_EQ(ctrl.GetExtendedStyle(), LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
  EXPECT_FALSE(ctrl.GetCheck(0));
  EXPECT_TRUE(ctrl.SetCheck(0));
  EXPECT_TRUE(ctrl.GetCheck(0));
  EXPECT_TRUE(ctrl.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED));
  EXPECT_EQ(ctrl.GetNextItem(-1, LVNI_SELECTED), 1);

  CRect cell;
  ASSERT_TRUE(ctrl.GetSubItemRect(1, 1, LVIR_LABEL, cell));
  // Column 0 is 100 wide and column 1 is 80, so column 1's label spans x 100–180.
  EXPECT_EQ(cell.left, 100);
  EXPECT_EQ(cell.right, 180);
  LVHITTESTINFO hit{};
  // A point just inside the top-left of that cell, which must hit item 1, subitem 1.
  hit.pt = CPoint(cell.left + 5, cell.top + 2);
  EXPECT_EQ(ctrl.SubItemHitTest(&hit), 1);
  EXPECT_EQ(hit.iSubItem, 1);
  EXPECT_TRUE(ctrl.SetColumnWidth(0, LVSCW_AUTOSIZE));
  EXPECT_GT(ctrl.GetColumnWidth(0), 0);
  EXPECT_TRUE(ctrl.EnsureVisible(1, FALSE));
  EXPECT_TRUE(ctrl.DeleteItem(0));
  EXPECT_EQ(ctrl.GetItemCount(), 1);
}

TEST_F(ListCtrl, CustomDrawIsReflectedToTheDerivedList) {
  ctrl.InsertColumn(0, "Name", LVCFMT_LEFT, 100);
  ctrl.InsertItem(0, "a");
  ctrl.InsertItem(1, "b");
  // Recorded notifications are cleared after the inserts, so only the redraw's notifications are
  // checked.
  notices.clear();
  ctrl.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  // Prepaint for the list, then one item-prepaint for each of the two items.
  std::vector<DWORD> expected{CDDS_PREPAINT, CDDS_ITEMPREPAINT, CDDS_ITEMPREPAINT};
  EXPECT_EQ(ctrl.stages, expected);
  // The reflected notification is handled by the list and never reaches the parent.
  EXPECT_TRUE(Of(NM_CUSTOMDRAW).empty());  // handled by the list, not its parent
}

}  // namespace
}  // namespace list_view_test
