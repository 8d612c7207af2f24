// The header's default mouse handling: clicks with HDS_BUTTONS, divider tracking, divider
// double clicks, dragging items to a new place with HDS_DRAGDROP, and the right button.
#include "header_fixture.h"

namespace header_test {
namespace {

class HeaderMouseTest : public HeaderTest {
 protected:
  void Columns(DWORD style) {
    MakeHeader(style);
    Insert(0, 50, "A");  // 0..50
    Insert(1, 60, "B");  // 50..110
    Insert(2, 70, "C");  // 110..180
    Notices().clear();
  }
};

TEST_F(HeaderMouseTest, AClickNeedsTheReleaseOverThePressedItemAndHdsButtons) {
  Columns(HDS_BUTTONS);
  Down(20);
  EXPECT_EQ(GetCapture(), header);
  Up(25);
  ASSERT_EQ(Codes(), std::vector<UINT>{HDN_ITEMCLICKA});
  EXPECT_EQ(Notices()[0].item, 0);
  EXPECT_EQ(Notices()[0].button, 0);
  EXPECT_NE(GetCapture(), header);

  Notices().clear();
  Down(20);
  Up(80);  // released over another item
  EXPECT_TRUE(Notices().empty());

  // The style is read when the button is released.
  Down(80);
  SetWindowLongA(header, GWL_STYLE, GetWindowLongA(header, GWL_STYLE) & ~static_cast<LONG>(HDS_BUTTONS));
  Up(80);
  EXPECT_TRUE(Notices().empty());
  Down(80);
  Up(80);
  EXPECT_TRUE(Notices().empty());

  // A release with no press is ignored.
  Up(20);
  EXPECT_TRUE(Notices().empty());
}

TEST_F(HeaderMouseTest, TrackingADividerChangesTheWidthAsItGoes) {
  Columns(HDS_BUTTONS);
  Down(48);  // on the divider of item 0
  Move(68);
  EXPECT_EQ(WidthOf(0), 70);
  Up(68);
  EXPECT_EQ(Codes(), (std::vector<UINT>{HDN_BEGINTRACKA, HDN_TRACKA, HDN_ITEMCHANGINGA, HDN_ITEMCHANGEDA, HDN_ENDTRACKA}));
  EXPECT_EQ(Notices()[0].record.cxy, 50);
  EXPECT_EQ(Notices()[1].record.cxy, 70);
  EXPECT_EQ(Notices().back().item, 0);
  EXPECT_EQ(Notices().back().record.cxy, 70);
  EXPECT_NE(GetCapture(), header);

  // Past the item's left edge the width stops at 0.
  Down(68);
  Move(-30);
  Up(-30);
  EXPECT_EQ(WidthOf(0), 0);
  EXPECT_EQ(Of(HDN_ENDTRACKA).back().record.cxy, 0);
}

TEST_F(HeaderMouseTest, TrackingCanBeRefusedAndEndsWhenTheCaptureIsLost) {
  Columns(HDS_BUTTONS);
  Answers()[HDN_BEGINTRACKA] = 1;
  Down(108);
  Move(130);
  Up(130);
  EXPECT_EQ(Codes(), std::vector<UINT>{HDN_BEGINTRACKA});
  EXPECT_EQ(WidthOf(1), 60);

  Answers().clear();
  Notices().clear();
  Down(108);
  Move(118);
  SetCapture(parent);  // another window takes the mouse
  platform::user::PumpPending();
  ASSERT_EQ(Of(HDN_ENDTRACKA).size(), 1u);
  EXPECT_EQ(Of(HDN_ENDTRACKA)[0].record.cxy, 70);
  ReleaseCapture();
  Move(150);
  EXPECT_EQ(WidthOf(1), 70);
}

TEST_F(HeaderMouseTest, ZeroWidthItemsOpenFromTheRightOfTheirDivider) {
  Columns(HDS_BUTTONS);
  Insert(3, 0, "Hidden");  // last, at 180
  Notices().clear();
  Down(181);  // HHT_ONDIVOPEN: the zero-width item is tracked
  Move(201);
  Up(201);
  EXPECT_EQ(WidthOf(3), 20);
  EXPECT_EQ(WidthOf(2), 70);
  EXPECT_EQ(Of(HDN_BEGINTRACKA).at(0).item, 3);
}

TEST_F(HeaderMouseTest, DoubleClickOnADivider) {
  Columns(HDS_BUTTONS);
  DoubleClick(108);
  ASSERT_EQ(Of(HDN_DIVIDERDBLCLICKA).size(), 1u);
  EXPECT_EQ(Of(HDN_DIVIDERDBLCLICKA)[0].item, 1);
  EXPECT_EQ(WidthOf(1), 60);
}

TEST_F(HeaderMouseTest, DraggingAnItemAsksAndMovesIt) {
  Columns(HDS_BUTTONS | HDS_DRAGDROP);
  Down(20);
  Move(22);  // less than SM_CXDRAG: still a press
  EXPECT_TRUE(Notices().empty());
  Move(150);
  ASSERT_EQ(Codes(), std::vector<UINT>{HDN_BEGINDRAG});
  EXPECT_EQ(Notices()[0].item, 0);
  Up(150);
  ASSERT_EQ(Of(HDN_ENDDRAG).size(), 1u);
  EXPECT_EQ(Of(HDN_ENDDRAG)[0].record.iOrder, 2);
  EXPECT_EQ(Order(), (std::vector<int>{1, 2, 0}));
  EXPECT_TRUE(Of(HDN_ITEMCLICKA).empty());

  // A refused drop changes nothing.
  Answers()[HDN_ENDDRAG] = 1;
  Down(20);  // item 1 now
  Move(170);
  Up(170);
  EXPECT_EQ(Order(), (std::vector<int>{1, 2, 0}));
}

TEST_F(HeaderMouseTest, ARefusedDragLeavesAClick) {
  Columns(HDS_BUTTONS | HDS_DRAGDROP);
  Answers()[HDN_BEGINDRAG] = 1;
  Down(20);
  Move(35);
  Move(40);  // asked once only
  Up(30);
  EXPECT_EQ(Codes(), (std::vector<UINT>{HDN_BEGINDRAG, HDN_ITEMCLICKA}));
  EXPECT_EQ(Order(), (std::vector<int>{0, 1, 2}));
}

TEST_F(HeaderMouseTest, ALostCaptureEndsADragWhereItStarted) {
  Columns(HDS_DRAGDROP);
  Down(20);
  Move(150);
  SetCapture(parent);
  platform::user::PumpPending();
  ASSERT_EQ(Of(HDN_ENDDRAG).size(), 1u);
  EXPECT_EQ(Of(HDN_ENDDRAG)[0].record.iOrder, 0);
  EXPECT_EQ(Order(), (std::vector<int>{0, 1, 2}));
  ReleaseCapture();
}

TEST_F(HeaderMouseTest, TheRightButtonSendsNmRclick) {
  Columns(HDS_BUTTONS);
  platform::display::headless::Click(Screen(80, 10), platform::display::MouseButton::Right);
  platform::user::PumpPending();
  EXPECT_EQ(Codes(), std::vector<UINT>{NM_RCLICK});
}

// A parent that destroys the header from a notification does not bring it down.
TEST_F(HeaderMouseTest, TheParentMayDestroyTheHeaderFromANotification) {
  Columns(HDS_BUTTONS);
  static HWND s_header = nullptr;
  s_header = header;
  WNDPROC old = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(parent, GWLP_WNDPROC));
  static WNDPROC s_old = nullptr;
  s_old = old;
  SetWindowLongPtrA(parent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                      if (m == WM_NOTIFY && reinterpret_cast<NMHDR*>(l)->code == HDN_TRACKA) DestroyWindow(s_header);
                      return CallWindowProcA(s_old, h, m, w, l);
                    }));
  Down(48);
  Move(60);
  EXPECT_FALSE(IsWindow(header));
  Up(60);
  SetWindowLongPtrA(parent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
}

}  // namespace
}  // namespace header_test

