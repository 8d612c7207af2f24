/*
 * Tests sorting by header clicks, the header's right-click column menu, and header notifications
 * sent straight to the list: divider double-click fitting and columns barred from dragging.
 * XListSortTest clicks header items through the headless display and counts black pixels where
 * sort arrows are drawn. XListMenuTest installs a menu tracker that records the menu and its
 * sub-menu, the flags and the owner, then returns a preset command. The remaining tests build
 * NMHEADERA records and send them to the list as WM_NOTIFY.
 */
#include <algorithm>
#include <functional>
#include <string>

#include "mfcctrls/xlistctrl/xlistmsgs.h"
#include "platform/display/headless.h"
#include "platform/user/window_system.h"
#include "platform/clock/clock.h"
#include "xlist_fixture.h"

namespace xlist_test {
namespace {

std::vector<std::string> Column(CXListCtrl& list, int column) {
  std::vector<std::string> out;
  // One string per item, in the list's current row order.
  for (int i = 0; i < list.GetItemCount(); ++i) out.emplace_back(static_cast<LPCTSTR>(list.GetItemText(i, column)));
  return out;
}

class XListSortTest : public XListTest {
 protected:
  // Black pixels in the right fifth of a header item (clear of its centred title), where its sort arrow goes.
  int ArrowPixels(int column) {
    Pump();
    CXHeaderCtrl* header = list.GetXHeaderCtrl();
    header->UpdateWindow();
    platform::user::Pixels pixels = platform::user::CaptureWindow(header->m_hWnd, true);
    CRect item;
    header->GetItemRect(column, &item);
    int n = 0;
    for (int y = item.top + 2; y < std::min<LONG>(item.bottom - 2, pixels.height); ++y)
      for (int x = item.right - item.Width() / 5; x < item.right - 2; ++x) n += (pixels.At(x, y) & 0xFFFFFF) == 0;
    return n;
  }
  void ClickHeader(int column) {
    // Advancing the clock by 1000 before each click separates successive clicks in time.
    platform::clock::Advance(1000);
    platform::display::headless::Click(HeaderPoint(column));
    Pump();
  }
};

TEST_F(XListSortTest, HeaderClicksSortAndStackTheColumns) {
  MakeList({"b", "C", "a"});
  for (int i = 0; i < 3; ++i) {
    list.SetProgress(i, 1);
    list.UpdateProgress(i, 1, (i + 1) * 10);  // 10, 20, 30
  }
  ASSERT_TRUE(list.SetCurSel(1));
  EXPECT_EQ(ArrowPixels(0), 0);
  ClickHeader(0);
  EXPECT_GT(ArrowPixels(0), 0) << "the sorted column shows its arrow";
  EXPECT_EQ(ArrowPixels(1), 0);
  // Direction 0 is descending for every key.
  EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"C", "b", "a"}));
  // Row 1, "C", was selected and is now row 0.
  EXPECT_EQ(list.GetCurSel(), 0) << "the selection travels with its item";
  // A second click on the same column flips its direction to 1 (ascending) and keeps a single
  // stack entry.
  ClickHeader(0);
  EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"a", "b", "C"}));
  ASSERT_EQ(list.GetHeaderSortStack().size(), 1u);
  EXPECT_EQ(list.GetHeaderSortStack()[0].nDirection, 1);

  ClickHeader(1);
  // Progress is 30 for "a", 20 for "C" and 10 for "b".
  EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"a", "C", "b"})) << "progress 30, 20, 10: descending";
  ASSERT_EQ(list.GetHeaderSortStack().size(), 2u);
  // The newly clicked column goes to the front of the stack, and column 0 becomes second.
  EXPECT_EQ(list.GetHeaderSortStack()[0].nColumn, 1);
  // Each item's cell records are renumbered to the item's new row.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(list.GetRecords(i)->cells[2].nItem, i) << "records renumbered";

  auto sorted = host.Of(RWM_SORTED);
  // One RWM_SORTED per click: three clicks in all, the last carrying column 1 in lParam.
  ASSERT_EQ(sorted.size(), 3u);
  EXPECT_EQ(sorted[2].wParam, kListId);
  EXPECT_EQ(sorted[2].lParam, 1);
}

class XListMenuTest : public XListTest {
 protected:
  void SetUp() override {
    XListTest::SetUp();
    // The tracker records the items and, from whichever item has a popup, the sub-menu items. It
    // keeps the flags and owner and returns choice as the picked command, which the list acts on
    // because TPM_RETURNCMD is among the flags.
    platform::afx::SetMenuTracker([this](const CMenu& menu, UINT flags, POINT, HWND owner) -> UINT_PTR {
      ++shown;
      items = menu.Items();
      options.clear();
      for (const CMenu::Item& item : items)
        if (item.popup) options = item.popup->Items();
      this->flags = flags;
      this->owner = owner;
      return choice;
    });
  }
  void RightClickHeader(int column) {
    platform::clock::Advance(1000);
    platform::display::headless::Click(HeaderPoint(column), platform::display::MouseButton::Right);
    Pump();
  }

  int shown = 0;
  std::vector<CMenu::Item> items;
  std::vector<CMenu::Item> options;  // the items of the sub-menu
  UINT flags = 0;
  HWND owner = nullptr;
  UINT_PTR choice = 0;
};

