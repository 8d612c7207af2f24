// The up-down control and the scroll bar control: UDN_DELTAPOS on every click, at the
// ends of the range too, refusal by the parent, the buddy, and scroll requests.
#include "platform/clock/clock.h"
#include "user_fixture.h"

namespace user_test {
namespace {

namespace headless = platform::display::headless;

class SpinTest : public UserTest {
 protected:
  HWND Spin(DWORD style) {
    if (!m_parent) m_parent = MakeTop(0, 0, 300, 200);
    HWND h = CreateWindowExA(0, "msctls_updown32", "", WS_CHILD | WS_VISIBLE | style, 10, 130, 60, 20, m_parent,
                             reinterpret_cast<HMENU>(1060), nullptr, nullptr);
    platform::user::PumpPending();
    return h;
  }
  // Clicks the up (or right) half, or the other one.
  void ClickHalf(HWND spin, bool up) {
    RECT r;
    GetClientRect(spin, &r);
    bool horizontal = GetWindowLongA(spin, GWL_STYLE) & UDS_HORZ;
    POINT p = horizontal ? POINT{up ? r.right - 3 : 3, r.bottom / 2} : POINT{r.right / 2, up ? 2 : r.bottom - 3};
    headless::Click(ScreenOf(spin, p.x, p.y));
    platform::user::PumpPending();
  }
  HWND m_parent = nullptr;
};

std::vector<NMUPDOWN> g_deltas;
LRESULT g_refuse = 0;

bool RecordDelta(HWND, UINT message, WPARAM, LPARAM lparam, LRESULT* result) {
  if (message != WM_NOTIFY) return false;
  const auto* change = reinterpret_cast<const NMUPDOWN*>(lparam);
  if (change->hdr.code != UDN_DELTAPOS) return false;
  g_deltas.push_back(*change);
  *result = g_refuse;
  return true;
}

TEST_F(SpinTest, EveryClickSendsDeltaPosAlsoAtTheEnds) {
  SetHook(RecordDelta);
  g_refuse = 0;
  HWND spin = Spin(UDS_HORZ);
  SendMessageA(spin, UDM_SETRANGE, 0, MAKELONG(2, 0));
  SendMessageA(spin, UDM_SETPOS, 0, 0);
  struct Step {
    bool right;
    int pos_before;
    int delta;
    int pos_after;
  };
  const Step steps[] = {{false, 0, -1, 0}, {true, 0, 1, 1}, {true, 1, 1, 2}, {true, 2, 1, 2}, {false, 2, -1, 1}};
  for (const Step& s : steps) {
    g_deltas.clear();
    ClickHalf(spin, s.right);
    ASSERT_EQ(g_deltas.size(), 1u);
    EXPECT_EQ(g_deltas[0].iPos, s.pos_before);
    EXPECT_EQ(g_deltas[0].iDelta, s.delta);
    EXPECT_EQ(LOWORD(SendMessageA(spin, UDM_GETPOS, 0, 0)), s.pos_after);
  }
  EXPECT_GE(Count(WM_HSCROLL, m_parent), 5);
}

TEST_F(SpinTest, TheParentMayRefuseAStep) {
  SetHook(RecordDelta);
  g_refuse = 1;
  HWND spin = Spin(0);
  SendMessageA(spin, UDM_SETRANGE32, 0, 10);
  SendMessageA(spin, UDM_SETPOS32, 0, 5);
  ClickHalf(spin, true);
  EXPECT_EQ(SendMessageA(spin, UDM_GETPOS32, 0, 0), 5);
  EXPECT_EQ(g_deltas.back().iDelta, 1);
  g_refuse = 0;
}

TEST_F(SpinTest, TheDefaultRangeCountsDownWhenGoingUpAndWrapsWhenAsked) {
  HWND spin = Spin(UDS_WRAP);
  SendMessageA(spin, UDM_SETPOS, 0, 0);
  ClickHalf(spin, true);  // default range 100..0: up moves toward 0, wrapping to 100
  EXPECT_EQ(LOWORD(SendMessageA(spin, UDM_GETPOS, 0, 0)), 100);
  EXPECT_EQ(SendMessageA(spin, UDM_GETRANGE, 0, 0), MAKELONG(0, 100));
}

TEST_F(SpinTest, ABuddyShowsThePosition) {
  m_parent = MakeTop(0, 0, 300, 200);
  HWND buddy = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE, 10, 130, 80, 20, m_parent, reinterpret_cast<HMENU>(1), nullptr, nullptr);
  HWND spin = Spin(UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT);
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(spin, UDM_GETBUDDY, 0, 0)), buddy);
  SendMessageA(spin, UDM_SETRANGE32, 0, 5000);
  SendMessageA(spin, UDM_SETPOS32, 0, 1234);
  char text[16];
  GetWindowTextA(buddy, text, sizeof text);
  EXPECT_STREQ(text, "1,234");
  SetWindowTextA(buddy, "77");
  EXPECT_EQ(LOWORD(SendMessageA(spin, UDM_GETPOS, 0, 0)), 77);
  SetWindowTextA(buddy, "x");
  EXPECT_NE(HIWORD(SendMessageA(spin, UDM_GETPOS, 0, 0)), 0);
}

TEST_F(SpinTest, HoldingAnArrowRepeatsOnTheClock) {
  platform::clock::SetRate(0.0);
  SetHook(RecordDelta);
  HWND spin = Spin(0);
  SendMessageA(spin, UDM_SETRANGE32, 0, 100);
  g_deltas.clear();
  RECT r;
  GetClientRect(spin, &r);
  headless::MouseDown(ScreenOf(spin, r.right / 2, 2));
  platform::user::PumpPending();
  platform::clock::Advance(500 + 3 * 100);
  for (int i = 0; i < 4; ++i) {
    platform::user::PumpPending();
    platform::clock::Advance(1);
  }
  headless::MouseUp(ScreenOf(spin, r.right / 2, 2));
  platform::user::PumpPending();
  EXPECT_GE(g_deltas.size(), 2u);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(SpinTest, ScrollBarControlsSendRequestsWithTheirHandle) {
  m_parent = MakeTop(0, 0, 300, 200);
  HWND bar = CreateWindowExA(0, "ScrollBar", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 10, 10, 17, 150, m_parent, reinterpret_cast<HMENU>(5), nullptr, nullptr);
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 10, 500, 0};
  EXPECT_EQ(SetScrollInfo(bar, SB_CTL, &info, TRUE), 91);  // clamped to max - page + 1
  Log().clear();
  headless::Click(ScreenOf(bar, 8, 145));  // the down arrow
  platform::user::PumpPending();
  std::vector<Seen> requests = Of(WM_VSCROLL, m_parent);
  ASSERT_GE(requests.size(), 2u);
  EXPECT_EQ(LOWORD(requests.front().wparam), SB_LINEDOWN);
  EXPECT_EQ(requests.front().lparam, reinterpret_cast<LPARAM>(bar));
  EXPECT_EQ(LOWORD(requests.back().wparam), SB_ENDSCROLL);
}

}  // namespace
}  // namespace user_test
