// The list's cell tooltips through the class library's tooltip flow: hovering a cell
// label shows the cell's tooltip, cut to 79 characters; a cell without one shows nothing.
#include <string>

#include "platform/display/headless.h"
#include "support/log_capture.h"
#include "xlist_fixture.h"

namespace xlist_test {
namespace {

// The hover tests move the mouse through the headless display, run timers past the tooltip delay
// and inspect the thread's tooltip window.
class XListToolTipTest : public XListTest {
 protected:
  // Rests the cursor on a cell through the hover delay.
  void Hover(int item, int column) {
    platform::display::headless::MouseMove(CellPoint(item, column));
    Pump();
    // Running the timers 20 ms past the initial delay gives the tooltip time to appear.
    RunTimers(platform::user::kToolTipInitialDelayMs + 20);
  }
  static bool Shown() {
    HWND tip = platform::afx::ThreadToolTip();
    // A thread with no tooltip window counts as not shown.
    return tip && IsWindowVisible(tip);
  }
  static std::string TipText() {
    char text[256] = {};
    // Reads the tip's text, at most 255 characters plus the terminator.
    GetWindowTextA(platform::afx::ThreadToolTip(), text, sizeof text);
    return text;
  }
};

TEST_F(XListToolTipTest, TheToolIsTheItemLabelWithTheClientRectangle) {
  MakeList({"a", "b", "c"});
  CRect client;
  list.GetClientRect(&client);
  CRect cell;
  ASSERT_TRUE(list.GetSubItemRect(2, 2, LVIR_BOUNDS, cell));
  TOOLINFO info{};
  // Item 2, column 2 gives 2 * 1000 + 2 + 1 = 2003; the tool covers the whole client rectangle and
  // asks for its text by callback.
  ASSERT_EQ(list.OnToolHitTest(cell.CenterPoint(), &info), 2 * 1000 + 2 + 1);
  EXPECT_EQ(info.hwnd, list.m_hWnd);
  EXPECT_EQ(info.uId, 2003u);
  EXPECT_EQ(info.lpszText, LPSTR_TEXTCALLBACK);
  EXPECT_EQ(CRect(info.rect), client);
  TOOLINFO below{};
  // Near the client bottom, below the three rows, no cell is hit and the result is -1.
  EXPECT_EQ(list.OnToolHitTest(CPoint(cell.CenterPoint().x, client.bottom - 2), &below), -1);
}

TEST_F(XListToolTipTest, HoveringACellShowsItsTooltipCutTo79Characters) {
  MakeList({"a", "b", "c"});
  ASSERT_TRUE(list.SetItemToolTipText(2, 1, CString('x', 100)));
  ASSERT_TRUE(list.SetItemToolTipText(0, 2, "Kind of a"));
  list.EnableToolTips(TRUE);
  // Trace output is captured as info lines to check which ids reach OnToolTipText.
  test_support::LogCapture log(test_support::LogCapture::kTraceAsInfo);

  Hover(2, 1);
  ASSERT_TRUE(Shown());
  EXPECT_EQ(TipText(), std::string(79, 'x'));
  EXPECT_TRUE(log.Has('I', "in CXListCtrl::OnToolTipText: id=2002\n")) << log.Dump();

  Hover(0, 2);
  ASSERT_TRUE(Shown());
  EXPECT_EQ(TipText(), "Kind of a");

  // The cell without a tooltip is still asked for with id 1002, but no tip is shown.
  Hover(1, 1);  // no tooltip in that cell
  EXPECT_FALSE(Shown());
  EXPECT_TRUE(log.Has('I', "in CXListCtrl::OnToolTipText: id=1002\n"));
}

TEST_F(XListToolTipTest, RowsPastTheSixteenBitIdsHaveTheirTooltips) {
  std::vector<std::string> names;
  // With 80 rows the ids pass 65535: row 70, column 0 gives 70 * 1000 + 0 + 1 = 70001.
  for (int i = 0; i < 80; ++i) names.push_back("row " + std::to_string(i));
  std::vector<const char*> rows;
  for (const std::string& name : names) rows.push_back(name.c_str());
  MakeList(rows);
  // Scrolls row 70 into view so that its cell point lies inside the client area.
  ASSERT_TRUE(list.EnsureVisible(70, FALSE));
  Pump();
  ASSERT_TRUE(list.SetItemToolTipText(70, 0, "far down"));
  list.EnableToolTips(TRUE);
  Hover(70, 0);  // id 70001
  ASSERT_TRUE(Shown());
  EXPECT_EQ(TipText(), "far down");
}

}  // namespace
}  // namespace xlist_test
