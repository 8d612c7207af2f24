// The extended header's own divider dragging, cursors and zero-width dividers, driven by
// injected mouse input.
#include <vector>

#include "platform/display/headless.h"
#include "platform/user/system_parameters.h"
#include "platform/user/window_system.h"
#include "xheader_fixture.h"

namespace xheader_test {
namespace {

namespace headless = platform::display::headless;
using Ints = std::vector<int>;

class HeaderDragTest : public XHeaderTest {
 protected:
  void Press(int x) {
    headless::MouseMove(Screen(x, 10));
    headless::MouseDown(Screen(x, 10));
    Pump();
  }
  void Move(int x) {
    headless::MouseMove(Screen(x, 10));
    Pump();
  }
  void Release(int x) {
    headless::MouseUp(Screen(x, 10));
    Pump();
  }
  HCURSOR CursorAt(int x) {
    headless::MouseMove(Screen(x, 10));
    Pump();
    m_header.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(m_header.m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return GetCursor();
  }
  // The parent's pixels below the header, where the track line crosses.
  std::vector<std::uint32_t> BelowHeader() {
    platform::user::Pixels pixels = platform::user::CaptureWindow(m_parent.m_hWnd, false);
    return std::vector<std::uint32_t>(pixels.data.begin() + static_cast<long>(kHeaderHeight + 5) * pixels.width,
                                      pixels.data.end());
  }
};

TEST_F(HeaderDragTest, FullDragResizesLiveAndReportsTheEnd) {
  MakeHeader(3);
  Press(98);
  EXPECT_EQ(GetCapture(), m_header.m_hWnd);
  Move(128);
  EXPECT_EQ(m_header.GetItemWidth(0), 130);
  Release(128);
  EXPECT_EQ(m_header.GetItemWidth(0), 130);
  EXPECT_EQ(GetCapture(), nullptr);
  ASSERT_EQ(m_parent.CountNotify(HDN_ENDTRACKA), 1);
  for (const Received& r : m_parent.received) {
    if (r.code == HDN_ENDTRACKA) {
      EXPECT_EQ(r.item, 0);
    }
  }
  // The header's own tracking never ran.
  EXPECT_EQ(m_parent.CountNotify(HDN_BEGINTRACKA), 0);
}

TEST_F(HeaderDragTest, DraggingPastTheLeftEdgeGivesWidthZero) {
  MakeHeader(3);
  Press(198);
  Move(20);
  EXPECT_EQ(m_header.GetItemWidth(1), 0);
  Release(20);
  EXPECT_EQ(Widths(), (Ints{100, 0, 100}));
}

TEST_F(HeaderDragTest, LosingTheCaptureCancelsAFullDrag) {
  MakeHeader(3);
  HWND other = CreateWindowExA(0, "Button", "", WS_CHILD | WS_VISIBLE, 0, 100, 20, 20, m_parent.m_hWnd, nullptr,
                               nullptr, nullptr);
  Press(98);
  Move(150);
  EXPECT_EQ(m_header.GetItemWidth(0), 152);
  SetCapture(other);
  EXPECT_EQ(m_header.GetItemWidth(0), 100);
  EXPECT_EQ(m_parent.CountNotify(HDN_ENDTRACKA), 1);
  ReleaseCapture();
  // Later moves do not resize any more.
  Move(60);
  EXPECT_EQ(m_header.GetItemWidth(0), 100);

  // Capture released to no window at all cancels too.
  Press(98);
  Move(120);
  ReleaseCapture();
  EXPECT_EQ(m_header.GetItemWidth(0), 100);
  Move(170);
  EXPECT_EQ(m_header.GetItemWidth(0), 100);
}

TEST_F(HeaderDragTest, TrackLineDragSetsTheWidthOnReleaseAndLeavesNoTrace) {
  ::SystemParametersInfoA(SPI_SETDRAGFULLWINDOWS, FALSE, nullptr, 0);
  MakeHeader(3);
  Pump();
  const std::vector<std::uint32_t> before = BelowHeader();
  Press(98);
  Move(140);
  EXPECT_EQ(m_header.GetItemWidth(0), 100);
  EXPECT_NE(BelowHeader(), before);  // the line is shown
  Move(160);
  Release(160);
  Pump();
  EXPECT_EQ(m_header.GetItemWidth(0), 162);
  EXPECT_EQ(BelowHeader(), before);  // drawn an even number of times
  EXPECT_EQ(m_parent.CountNotify(HDN_ENDTRACKA), 1);
}

TEST_F(HeaderDragTest, DividerOfAZeroWidthColumnActsOnTheVisibleOneLeftOfIt) {
  MakeHeader(3);
  m_header.SetVisible(1, FALSE);  // display: 0 [0,100), 2 [100,200), 1 zero width at 200
  ASSERT_EQ(Order(), (Ints{0, 2, 1}));

  // Without the application's cursors (no application here) a divider shows the arrow too;
  // header_cursor_test.cpp covers the cursors themselves.
  EXPECT_EQ(CursorAt(201), LoadCursorA(nullptr, IDC_ARROW));
  EXPECT_EQ(CursorAt(150), LoadCursorA(nullptr, IDC_ARROW));

  m_parent.received.clear();
  headless::MouseMove(Screen(201, 10));
  headless::MouseDown(Screen(201, 10));
  headless::MouseUp(Screen(201, 10));
  headless::MouseDown(Screen(201, 10));
  headless::MouseUp(Screen(201, 10));
  Pump();
  ASSERT_GE(m_parent.CountNotify(HDN_DIVIDERDBLCLICKA), 1);
  for (const Received& r : m_parent.received) {
    if (r.code == HDN_DIVIDERDBLCLICKA) {
      EXPECT_EQ(r.item, 2);
      break;
    }
  }

  Press(201);
  Move(231);
  Release(231);
  EXPECT_EQ(Widths(), (Ints{100, 0, 130}));
}

TEST_F(HeaderDragTest, ReleaseOverTheHeaderClearsTheDragBlock) {
  MakeHeader(2);
  m_header.m_bColumnDragBlocked = TRUE;
  Press(50);
  Release(50);
  EXPECT_FALSE(m_header.m_bColumnDragBlocked);
}

}  // namespace
}  // namespace xheader_test
