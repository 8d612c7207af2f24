// The up-down control and the scroll bar control: UDN_DELTAPOS on every click, at the
// ends of the range too, refusal by the parent, the buddy, the arrow keys its style asks
// for, and scroll requests.
#include <string>
#include <utility>
#include <vector>

#include "platform/clock/clock.h"
#include "user_fixture.h"

namespace user_test {
namespace {

namespace headless = platform::display::headless;

// SpinTest creates up-down controls inside one parent, made on first use. Tests that need a buddy
// make m_parent themselves first, so Spin puts the control beside it.
class SpinTest : public UserTest {
 protected:
  // Each control gets id 1060 and a 60 by 20 box at 10,130. The pump handles whatever its creation
  // queued before the test starts.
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
    // Up means the right end for a horizontal control and the top for a vertical one, 2 or 3
    // pixels inside the edge. For a 60 by 20 horizontal client, up is 57,10 and down is 3,10.
    POINT p = horizontal ? POINT{up ? r.right - 3 : 3, r.bottom / 2} : POINT{r.right / 2, up ? 2 : r.bottom - 3};
    headless::Click(ScreenOf(spin, p.x, p.y));
    platform::user::PumpPending();
  }
  HWND m_parent = nullptr;
};

// g_deltas holds a copy of each UDN_DELTAPOS. g_refuse is what the parent answers, and a nonzero
// answer refuses the step.
std::vector<NMUPDOWN> g_deltas;
LRESULT g_refuse = 0;

// Only UDN_DELTAPOS is handled. Any other message or notification returns false and gets its
// default handling.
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
  // UDM_SETRANGE takes the maximum in the low word and the minimum in the high word, so
  // MAKELONG(2, 0) gives the range 0..2.
  SendMessageA(spin, UDM_SETRANGE, 0, MAKELONG(2, 0));
  SendMessageA(spin, UDM_SETPOS, 0, 0);
  struct Step {
    bool right;
    int pos_before;
    int delta;
    int pos_after;
  };
  // At position 0, a left click still reports delta -1 and stays at 0. At 2, a right click reports
  // +1 and stays at 2, since UDS_WRAP is not set.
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
  // A nonzero answer keeps the position at 5, yet the notification still reports the step of +1.
  // g_refuse is reset at the end because it is global.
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
  // The low word is the maximum and the high word the minimum, so the default range has 100 as its
  // minimum and 0 as its maximum.
  EXPECT_EQ(SendMessageA(spin, UDM_GETRANGE, 0, 0), MAKELONG(0, 100));
}

TEST_F(SpinTest, ABuddyShowsThePosition) {
  m_parent = MakeTop(0, 0, 300, 200);
  HWND buddy = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE, 10, 130, 80, 20, m_parent, reinterpret_cast<HMENU>(1), nullptr, nullptr);
  // UDS_AUTOBUDDY takes the window just before the control in the stacking order: the edit created
  // above.
  HWND spin = Spin(UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT);
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(spin, UDM_GETBUDDY, 0, 0)), buddy);
  SendMessageA(spin, UDM_SETRANGE32, 0, 5000);
  SendMessageA(spin, UDM_SETPOS32, 0, 1234);
  char text[16];
  GetWindowTextA(buddy, text, sizeof text);
  // No UDS_NOTHOUSANDS style is set, so the buddy shows a thousands separator.
  EXPECT_STREQ(text, "1,234");
  SetWindowTextA(buddy, "77");
  EXPECT_EQ(LOWORD(SendMessageA(spin, UDM_GETPOS, 0, 0)), 77);
  SetWindowTextA(buddy, "x");
  // Text that is not a number makes UDM_GETPOS report an error in its high word.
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
  // The button goes down on the upper half and stays down. The pumps between small clock advances
  // let repeated steps arrive, so more than the first click's delta is expected.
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
  // Releasing the button must also release the capture the control took.
  EXPECT_EQ(GetCapture(), nullptr);
}

int PosOf(HWND spin) { return static_cast<int>(SendMessageA(spin, UDM_GETPOS32, 0, 0)); }

