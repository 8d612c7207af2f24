/*
 * Tests the drop-down combo cells and the painting of list cells. XListComboTest gives item 0,
 * column 2 a combo of three choices and opens its popup by clicking the cell's arrow. It then
 * checks that Enter, Escape and clicks on another cell close the popup with the right text, and
 * that the popup's keys never reach the host dialog. The painting tests repaint the list
 * synchronously, capture its window pixels and count colours inside cell rectangles with CountIn.
 */
#include <string>

#include "mfcctrls/xlistctrl/xlistmsgs.h"
#include "platform/display/headless.h"
#include "platform/user/window_system.h"
#include "xlist_fixture.h"

#include "support/headless_host.h"

namespace xlist_test {
namespace {

using test_support::AsColorref;
using test_support::FindTopLevel;

// The area is clipped to the captured image, so a rectangle partly outside the window counts only
// its visible part and one wholly outside counts 0.
int CountIn(const platform::user::Pixels& pixels, const CRect& area, COLORREF color) {
  int n = 0;
  for (int y = std::max<LONG>(0, area.top); y < std::min<LONG>(pixels.height, area.bottom); ++y)
    for (int x = std::max<LONG>(0, area.left); x < std::min<LONG>(pixels.width, area.right); ++x)
      n += AsColorref(pixels.At(x, y)) == color;
  return n;
}

class XListComboTest : public XListTest {
 protected:
  void MakeComboList() {
    MakeList({"a", "b"});
    choices.Add("red");
    choices.Add("green");
    choices.Add("blue");
    // The last argument, 2, is the initial choice: index 2 is "blue", the text the next test
    // expects.
    ASSERT_TRUE(list.SetComboBox(0, 2, TRUE, &choices, 5, 2));
  }
  void OpenDropDown() {
    ClickCell(0, 2, 3);  // on the arrow button
    // Pumping lets the popup window created by the click exist before the tests look it up by
    // class.
    Pump();
  }
  XLISTCTRLDATA* ComboCell() { return list.GetRecords(0)->Cell(2); }

  CStringArray choices;
};

TEST_F(XListComboTest, InitialChoiceBecomesTheText) {
  MakeComboList();
  EXPECT_EQ(list.GetComboText(0, 2), CString("blue"));
  // A cell emptied again shows and stores its initial choice when drawn selected.
  list.SetItemText(0, 2, "");
  list.SetCurSel(0);
  list.UpdateWindow();
  Pump();
  EXPECT_EQ(list.GetComboText(0, 2), CString("blue"));
}

TEST_F(XListComboTest, ArrowClickOpensTheDropDownAndEnterTakesTheChoice) {
  MakeComboList();
  OpenDropDown();
  EXPECT_TRUE(ComboCell()->bComboOpen);
  EXPECT_EQ(list.GetCurSel(), 0);
  HWND drop_down = FindTopLevel("XListComboPopup");
  ASSERT_NE(drop_down, nullptr);
  // FromHandlePermanent finds only windows with a permanent wrapper, and the cast confirms the
  // popup is a CXComboList.
  auto* combo = dynamic_cast<CXComboList*>(CWnd::FromHandlePermanent(drop_down));
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->GetCount(), 3);
  EXPECT_EQ(combo->GetCurSel(), 2) << "the cell's text is selected";

