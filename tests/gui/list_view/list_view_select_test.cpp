// Selection, focus and checks through LVN_ITEMCHANGING / LVN_ITEMCHANGED, by mouse, by
// keyboard and by message, with a parent that may refuse.
#include "list_view_fixture.h"

namespace list_view_test {
namespace {

// Both selection and focus; a clicked row is expected to carry both.
const UINT kBoth = LVIS_SELECTED | LVIS_FOCUSED;

class Selection : public ListViewTest {
 protected:
  void SetUp() override {
    ListViewTest::SetUp();
    // Full-row select lets clicks at x 150, in column B, select a row.
    MakeList(0, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    AddColumn("A", 100);
    AddColumn("B", 100);
    for (const char* text : {"r0", "r1", "r2", "r3"}) AddRow(text);
    RECT header;
    GetWindowRect(reinterpret_cast<HWND>(Send(list, LVM_GETHEADER)), &header);
    RECT row{LVIR_BOUNDS, 0, 0, 0};
    Send(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
    // The header's height is the y at which row 0 starts, since the header sits at the top.
    top = header.bottom - header.top;
    height = row.bottom - row.top;
  }
  // The vertical middle of the row, measured in list-client coordinates.
  int RowY(int item) const { return top + item * height + height / 2; }
  // The (code, item) sequence of the state notifications.
  std::vector<std::pair<UINT, int>> Sequence() const {
    std::vector<std::pair<UINT, int>> out;
    for (const Notice& n : notices) {
      if (n.code == LVN_ITEMCHANGING || n.code == LVN_ITEMCHANGED) out.emplace_back(n.code, n.item);
    }
    return out;
  }
  int top = 0;
  int height = 0;
};

TEST_F(Selection, AClickAsksForTheNewItemFirstThenDeselectsTheOthers) {
  Click(150, RowY(0));
  EXPECT_EQ(State(0, kBoth), kBoth);
  notices.clear();
  Click(150, RowY(2));
  using P = std::pair<UINT, int>;
  // The new item is asked first, then the old one; the changes then come in the reverse order of
  // the questions.
  EXPECT_EQ(Sequence(), (std::vector<P>{{LVN_ITEMCHANGING, 2}, {LVN_ITEMCHANGING, 0}, {LVN_ITEMCHANGED, 0}, {LVN_ITEMCHANGED, 2}}));
  EXPECT_EQ(State(0, kBoth), 0u);
  EXPECT_EQ(State(2, kBoth), kBoth);
  auto changed = Of(LVN_ITEMCHANGED);
  // changed[1] is item 2's notice, which reports both bits going from clear to set.
  EXPECT_EQ(changed[1].old_state & kBoth, 0u);
  EXPECT_EQ(changed[1].new_state & kBoth, kBoth);
  // NM_CLICK comes after the selection, from the same press.
  std::size_t last_change = 0, click = 0;
  for (std::size_t i = 0; i < notices.size(); ++i) {
    if (notices[i].code == LVN_ITEMCHANGED) last_change = i;
    if (notices[i].code == NM_CLICK) click = i;
  }
  EXPECT_GT(click, last_change);
  EXPECT_EQ(notices[click].item, 2);
  // x 150 falls in column B (100–200), so the click names sub-item 1.
  EXPECT_EQ(notices[click].sub_item, 1);
}

TEST_F(Selection, ARefusalOfTheNewItemChangesNothingAndOneOfAnOldItemKeepsIt) {
  Click(150, RowY(0));
  answer = [](const NMHDR& hdr, LRESULT* result) {
    const auto& lv = reinterpret_cast<const NMLISTVIEW&>(hdr);
    // Answering TRUE to LVN_ITEMCHANGING refuses the change; here only changes to item 1 are
    // refused.
    if (hdr.code != LVN_ITEMCHANGING || lv.iItem != 1) return false;
    *result = TRUE;
    return true;
  };
  notices.clear();
  Click(150, RowY(1));
  // Once the new item is refused, item 0 is never asked, so a single notification appears.
  EXPECT_EQ(Sequence().size(), 1u);  // only the refused question
  EXPECT_EQ(State(0, kBoth), kBoth);
  EXPECT_EQ(State(1, kBoth), 0u);
  // Now item 1 is selected and refuses to let go: a click on 3 leaves it selected.
  answer = nullptr;
  // With the hook dropped, item 1 can be selected normally.
  Click(150, RowY(1));
  answer = [](const NMHDR& hdr, LRESULT* result) {
    const auto& lv = reinterpret_cast<const NMLISTVIEW&>(hdr);
    if (hdr.code != LVN_ITEMCHANGING || lv.iItem != 1) return false;
    *result = TRUE;
    return true;
  };
  // Row 3 still gains selection and focus, while item 1's refused deselection keeps it selected.
  Click(150, RowY(3));
  EXPECT_EQ(State(3, kBoth), kBoth);
  EXPECT_EQ(State(1, LVIS_SELECTED), LVIS_SELECTED);
}

TEST_F(Selection, SingleSelectionAndTheFocusStayUnique) {
  // The style is added after creation and enforced from then on.
  SetWindowLongA(list, GWL_STYLE, GetWindowLongA(list, GWL_STYLE) | static_cast<LONG>(LVS_SINGLESEL));
  LVITEMA item{};
  item.state = kBoth;
  item.stateMask = kBoth;
  Send(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&item));
  // Selecting row 2 clears row 1, so one row stays selected and focused.
  Send(list, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(State(1, kBoth), 0u);
  EXPECT_EQ(State(2, kBoth), kBoth);
  EXPECT_EQ(Send(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 2);
  EXPECT_EQ(Send(list, LVM_GETSELECTEDCOUNT), 1);
  // Ctrl+click adds nothing to a single-selection list.
  Click(150, RowY(0), {VK_CONTROL});
  EXPECT_EQ(Send(list, LVM_GETSELECTEDCOUNT), 1);
  EXPECT_EQ(State(0, kBoth), kBoth);
}

TEST_F(Selection, CtrlAndShiftClicksExtendTheSelection) {
  Click(150, RowY(0));
  // Control adds row 2 and moves the focus there; row 0 stays selected but loses focus.
  Click(150, RowY(2), {VK_CONTROL});
  EXPECT_EQ(State(0, LVIS_SELECTED), LVIS_SELECTED);
  EXPECT_EQ(State(2, kBoth), kBoth);
  EXPECT_EQ(State(0, LVIS_FOCUSED), 0u);
  Click(150, RowY(3), {VK_SHIFT});  // from the mark (2) to 3
  // Shift replaces the selection with the range, so row 0 is dropped.
  EXPECT_EQ(State(0, LVIS_SELECTED), 0u);
  EXPECT_EQ(State(2, LVIS_SELECTED), LVIS_SELECTED);
  EXPECT_EQ(State(3, kBoth), kBoth);
  // A press below the rows deselects everything.
  Click(150, RowY(10));
  EXPECT_EQ(Send(list, LVM_GETSELECTEDCOUNT), 0);
}

TEST_F(Selection, ClicksOnTheCheckBoxAndSpaceToggleChecks) {
  // State image 1 is unchecked and 2 is checked.
  EXPECT_EQ(State(0, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));
  // x 5 is within the check-box slot at the left of column 0.
  Click(5, RowY(1));  // the check box cell
  EXPECT_EQ(State(1, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(2));
  EXPECT_EQ(State(1, kBoth), kBoth);
  bool check_notice = false;
  for (const Notice& n : Of(LVN_ITEMCHANGED)) {
    // The XOR picks out changed bits: the expected notice for row 1 changes the check image and
    // neither selection nor focus.
    UINT changed = n.old_state ^ n.new_state;
    check_notice |= n.item == 1 && (changed & LVIS_STATEIMAGEMASK) && !(changed & kBoth);
  }
  EXPECT_TRUE(check_notice);
  Click(50, RowY(1));  // the label does not toggle
  EXPECT_EQ(State(1, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(2));
  // Space toggles the focused row, which is row 1 after the clicks.
  Press(VK_SPACE);
  EXPECT_EQ(State(1, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));
  // A refused check change stays as it was.
  answer = [](const NMHDR& hdr, LRESULT* result) {
    const auto& lv = reinterpret_cast<const NMLISTVIEW&>(hdr);
    // Refuses any change whose old and new states differ in the check-image bits.
    if (hdr.code != LVN_ITEMCHANGING || !((lv.uOldState ^ lv.uNewState) & LVIS_STATEIMAGEMASK)) return false;
    *result = TRUE;
    return true;
  };
  Press(VK_SPACE);
  EXPECT_EQ(State(1, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));
}

TEST_F(Selection, ArrowKeysMoveFocusAndSelection) {
  Click(150, RowY(1));
  Press(VK_DOWN);
  EXPECT_EQ(State(2, kBoth), kBoth);
  EXPECT_EQ(State(1, kBoth), 0u);
  Press(VK_END);
  EXPECT_EQ(State(3, kBoth), kBoth);
  Press(VK_DOWN);  // stays on the last
  EXPECT_EQ(State(3, kBoth), kBoth);
  Press(VK_HOME);
  EXPECT_EQ(State(0, kBoth), kBoth);
  EXPECT_EQ(Send(list, LVM_GETSELECTEDCOUNT), 1);
}

TEST_F(Selection, AReleaseWithoutAPressChangesNothing) {
  Click(150, RowY(1));
  notices.clear();
  // Sent straight to the list with no button press before it.
  Send(list, WM_LBUTTONUP, 0, MAKELPARAM(150, RowY(2)));
  EXPECT_TRUE(notices.empty());
  EXPECT_EQ(State(1, kBoth), kBoth);
}

TEST_F(Selection, AParentThatDeletesRowsWhileAskedLeavesASoundList) {
  Click(150, RowY(0));
  HWND target = list;
  answer = [target](const NMHDR& hdr, LRESULT*) {
    // Each question deletes row 0 but leaves the reply at 0, so nothing is refused.
    if (hdr.code == LVN_ITEMCHANGING) Send(target, LVM_DELETEITEM, 0);
    return false;
  };
  Click(150, RowY(2));  // each question removes the first row
  answer = nullptr;
  int count = static_cast<int>(Send(list, LVM_GETITEMCOUNT));
  // At least one row is gone; the exact count depends on how many questions were asked.
  EXPECT_LT(count, 4);
  EXPECT_LE(Send(list, LVM_GETSELECTEDCOUNT), 1);
  // A forced paint of the shrunken list, which only has to finish without failing.
  UpdateWindow(list);
}

}  // namespace
}  // namespace list_view_test
