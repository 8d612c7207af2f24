// Input routing: the pre-translation walk, mouse messages to the window under the cursor
// or the capture, keys to the focus, TranslateMessage, key state, leave tracking and
// focus and activation messages.
#include "platform/display/headless.h"
#include "support/stacking.h"
#include "user_fixture.h"

namespace user_test {
namespace {

namespace headless = platform::display::headless;

class RoutingTest : public UserTest {};

// g_walk records, in order, each window the hook saw for WM_USER + 1. g_stop_at names the window
// that claims the message, which ends the walk. Each test resets both before use.
std::vector<HWND> g_walk;
HWND g_stop_at = nullptr;

// RecordWalk returns false for every other message, so those walk on untouched. It returns true
// only at g_stop_at, so a null g_stop_at lets the walk go through every window.
bool RecordWalk(HWND hwnd, MSG* msg) {
  if (msg->message != WM_USER + 1) return false;
  g_walk.push_back(hwnd);
  return hwnd == g_stop_at;
}

TEST_F(RoutingTest, PreTranslationWalksFromTheTargetUpItsParents) {
  HWND top = MakeTop();
  HWND page = MakeChild(top, 1, 0, 0, 100, 100);
  HWND edit = MakeChild(page, 2, 0, 0, 10, 10);
  HWND main_window = MakeTop();
  platform::user::SetPreTranslateHook(RecordWalk);
  g_walk.clear();
  g_stop_at = nullptr;
  // The fields are hwnd, message, wParam, lParam, time and point.
  MSG msg{edit, WM_USER + 1, 0, 0, 0, {}};
  // The walk goes edit, page, top, and then the window passed as the second argument, even though
  // that window is no parent of edit. No one claims the message, so the result is false.
  EXPECT_FALSE(platform::user::PreTranslateWalk(&msg, main_window));
  EXPECT_EQ(g_walk, (std::vector<HWND>{edit, page, top, main_window}));
  // The first window that handles it ends the walk, and the loop does not dispatch it.
  g_walk.clear();
  // This time the message goes through the pump, and the walk stops at page. A zero count shows
  // that the loop did not dispatch a message the walk handled.
  g_stop_at = page;
  PostMessageA(edit, WM_USER + 1, 0, 0);
  Log().clear();
  platform::user::PumpPending();
  EXPECT_EQ(g_walk, (std::vector<HWND>{edit, page}));
  EXPECT_EQ(Count(WM_USER + 1), 0);
  // Sent messages never take the walk.
  g_walk.clear();
  SendMessageA(edit, WM_USER + 1, 0, 0);
  EXPECT_TRUE(g_walk.empty());
}

TEST_F(RoutingTest, ClicksGoToTheDeepestEnabledWindowInClientCoordinates) {
  HWND top = MakeTop(0, 0, 200, 200);
  HWND child = MakeChild(top, 1, 20, 20, 100, 100);
  HWND inner = MakeChild(child, 2, 10, 10, 30, 30);
  platform::user::PumpPending();
  Log().clear();
  // The button message's lParam carries client coordinates of the window that gets it: the point
  // 5,6 in inner.
  headless::Click(ScreenOf(inner, 5, 6));
  platform::user::PumpPending();
  ASSERT_EQ(Count(WM_LBUTTONDOWN, inner), 1);
  EXPECT_EQ(Of(WM_LBUTTONDOWN, inner)[0].lparam, MAKELONG(5, 6));
  EXPECT_EQ(Of(WM_LBUTTONDOWN, inner)[0].wparam & MK_LBUTTON, static_cast<WPARAM>(MK_LBUTTON));
  EXPECT_EQ(Count(WM_LBUTTONUP, inner), 1);
  EXPECT_GE(Count(WM_SETCURSOR, inner), 1);
  // A disabled window is passed over: its parent gets the click.
  EnableWindow(inner, FALSE);
  Log().clear();
  headless::Click(ScreenOf(inner, 5, 6));
  platform::user::PumpPending();
  EXPECT_EQ(Count(WM_LBUTTONDOWN, inner), 0);
  ASSERT_EQ(Count(WM_LBUTTONDOWN, child), 1);
  // inner lies at 10,10 in child's client area, so the same screen point is 10+5, 10+6 = 15,16 for
  // child.
  EXPECT_EQ(Of(WM_LBUTTONDOWN, child)[0].lparam, MAKELONG(15, 16));
}

TEST_F(RoutingTest, CaptureTakesTheMouseWherereverItIs) {
  HWND top = MakeTop(0, 0, 200, 200);
  HWND a = MakeChild(top, 1, 0, 0, 50, 50);
  HWND b = MakeChild(top, 2, 100, 100, 50, 50);
  platform::user::PumpPending();
  SetCapture(a);
  Log().clear();
  // b sits at 100,100 and a at 0,0 in top, so b's point 1,1 is 101,101 in a's client coordinates,
  // which may lie outside a.
  headless::MouseMove(ScreenOf(b, 1, 1));
  platform::user::PumpPending();
  EXPECT_EQ(Count(WM_MOUSEMOVE, b), 0);
  ASSERT_EQ(Count(WM_MOUSEMOVE, a), 1);
  EXPECT_EQ(Of(WM_MOUSEMOVE, a)[0].lparam, MAKELONG(101, 101));
  Log().clear();
  // WM_CAPTURECHANGED is counted with no pump in between, so ReleaseCapture sends it during the
  // call.
  ReleaseCapture();
  EXPECT_EQ(Count(WM_CAPTURECHANGED, a), 1);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(RoutingTest, LeaveTrackingPostsOnceWhenTheCursorLeavesTheClientArea) {
  HWND top = MakeTop(0, 0, 200, 200);
  HWND button = MakeChild(top, 1, 10, 10, 50, 50);
  HWND inner = MakeChild(button, 2, 30, 30, 10, 10);
  headless::MouseMove(ScreenOf(button, 5, 5));
  platform::user::PumpPending();
  // The fields are size, flags, the tracked window and the hover time. The cursor is already
  // inside button, so tracking waits for it to leave.
  TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, button, HOVER_DEFAULT};
  ASSERT_TRUE(_TrackMouseEvent(&track));
  Log().clear();
  headless::MouseMove(ScreenOf(button, 6, 6));
  platform::user::PumpPending();
  EXPECT_EQ(Count(WM_MOUSELEAVE, button), 0);
  headless::MouseMove(ScreenOf(inner, 1, 1));  // onto a child counts as leaving
  // The cursor goes out twice, onto inner and then onto top, yet exactly one WM_MOUSELEAVE comes,
  // because each request is used up by the first leave.
  headless::MouseMove(ScreenOf(top, 150, 150));
  platform::user::PumpPending();
  EXPECT_EQ(Count(WM_MOUSELEAVE, button), 1);
  // Asked while the cursor is elsewhere, it comes at once.
  Log().clear();
  ASSERT_TRUE(_TrackMouseEvent(&track));
  platform::user::PumpPending();
  EXPECT_EQ(Count(WM_MOUSELEAVE, button), 1);
}

TEST_F(RoutingTest, KeysGoToTheFocusAndTranslateIntoCharacters) {
  HWND top = MakeTop();
  HWND child = MakeChild(top, 1, 0, 0, 10, 10);
  SetFocus(child);
  platform::user::PumpPending();
  Log().clear();
  struct Case {
    const char* what;
    std::vector<UINT> held;
    UINT vk;
    unsigned reported;
    WPARAM expected;
  };
  // Each case holds keys down around one press. A nonzero reported value is the character the
  // backend gives, and it wins over the key's own mapping, so 'Q' yields 0xE9. Control with a
  // letter gives its place in the alphabet: V gives 22.
  const Case cases[] = {
      {"letter", {}, 'A', 0, 'a'},
      {"shifted letter", {VK_SHIFT}, 'A', 0, 'A'},
      {"shifted digit", {VK_SHIFT}, '1', 0, '!'},
      {"control V", {VK_CONTROL}, 'V', 0, 22},
      {"enter", {}, VK_RETURN, 0, '\r'},
      {"backend character", {}, 'Q', 0xE9, 0xE9},
  };
  for (const Case& c : cases) {
    for (UINT vk : c.held) headless::KeyDown(vk);
    headless::Key(c.vk, c.reported);
    for (UINT vk : c.held) headless::KeyUp(vk);
    // The log is cleared after the keys are made but before the pump. This works because the key
    // messages wait in the queue until PumpPending, so only this case's WM_CHAR is counted.
    Log().clear();
    platform::user::PumpPending();
    std::vector<Seen> chars = Of(WM_CHAR, child);
    ASSERT_EQ(chars.size(), 1u) << c.what;
    EXPECT_EQ(chars[0].wparam, c.expected) << c.what;
  }
}

TEST_F(RoutingTest, KeyStateFollowsTheMessagesTakenAndAsyncStateTheKeyboard) {
  HWND top = MakeTop();
  SetFocus(top);
  headless::KeyDown(VK_SHIFT);
  // The asynchronous state follows the keyboard at once. GetKeyState changes only when the pump
  // takes the key's message.
  EXPECT_NE(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0);
  EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);  // its message is not taken yet
  platform::user::PumpPending();
  EXPECT_NE(GetKeyState(VK_SHIFT) & 0x8000, 0);
  headless::KeyUp(VK_SHIFT);
  EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
  platform::user::PumpPending();
  EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
}

TEST_F(RoutingTest, FocusChangesTellBothWindows) {
  HWND top = MakeTop();
  HWND a = MakeChild(top, 1, 0, 0, 10, 10);
  HWND b = MakeChild(top, 2, 0, 20, 10, 10);
  SetFocus(a);
  Log().clear();
  // SetFocus returns the window that had the focus. Each focus message's wParam names the other
  // window.
  EXPECT_EQ(SetFocus(b), a);
  ASSERT_EQ(Count(WM_KILLFOCUS, a), 1);
  EXPECT_EQ(Of(WM_KILLFOCUS, a)[0].wparam, reinterpret_cast<WPARAM>(b));
  ASSERT_EQ(Count(WM_SETFOCUS, b), 1);
  EXPECT_EQ(Of(WM_SETFOCUS, b)[0].wparam, reinterpret_cast<WPARAM>(a));
  EXPECT_EQ(GetFocus(), b);
  Log().clear();
  // Setting the focus to the window that already has it sends nothing.
  SetFocus(b);
  EXPECT_EQ(Count(WM_SETFOCUS), 0);
  DestroyWindow(b);
  EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(RoutingTest, ActivationMovesBetweenTopLevelWindows) {
  HWND first = MakeTop();
  HWND second = MakeTop();
  // The window made last is active.
  EXPECT_EQ(GetActiveWindow(), second);
  Log().clear();
  // Activating first sends deactivation to second before activation to first. It also puts first
  // at the top of the stacking order.
  SetActiveWindow(first);
  ASSERT_EQ(Count(WM_ACTIVATE, second), 1);
  EXPECT_EQ(LOWORD(Of(WM_ACTIVATE, second)[0].wparam), WA_INACTIVE);
  ASSERT_EQ(Count(WM_ACTIVATE, first), 1);
  EXPECT_EQ(LOWORD(Of(WM_ACTIVATE, first)[0].wparam), WA_ACTIVE);
  EXPECT_EQ(GetTopWindow(nullptr), first);
  // When the active window is destroyed, the activation goes back to second.
  DestroyWindow(first);
  EXPECT_EQ(GetActiveWindow(), second);
}

TEST_F(RoutingTest, ClicksOnAWindowDisabledForAModalDialogReachNothing) {
  HWND owner = MakeTop(0, 0, 200, 200);
  HWND popup = CreateWindowExA(0, RecorderClass(), "", WS_POPUP | WS_VISIBLE, 300, 300, 50, 50, owner, nullptr, nullptr, nullptr);
  // The owner is disabled the way a modal box disables it. The click must reach no window, must
  // leave the activation with popup, and must make the headless desktop beep.
  EnableWindow(owner, FALSE);
  SetActiveWindow(popup);
  Log().clear();
  headless::Click(ScreenOf(owner, 10, 10));
  platform::user::PumpPending();
  EXPECT_EQ(Count(WM_LBUTTONDOWN, owner), 0);
  EXPECT_EQ(GetActiveWindow(), popup);
  EXPECT_GE(headless::BeepCount(), 1);
}

// Another window lies over the disabled window: the click brings it forward with its box,
// and with the box that box opened, the last of them active. The other window may have
// taken the activation, or not (as another program's window does not): the last box may
// be active already, and comes forward all the same.
TEST_F(RoutingTest, ClickOnAWindowDisabledForBoxesBringsItForwardWithThemAndActivatesTheLast) {
  for (int boxes : {1, 2}) {
    for (bool cover_activates : {true, false}) {
      SCOPED_TRACE(std::to_string(boxes) + " boxes, the cover " + (cover_activates ? "active" : "not active"));
      // Each box is owned by the window before it, is activated, and then disables its owner, so
      // every window but the last box is disabled. With two boxes, chain is owner, box 0, box 1.
      std::vector<HWND> chain = {MakeTop(0, 0, 200, 200)};  // owner first
      for (int i = 0; i < boxes; ++i) {
        HWND box = CreateWindowExA(0, RecorderClass(), "", WS_POPUP | WS_VISIBLE, 300 + 60 * i, 300, 50, 50,
                                   chain.back(), nullptr, nullptr, nullptr);
        SetActiveWindow(box);
        EnableWindow(chain.back(), FALSE);
        chain.push_back(box);
      }
      HWND cover = MakeTop(250, 0, 300, 250, WS_POPUP);
      // SW_SHOWNOACTIVATE leaves the last box active while cover still shows in front.
      ShowWindow(cover, cover_activates ? SW_SHOW : SW_SHOWNOACTIVATE);
      std::vector<HWND> all = chain;
      all.push_back(cover);
      // These assertions check the starting state: cover frontmost in both orders that
      // test_support reports.
      ASSERT_EQ(GetActiveWindow(), cover_activates ? cover : chain.back());
      ASSERT_EQ(test_support::FrontFirst(all).front(), cover);
      ASSERT_EQ(test_support::ShownFrontFirst(all).front(), cover);

      headless::Click(ScreenOf(chain.front(), 10, 10));
      platform::user::PumpPending();
      EXPECT_EQ(GetActiveWindow(), chain.back());
      // The chain reversed, then cover. With two boxes that is box 1, box 0, owner, cover: the
      // click lifts the whole chain over cover.
      std::vector<HWND> expected(chain.rbegin(), chain.rend());
      expected.push_back(cover);
      EXPECT_EQ(test_support::FrontFirst(all), expected);
      EXPECT_EQ(test_support::ShownFrontFirst(all), expected);
      // Every window is destroyed so the next pass starts from an empty desktop.
      for (HWND h : all) DestroyWindow(h);
    }
  }
}

}  // namespace
}  // namespace user_test