namespace header_test {
namespace {

// The mouse asks HDM_HITTEST through the window procedure, so a subclass's answer counts,
// and a nonsensical one is harmless.
WNDPROC g_header_proc = nullptr;
int g_claimed_item = 0;

LRESULT ClaimingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == HDM_HITTEST) {
    auto* hit = reinterpret_cast<HDHITTESTINFO*>(l);
    hit->flags = HHT_ONDIVIDER;
    hit->iItem = g_claimed_item;
    return g_claimed_item;
  }
  return CallWindowProcA(g_header_proc, h, m, w, l);
}

TEST_F(HeaderMouseTest, ASubclassAnswersTheHitTest) {
  Columns(HDS_BUTTONS);
  g_header_proc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(header, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ClaimingProc)));
  g_claimed_item = 2;
  Down(20);  // the middle of item 0, but the subclass says: divider of item 2
  Move(30);
  Up(30);
  EXPECT_EQ(WidthOf(2), 80);
  EXPECT_EQ(WidthOf(0), 50);

  g_claimed_item = 99;
  Notices().clear();
  Down(20);
  Move(30);
  Up(30);
  EXPECT_TRUE(Notices().empty());
}

}  // namespace
}  // namespace header_test

namespace header_test {
namespace {

TEST_F(HeaderMouseTest, TheSizingCursorShowsOverDividers) {
  Columns(HDS_BUTTONS);
  using platform::display::PointerShape;
  Move(48);
  EXPECT_EQ(platform::display::headless::CurrentCursor(), PointerShape::SizeWE);
  Move(20);
  EXPECT_EQ(platform::display::headless::CurrentCursor(), PointerShape::Arrow);
  Move(111);
  EXPECT_EQ(platform::display::headless::CurrentCursor(), PointerShape::SizeWE);
}

}  // namespace
}  // namespace header_test