  combo->SetCurSel(1);
  // RWM_COMBO_ENTER is delivered directly, without a key press, and the combo's current selection,
  // index 1 "green", becomes the cell text.
  list.SendMessage(RWM_COMBO_ENTER);
  // The cell reads closed and the popup is gone only once the timers have run.
  RunTimers(100);
  EXPECT_EQ(list.GetComboText(0, 2), CString("green"));
  EXPECT_FALSE(ComboCell()->bComboOpen);
  EXPECT_EQ(FindTopLevel("XListComboPopup"), nullptr);
}

TEST_F(XListComboTest, EscapeKeepsTheTextItHad) {
  MakeComboList();
  OpenDropDown();
  HWND drop_down = FindTopLevel("XListComboPopup");
  ASSERT_NE(drop_down, nullptr);
  // Escape restores "blue", the text the cell had before the popup opened, not this later text.
  list.SetItemText(0, 2, "red");  // as a preview would
  list.SendMessage(RWM_COMBO_ESCAPE);
  RunTimers(100);
  EXPECT_EQ(list.GetComboText(0, 2), CString("blue"));
  EXPECT_FALSE(ComboCell()->bComboOpen);
  EXPECT_EQ(FindTopLevel("XListComboPopup"), nullptr);
}

// The open drop-down has the keys, also when it opens on the selected item during the
// click: Enter and Esc are its own, not the dialog's.
TEST_F(XListComboTest, EnterAndEscapeInTheOpenDropDownStayOutOfTheDialog) {
  MakeComboList();
  // Selecting item 0 first makes the arrow click land on an already selected item, the case named
  // in the comment above.
  list.SetCurSel(0);
  Pump();
  OpenDropDown();
  HWND drop_down = FindTopLevel("XListComboPopup");
  ASSERT_NE(drop_down, nullptr);
  EXPECT_TRUE(::IsChild(drop_down, ::GetFocus()));
  // From "blue" at index 2, VK_UP moves to "green" and VK_RETURN takes it.
  platform::display::headless::Key(VK_UP);
  platform::display::headless::Key(VK_RETURN);
  RunTimers(100);
  EXPECT_EQ(list.GetComboText(0, 2), CString("green"));
  EXPECT_EQ(FindTopLevel("XListComboPopup"), nullptr);

  OpenDropDown();
  ASSERT_NE(FindTopLevel("XListComboPopup"), nullptr);
  // Escape discards the move made by VK_DOWN, so "green" stays.
  platform::display::headless::Key(VK_DOWN);
  platform::display::headless::Key(VK_ESCAPE);
  RunTimers(100);
  EXPECT_EQ(list.GetComboText(0, 2), CString("green"));
  EXPECT_EQ(FindTopLevel("XListComboPopup"), nullptr);
  // Neither Return nor Escape reached the host dialog's OK or Cancel.
  EXPECT_EQ(host.oks + host.cancels, 0);

  // Closed, the keys are the dialog's again.
  EXPECT_EQ(::GetFocus(), list.m_hWnd);
  platform::display::headless::Key(VK_ESCAPE);
  Pump();
  EXPECT_EQ(host.cancels, 1);
}

TEST_F(XListComboTest, ClickOnAnotherComboCellClosesTheDropDown) {
  MakeComboList();
  // This adds a second combo in column 1 of the same item, with choice 0 as its initial text.
  ASSERT_TRUE(list.SetComboBox(0, 1, TRUE, &choices, 5, 0));
  OpenDropDown();
  ASSERT_NE(FindTopLevel("XListComboPopup"), nullptr);
  ClickCell(0, 1);  // away from its arrow (the drop-down covers the rows below)
  EXPECT_EQ(FindTopLevel("XListComboPopup"), nullptr);
  EXPECT_FALSE(ComboCell()->bComboOpen);
}

TEST_F(XListTest, EmptyListShowsItsTextBelowTheHeader) {
  MakeList({});
  list.Invalidate();
  list.UpdateWindow();
  Pump();
  platform::user::Pixels pixels = platform::user::CaptureWindow(list.m_hWnd, true);
  CRect header;
  // Header item 0 exists even with no rows, and its bottom marks where the list's client drawing
  // starts below the header.
  list.GetXHeaderCtrl()->GetItemRect(0, &header);
  COLORREF text = ::GetSysColor(COLOR_WINDOWTEXT);
  // The 10 pixel rows just below the header hold no text pixels, while rows 10 to 40 below it hold
  // some, so the empty-list text is drawn below a gap.
  EXPECT_EQ(CountIn(pixels, CRect(0, header.bottom, pixels.width, header.bottom + 10), text), 0);
  EXPECT_GT(CountIn(pixels, CRect(0, header.bottom + 10, pixels.width, header.bottom + 40), text), 0);
}

TEST_F(XListTest, CellsArePaintedByTheirKind) {
  MakeList({"a", "b"});
  const COLORREF bar = RGB(0, 160, 0);
  ASSERT_TRUE(list.SetBar(0, 1, 0, 100, bar));
  ASSERT_TRUE(list.SetProgress(1, 2));
  list.UpdateProgress(1, 2, 100);
  list.SetItemText(1, 0, "b", RGB(200, 0, 0), RGB(255, 255, 0));
  list.Invalidate();
  list.UpdateWindow();
  Pump();
  platform::user::Pixels pixels = platform::user::CaptureWindow(list.m_hWnd, true);
  CRect bar_cell, progress_cell, text_cell;
  list.GetSubItemRect(0, 1, LVIR_BOUNDS, bar_cell);
  list.GetSubItemRect(1, 2, LVIR_BOUNDS, progress_cell);
  list.GetSubItemRect(1, 0, LVIR_BOUNDS, text_cell);
  // The bar colour must cover more than the cell's width times its height less 4 rows, which is
  // nearly the whole cell.
  EXPECT_GT(CountIn(pixels, bar_cell, bar), bar_cell.Width() * (bar_cell.Height() - 4));
  EXPECT_GT(CountIn(pixels, progress_cell, ::GetSysColor(COLOR_HIGHLIGHT)), progress_cell.Width());
  // The yellow background must fill more than one pixel row's worth of the cell, and some red text
  // pixels must appear.
  EXPECT_GT(CountIn(pixels, text_cell, RGB(255, 255, 0)), text_cell.Width());
  EXPECT_GT(CountIn(pixels, text_cell, RGB(200, 0, 0)), 0);

  // A hidden column's cells are not drawn.
  list.GetXHeaderCtrl()->SetVisible(1, FALSE);
  list.Invalidate();
  list.UpdateWindow();
  Pump();
  pixels = platform::user::CaptureWindow(list.m_hWnd, true);
  // With column 1 hidden, not one bar-coloured pixel remains anywhere in the window.
  EXPECT_EQ(CountIn(pixels, CRect(0, 0, pixels.width, pixels.height), bar), 0);
}

TEST_F(XListTest, DisabledItemIsDrawnGray) {
  MakeList({"abc"});
  ASSERT_TRUE(list.SetEnabled(0, FALSE));
  list.Invalidate();
  list.UpdateWindow();
  Pump();
  platform::user::Pixels pixels = platform::user::CaptureWindow(list.m_hWnd, true);
  CRect cell;
  list.GetSubItemRect(0, 0, LVIR_BOUNDS, cell);
  EXPECT_GT(CountIn(pixels, cell, ::GetSysColor(COLOR_GRAYTEXT)), 0);
  EXPECT_EQ(CountIn(pixels, cell, ::GetSysColor(COLOR_WINDOWTEXT)), 0);
}

}  // namespace
}  // namespace xlist_test