// In a dialog, beside a button of its group: arrow keys the control does not want move the
// focus to the button instead.
TEST_F(SpinTest, AClickTakesTheFocusAndTheArrowKeysStepAsTheStyleAsks) {
  SetHook(RecordDelta);
  g_refuse = 0;
  struct Case {
    const char* name;
    DWORD style;
    int up, down, right, left;  // the step each key makes, 0 none
  };
  const Case cases[] = {
      {"horizontal", UDS_HORZ | UDS_ARROWKEYS, 1, -1, 1, -1},
      {"vertical", UDS_ARROWKEYS, 1, -1, 0, 0},
      {"without the arrow keys", UDS_HORZ, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool wants_arrows = (c.style & UDS_ARROWKEYS) != 0;
    // A push button starts the group, and the control is the next item in it.
    HWND dialog = MakeDialog(Template({{"Button", "Go", 7, BS_PUSHBUTTON | WS_VISIBLE | WS_GROUP | WS_TABSTOP, 0, 10, 10, 40, 14},
                                       {"msctls_updown32", "", 1060, c.style | WS_VISIBLE, 0, 10, 40, 40, 14}}));
    HWND button = GetDlgItem(dialog, 7);
    HWND spin = GetDlgItem(dialog, 1060);
    SendMessageA(spin, UDM_SETRANGE32, 0, 10);
    SendMessageA(spin, UDM_SETPOS32, 0, 5);
    SetFocus(button);
    // Clicking from 5 gives 6. The control keeps the focus after the click only when its style
    // asks for the arrow keys.
    ClickHalf(spin, true);
    EXPECT_EQ(PosOf(spin), 6);
    EXPECT_EQ(GetFocus() == spin, wants_arrows);
    const std::pair<UINT, int> keys[] = {{VK_UP, c.up}, {VK_DOWN, c.down}, {VK_RIGHT, c.right}, {VK_LEFT, c.left}};
    // The focus is set back on the control before each key. When a key makes no step, it moves the
    // focus to the button only if the control lacks UDS_ARROWKEYS.
    for (const auto& [key, step] : keys) {
      SCOPED_TRACE(key);
      SetFocus(spin);
      g_deltas.clear();
      const int before = PosOf(spin);
      Press(key);
      EXPECT_EQ(PosOf(spin), before + step);
      EXPECT_EQ(g_deltas.size(), step ? 1u : 0u);
      if (!g_deltas.empty()) {
        EXPECT_EQ(g_deltas[0].iDelta, step);
      }
      EXPECT_EQ(GetFocus(), wants_arrows ? spin : button);
    }
    DestroyWindow(dialog);
  }
}

// Wrapping, the ends of the range, the buddy and the parent's refusal as for a click; the
// key's release ends the step, and a held key repeats.
TEST_F(SpinTest, AnArrowKeyStepsAsAClickDoes) {
  SetHook(RecordDelta);
  m_parent = MakeTop(0, 0, 300, 200);
  HWND buddy = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE, 10, 100, 80, 20, m_parent, reinterpret_cast<HMENU>(1), nullptr, nullptr);
  auto buddy_text = [buddy] {
    char text[16];
    GetWindowTextA(buddy, text, sizeof text);
    return std::string(text);
  };
  for (bool wrap : {false, true}) {
    SCOPED_TRACE(wrap ? "wrapping" : "not wrapping");
    g_refuse = 0;
    // Only the control is destroyed each pass; the parent and the buddy stay.
    HWND spin = Spin(UDS_ARROWKEYS | UDS_SETBUDDYINT | (wrap ? UDS_WRAP : 0));
    SendMessageA(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy), 0);
    SendMessageA(spin, UDM_SETRANGE32, 0, 2);
    SendMessageA(spin, UDM_SETPOS32, 0, 1);
    SetFocus(spin);
    g_deltas.clear();
    Log().clear();
    // From 1 the first up press reaches 2. The second, at the top, still reports iPos 2 and delta
    // +1, then wraps to 0 or stays at 2.
    Press(VK_UP);
    Press(VK_UP);
    ASSERT_EQ(g_deltas.size(), 2u);
    EXPECT_EQ(g_deltas[1].iPos, 2);
    EXPECT_EQ(g_deltas[1].iDelta, 1) << "sent at the end of the range too";
    EXPECT_EQ(PosOf(spin), wrap ? 0 : 2);
    EXPECT_EQ(buddy_text(), wrap ? "0" : "2");
    std::vector<WORD> requests;
    for (const Seen& s : Of(WM_VSCROLL, m_parent)) requests.push_back(LOWORD(s.wparam));
    // Each press of a vertical control sends the parent an SB_THUMBPOSITION and then an
    // SB_ENDSCROLL.
    EXPECT_EQ(requests, (std::vector<WORD>{SB_THUMBPOSITION, SB_ENDSCROLL, SB_THUMBPOSITION, SB_ENDSCROLL}));

    g_refuse = 1;
    Press(VK_DOWN);
    EXPECT_EQ(PosOf(spin), wrap ? 0 : 2) << "refused";
    g_refuse = 0;

    SendMessageA(spin, UDM_SETPOS32, 0, 2);
    g_deltas.clear();
    Log().clear();
    // Three key-downs and one key-up act like a held key that repeats. Without wrapping, 2 goes to
    // 1, 0, 0. With wrapping, 2 goes to 1, 0, 2. That makes three thumb positions and one end, 4
    // messages.
    for (int i = 0; i < 3; ++i) headless::KeyDown(VK_DOWN);
    headless::KeyUp(VK_DOWN);
    platform::user::PumpPending();
    EXPECT_EQ(g_deltas.size(), 3u);
    EXPECT_EQ(PosOf(spin), wrap ? 2 : 0);
    EXPECT_EQ(Count(WM_VSCROLL, m_parent), 4) << "a step per key-down, one end";
    DestroyWindow(spin);
  }
}

TEST_F(SpinTest, ScrollBarControlsSendRequestsWithTheirHandle) {
  m_parent = MakeTop(0, 0, 300, 200);
  HWND bar = CreateWindowExA(0, "ScrollBar", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 10, 10, 17, 150, m_parent, reinterpret_cast<HMENU>(5), nullptr, nullptr);
  // The fields are size, mask, minimum 0, maximum 100, page 10, position 500 and track position.
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 10, 500, 0};
  EXPECT_EQ(SetScrollInfo(bar, SB_CTL, &info, TRUE), 91);  // clamped to max - page + 1
  Log().clear();
  // The point is 5 pixels above the bottom of the 150-pixel bar, on the down arrow.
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