TEST_F(XListMenuTest, HeaderMenuListsColumnsAndTogglesThem) {
  MakeList({"a", "b"});
  // Column 2 may not be hidden, so its entry is checked but grayed.
  list.GetXHeaderCtrl()->SetMayHide(2, FALSE);
  choice = 2;  // "Size"
  RightClickHeader(0);
  ASSERT_EQ(shown, 1);
  EXPECT_EQ(owner, list.m_hWnd);
  EXPECT_EQ(flags, static_cast<UINT>(TPM_RETURNCMD | TPM_RIGHTBUTTON));
  ASSERT_EQ(items.size(), 5u);
  EXPECT_STREQ(items[0].text, "Name");
  EXPECT_EQ(items[0].flags, static_cast<UINT>(MF_STRING | MF_CHECKED));
  EXPECT_EQ(items[2].flags, static_cast<UINT>(MF_STRING | MF_GRAYED | MF_CHECKED));
  EXPECT_EQ(items[3].flags, static_cast<UINT>(MF_SEPARATOR));
  EXPECT_STREQ(items[4].text, "Options");
  ASSERT_EQ(options.size(), 3u);
  EXPECT_STREQ(options[0].text, "Default width");
  EXPECT_EQ(options[0].id, 1001u);
  EXPECT_STREQ(options[2].text, "B");

  // Command 2 toggled column 1: it is now hidden with width 0.
  EXPECT_FALSE(list.GetXHeaderCtrl()->GetVisible(1));
  EXPECT_EQ(list.GetXHeaderCtrl()->GetItemWidth(1), 0);
  // The same command again shows column 1, whose entry was unchecked in this second menu, and
  // gives it back its 80 pixels.
  RightClickHeader(0);
  EXPECT_EQ(items[1].flags, static_cast<UINT>(MF_STRING));
  EXPECT_TRUE(list.GetXHeaderCtrl()->GetVisible(1));
  EXPECT_EQ(list.GetXHeaderCtrl()->GetItemWidth(1), 80);
}

TEST_F(XListMenuTest, DefaultWidthWithOneColumnFillsTheClient) {
  MakeList({"a"});
  list.DeleteColumn(2);
  list.DeleteColumn(1);
  // 1001 is the "Default width" entry of the Options sub-menu, as the test above asserts.
  choice = 1001;
  RightClickHeader(0);
  CRect client;
  list.GetClientRect(&client);
  EXPECT_EQ(list.GetColumnWidth(0), client.Width());
}

TEST_F(XListMenuTest, NoMenuWhenSwitchedOff) {
  MakeList({"a"});
  list.m_bHeaderMenu = FALSE;
  RightClickHeader(0);
  EXPECT_EQ(shown, 0);
}

TEST_F(XListTest, DividerDoubleClickFitsTheTexts) {
  MakeList({"a", "b"});
  ASSERT_TRUE(list.SetItemText(1, 1, "a rather longer text"));
  // The list was given no font: its cells show the default font of controls, and the
  // fitting measures in that, not in a DC's bold system font.
  CClientDC dc(&list);
  // The width measured in DEFAULT_GUI_FONT is the expected one. The SYSTEM_FONT measurement must
  // differ from it, so the result shows which font the fitting used.
  CFont* old_font = dc.SelectObject(CFont::FromHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))));
  int widest = dc.GetTextExtent(CString("a rather longer text")).cx;
  dc.SelectObject(CFont::FromHandle(static_cast<HFONT>(GetStockObject(SYSTEM_FONT))));
  ASSERT_NE(dc.GetTextExtent(CString("a rather longer text")).cx, widest) << "the two fonts tell apart";
  dc.SelectObject(old_font);
  NMHEADERA notify{};
  notify.hdr.hwndFrom = list.GetXHeaderCtrl()->m_hWnd;
  notify.hdr.idFrom = 0;
  notify.hdr.code = HDN_DIVIDERDBLCLICKA;
  notify.iItem = 1;
  LRESULT result = list.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
  EXPECT_EQ(result, 1);
  // The fitted width is the widest text plus 12 pixels.
  EXPECT_EQ(list.GetColumnWidth(1), widest + 12);
  EXPECT_EQ(host.Of(RWM_COLUMN_WIDTH).size(), 1u);

  list.DeleteAllItems();
  list.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
  EXPECT_EQ(host.Of(RWM_COLUMN_WIDTH).size(), 2u) << "reported even without items";
}

TEST_F(XListTest, ColumnThatMayNotMoveBlocksDragsUntilRelease) {
  MakeList({"a"});
  CXHeaderCtrl* header = list.GetXHeaderCtrl();
  header->SetMayDrag(1, FALSE);
  NMHEADERA notify{};
  notify.hdr.hwndFrom = header->m_hWnd;
  notify.hdr.code = HDN_BEGINDRAG;
  notify.iItem = 1;
  // An answer of 1 refuses the drag, and 0 lets it go ahead.
  EXPECT_EQ(list.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify)), 1);
  EXPECT_TRUE(header->m_bColumnDragBlocked);
  notify.iItem = 0;
  // While the block is set, even movable column 0 is refused.
  EXPECT_EQ(list.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify)), 1) << "blocked";
  notify.hdr.code = HDN_ENDDRAG;
  EXPECT_EQ(list.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify)), 0);
  EXPECT_FALSE(header->m_bColumnDragBlocked);
  notify.hdr.code = HDN_BEGINDRAG;
  // notify.iItem is still 0, so once HDN_ENDDRAG has cleared the block the movable column may be
  // dragged again.
  EXPECT_EQ(list.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify)), 0);
}

}  // namespace
}  // namespace xlist_test
