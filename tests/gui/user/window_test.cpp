// The window tree: creation and destruction messages, stacking order, geometry and
// coordinates, visibility rules, window longs and subclassing.
#include "user_fixture.h"

namespace user_test {
namespace {

// Adds nothing to UserTest; the tests use its clean-up between runs.
class WindowTest : public UserTest {};

// Message ids one window received, in the order they were logged.
std::vector<UINT> MessagesOf(HWND hwnd) {
  std::vector<UINT> out;
  for (const Seen& s : Log()) {
    if (s.hwnd == hwnd) out.push_back(s.message);
  }
  return out;
}

TEST_F(WindowTest, CreationSendsItsMessagesInOrder) {
  HWND top = MakeTop(0, 0, 100, 100, WS_POPUP);
  // Clearing after creating the parent leaves only messages caused by creating the child.
  Log().clear();
  HWND child = MakeChild(top, 1, 0, 0, 10, 10, WS_CHILD | WS_VISIBLE);
  std::vector<UINT> expected{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW};
  std::vector<UINT> seen = MessagesOf(child);
  ASSERT_GE(seen.size(), expected.size());
  // Only the first six messages are compared; creation may send more after them.
  EXPECT_EQ(std::vector<UINT>(seen.begin(), seen.begin() + static_cast<long>(expected.size())), expected);
}

// Global because the hook is a plain function pointer, and a lambda converted to one cannot
// capture.
LRESULT g_create_answer = 0;

TEST_F(WindowTest, RefusedCreationLeavesNoWindow) {
  SetHook([](HWND, UINT message, WPARAM, LPARAM, LRESULT* result) {
    if (message != WM_CREATE) return false;
    *result = g_create_answer;
    return true;
  });
  // Answering WM_CREATE with -1 makes creation fail, yet the window still gets WM_DESTROY exactly
  // once.
  g_create_answer = -1;
  EXPECT_EQ(MakeTop(), nullptr);
  EXPECT_EQ(Count(WM_DESTROY), 1);
  SetLastError(0);
  // An unknown class name fails creation and sets the last error.
  EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), 1407u);
  // A WS_CHILD window with no parent cannot be created.
  EXPECT_EQ(CreateWindowExA(0, RecorderClass(), "", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
}

TEST_F(WindowTest, DestroyTellsParentsFirstAndFinishesChildrenFirst) {
  HWND top = MakeTop();
  HWND child = MakeChild(top, 1, 0, 0, 10, 10);
  HWND grandchild = MakeChild(child, 2, 0, 0, 5, 5);
  Log().clear();
  // WM_DESTROY runs from the parent down; WM_NCDESTROY runs from the deepest child up.
  ASSERT_TRUE(DestroyWindow(top));
  std::vector<std::pair<HWND, UINT>> order;
  for (const Seen& s : Log()) {
    if (s.message == WM_DESTROY || s.message == WM_NCDESTROY) order.emplace_back(s.hwnd, s.message);
  }
  std::vector<std::pair<HWND, UINT>> expected{{top, WM_DESTROY},         {child, WM_DESTROY},  {grandchild, WM_DESTROY},
                                              {grandchild, WM_NCDESTROY}, {child, WM_NCDESTROY}, {top, WM_NCDESTROY}};
  EXPECT_EQ(order, expected);
  EXPECT_FALSE(IsWindow(child));
  EXPECT_FALSE(IsWindow(grandchild));
}

TEST_F(WindowTest, AHandlerMayDestroyItsOwnWindow) {
  SetHook([](HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT*) {
    // The hook returns false, so default handling still runs for WM_USER after the window is
    // destroyed.
    if (message == WM_USER) DestroyWindow(hwnd);
    return false;
  });
  HWND top = MakeTop();
  SendMessageA(top, WM_USER, 0, 0);
  EXPECT_FALSE(IsWindow(top));
  // Posting to the destroyed handle and pumping carry no expectation; pumping only has to return.
  PostMessageA(top, WM_USER, 0, 0);
  platform::user::PumpPending();
}

TEST_F(WindowTest, OwnedWindowsGoWithTheirOwner) {
  HWND owner = MakeTop();
  // Passing a window as the parent of a WS_POPUP makes it the owner, and GetParent reports that
  // owner.
  HWND owned = CreateWindowExA(0, RecorderClass(), "", WS_POPUP, 0, 0, 10, 10, owner, nullptr, nullptr, nullptr);
  EXPECT_EQ(GetWindow(owned, GW_OWNER), owner);
  EXPECT_EQ(GetParent(owned), owner);
  DestroyWindow(owner);
  EXPECT_FALSE(IsWindow(owned));
}

TEST_F(WindowTest, NewChildrenGoToTheBottomAndRestackingFollowsInsertAfter) {
  HWND top = MakeTop();
  HWND a = MakeChild(top, 1, 0, 0, 10, 10);
  HWND b = MakeChild(top, 2, 0, 0, 10, 10);
  HWND c = MakeChild(top, 3, 0, 0, 10, 10);
  auto order = [&] {
    std::vector<HWND> list;
    // Walks the z-order from the topmost child downwards.
    for (HWND h = GetWindow(top, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) list.push_back(h);
    return list;
  };
  EXPECT_EQ(order(), (std::vector<HWND>{a, b, c}));
  // Inserting a after c puts it just below c, giving b, c, a.
  SetWindowPos(a, c, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);  // behind c
  EXPECT_EQ(order(), (std::vector<HWND>{b, c, a}));
  SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(order(), (std::vector<HWND>{a, b, c}));
  SetWindowPos(b, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(order(), (std::vector<HWND>{a, c, b}));
  EXPECT_EQ(GetWindow(c, GW_HWNDPREV), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDLAST), b);
}

TEST_F(WindowTest, ShowWindowTellsOnlyRealChangesOfVisibility) {
  HWND top = MakeTop(0, 0, 100, 100, WS_POPUP);
  HWND child = MakeChild(top, 1, 0, 0, 10, 10, WS_CHILD);
  Log().clear();
  struct Step {
    const char* what;
    void (*act)(HWND);
    int shows;
  };
  // Expected WM_SHOWWINDOW counts. SetWindowPos showing or hiding sends none, and setting the
  // style bit sends none. The style bit still makes the child visible, so the last hide is a real
  // change and counts 1.
  const Step steps[] = {
      {"show hidden", [](HWND h) { ShowWindow(h, SW_SHOW); }, 1},
      {"show shown", [](HWND h) { ShowWindow(h, SW_SHOW); }, 0},
      {"hide", [](HWND h) { ShowWindow(h, SW_HIDE); }, 1},
      {"hide hidden", [](HWND h) { ShowWindow(h, SW_HIDE); }, 0},
      {"SetWindowPos show", [](HWND h) { SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER); }, 0},
      {"SetWindowPos hide", [](HWND h) { SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER); }, 0},
      {"style bit", [](HWND h) { SetWindowLongA(h, GWL_STYLE, GetWindowLongA(h, GWL_STYLE) | WS_VISIBLE); }, 0},
      {"hide after style", [](HWND h) { ShowWindow(h, SW_HIDE); }, 1},
  };
  for (const Step& step : steps) {
    int before = Count(WM_SHOWWINDOW, child);
    step.act(child);
    EXPECT_EQ(Count(WM_SHOWWINDOW, child) - before, step.shows) << step.what;
  }
  // The parent is hidden throughout: a child's own visibility is what counts.
  EXPECT_FALSE(IsWindowVisible(child));
  ShowWindow(child, SW_SHOW);
  // IsWindowVisible also needs every parent visible, so showing the child alone is not enough.
  EXPECT_FALSE(IsWindowVisible(child));
  ShowWindow(top, SW_SHOW);
  EXPECT_TRUE(IsWindowVisible(child));
}

TEST_F(WindowTest, CoordinatesCountFromClientAreasThroughFrames) {
  HWND top = MakeTop(100, 50, 300, 200, WS_POPUP | WS_CAPTION | WS_VISIBLE);
  RECT window;
  GetWindowRect(top, &window);
  EXPECT_EQ(window.left, 100);
  EXPECT_EQ(window.right - window.left, 300);
  RECT client;
  GetClientRect(top, &client);
  RECT frame{0, 0, 0, 0};
  // On an empty rect the frame comes back as the border sizes, with left and top at or below zero,
  // so subtracting its width from 300 gives the client width.
  AdjustWindowRectEx(&frame, WS_POPUP | WS_CAPTION, FALSE, 0);
  EXPECT_EQ(client.right, 300 - (frame.right - frame.left));
  HWND child = MakeChild(top, 1, 10, 20, 50, 40, WS_CHILD | WS_VISIBLE | WS_BORDER);
  POINT p{0, 0};
  ClientToScreen(child, &p);
  // The top's client origin is 100 - frame.left; add the child offset of 10 and 1 for WS_BORDER.
  // With a frame.left of -3, for example, that is 114.
  EXPECT_EQ(p.x, 100 - frame.left + 10 + 1);
  EXPECT_EQ(p.y, 50 - frame.top + 20 + 1);
  ScreenToClient(child, &p);
  EXPECT_EQ(p.x, 0);
  POINT pts[2] = {{0, 0}, {5, 5}};
  MapWindowPoints(child, top, pts, 2);
  // Child client (0,0) maps to (11,21) in the top's client area and (5,5) to (16,26): the offset
  // (10,20) plus the 1-pixel border.
  EXPECT_EQ(pts[0].x, 11);
  EXPECT_EQ(pts[1].y, 26);
  // Points are in the parent's client coordinates: (15,25) lies inside the child at 10..60 by
  // 20..60, while (5,5) hits no child and returns the parent.
  EXPECT_EQ(ChildWindowFromPoint(top, POINT{15, 25}), child);
  EXPECT_EQ(ChildWindowFromPoint(top, POINT{5, 5}), top);
}

TEST_F(WindowTest, MovingAndSizingTellTheWindow) {
  HWND top = MakeTop();
  HWND child = MakeChild(top, 1, 0, 0, 10, 10);
  Log().clear();
  MoveWindow(child, 5, 6, 20, 30, TRUE);
  ASSERT_EQ(Count(WM_SIZE, child), 1);
  // Both lparams pack their pair low word first: width and height for WM_SIZE, x and y for
  // WM_MOVE.
  EXPECT_EQ(Of(WM_SIZE, child)[0].lparam, MAKELONG(20, 30));
  ASSERT_EQ(Count(WM_MOVE, child), 1);
  EXPECT_EQ(Of(WM_MOVE, child)[0].lparam, MAKELONG(5, 6));
  Log().clear();
  // The same geometry again is no change, so neither WM_SIZE nor WM_WINDOWPOSCHANGED is sent.
  MoveWindow(child, 5, 6, 20, 30, TRUE);
  EXPECT_EQ(Count(WM_SIZE, child), 0);
  EXPECT_EQ(Count(WM_WINDOWPOSCHANGED, child), 0);
}

// Globals because Subclass must be a plain window procedure.
LRESULT g_subclass_seen = 0;
WNDPROC g_previous = nullptr;

LRESULT Subclass(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_USER + 7) g_subclass_seen = static_cast<LRESULT>(wparam);
  // Chaining to the previous procedure, RecorderProc, keeps the message in the log, which the
  // count below checks.
  return CallWindowProcA(g_previous, hwnd, message, wparam, lparam);
}

TEST_F(WindowTest, SubclassingChainsThroughCallWindowProc) {
  HWND top = MakeTop();
  g_previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(top, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Subclass)));
  ASSERT_NE(g_previous, nullptr);
  Log().clear();
  SendMessageA(top, WM_USER + 7, 9, 0);
  EXPECT_EQ(g_subclass_seen, 9);
  EXPECT_EQ(Count(WM_USER + 7, top), 1);
  SetWindowLongPtrA(top, GWLP_USERDATA, 1234);
  EXPECT_EQ(GetWindowLongPtrA(top, GWLP_USERDATA), 1234);
  // The class registers no extra window bytes, so index 64 reads back 0.
  EXPECT_EQ(GetWindowLongPtrA(top, 64), 0);  // no extra bytes
}

TEST_F(WindowTest, StyleChangesAreToldWithoutOtherMessages) {
  HWND top = MakeTop();
  Log().clear();
  // Writing WS_DISABLED through the style sends the two style messages but no WM_ENABLE, and
  // IsWindowEnabled follows the style.
  SetWindowLongA(top, GWL_STYLE, GetWindowLongA(top, GWL_STYLE) | WS_DISABLED);
  EXPECT_EQ(Count(WM_STYLECHANGING, top), 1);
  EXPECT_EQ(Count(WM_STYLECHANGED, top), 1);
  EXPECT_EQ(Count(WM_ENABLE, top), 0);
  EXPECT_FALSE(IsWindowEnabled(top));
  Log().clear();
  EXPECT_TRUE(EnableWindow(top, TRUE));   // it was disabled
  EXPECT_FALSE(EnableWindow(top, TRUE));  // no change, no message
  EXPECT_EQ(Count(WM_ENABLE, top), 1);
}

TEST_F(WindowTest, DraggingTheCaptionMovesTheWindow) {
  HWND top = MakeTop(100, 100, 200, 150, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
  platform::user::PumpPending();
  POINT caption{150, 110};
  // (150,110) is 10 px below the window's top at 100, inside the caption.
  EXPECT_EQ(SendMessageA(top, WM_NCHITTEST, 0, MAKELPARAM(caption.x, caption.y)), HTCAPTION);
  platform::display::headless::MouseDown(caption);
  platform::display::headless::MouseMove(POINT{190, 160});
  platform::display::headless::MouseUp(POINT{190, 160});
  platform::user::PumpPending();
  RECT r;
  GetWindowRect(top, &r);
  // The drag moves the mouse by (40,50), so the window goes from (100,100) to (140,150), and
  // capture ends with the button release.
  EXPECT_EQ(r.left, 140);
  EXPECT_EQ(r.top, 150);
  EXPECT_EQ(GetCapture(), nullptr);
  auto tops = platform::display::headless::TopLevels();
  ASSERT_FALSE(tops.empty());
  // The headless display's last top-level entry carries the same new position.
  EXPECT_EQ(tops.back().rect.left, 140);
}

TEST_F(WindowTest, TheMinimizeBoxIconifiesAndTheDesktopBringsTheWindowBack) {
  HWND top = MakeTop(100, 100, 200, 150, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE);
  platform::user::PumpPending();
  RECT window;
  GetWindowRect(top, &window);
  // The close box is at the caption's right end; the minimise box just left of it.
  POINT close{window.right - 10, window.top + 10};
  // The test point is 20 px left of the close point.
  POINT minimize{close.x - 20, close.y};
  EXPECT_EQ(SendMessageA(top, WM_NCHITTEST, 0, MAKELPARAM(close.x, close.y)), HTCLOSE);
  EXPECT_EQ(SendMessageA(top, WM_NCHITTEST, 0, MAKELPARAM(minimize.x, minimize.y)), HTMINBUTTON);
  platform::display::headless::MouseDown(minimize);
  platform::display::headless::MouseUp(minimize);
  platform::user::PumpPending();
  EXPECT_TRUE(IsIconic(top));
  EXPECT_TRUE(IsWindowVisible(top));
  auto tops = platform::display::headless::TopLevels();
  ASSERT_FALSE(tops.empty());
  EXPECT_TRUE(tops.back().minimized);
  EXPECT_EQ(platform::display::headless::ScreenPixel(window.left + 50, window.top + 50), 0u);  // off the screen

  // A restore request from the display side brings the window back and activates it.
  platform::display::headless::RequestMinimized(tops.back().window, false);
  platform::user::PumpPending();
  EXPECT_FALSE(IsIconic(top));
  EXPECT_FALSE(platform::display::headless::TopLevels().back().minimized);
  EXPECT_EQ(GetActiveWindow(), top);
}

TEST_F(WindowTest, ACaptionWithoutMinimizeBoxHasNone) {
  HWND top = MakeTop(100, 100, 200, 150, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
  RECT window;
  GetWindowRect(top, &window);
  // 30 px from the right edge is where the minimize point falls when the box exists; without
  // WS_MINIMIZEBOX it is plain caption.
  POINT left_of_close{window.right - 30, window.top + 10};
  EXPECT_EQ(SendMessageA(top, WM_NCHITTEST, 0, MAKELPARAM(left_of_close.x, left_of_close.y)), HTCAPTION);
}

TEST_F(WindowTest, TextGoesThroughMessages) {
  HWND top = MakeTop();
  Log().clear();
  EXPECT_TRUE(SetWindowTextA(top, "Card Dealer"));
  EXPECT_EQ(Count(WM_SETTEXT, top), 1);
  char buffer[5];
  // A 5-byte buffer takes 4 characters and the terminator, so 4 is returned while the full length
  // is 11.
  EXPECT_EQ(GetWindowTextA(top, buffer, sizeof buffer), 4);
  EXPECT_STREQ(buffer, "Card");
  EXPECT_EQ(GetWindowTextLengthA(top), 11);
  char name[32];
  EXPECT_EQ(GetClassNameA(top, name, sizeof name), 8);
  EXPECT_STREQ(name, "Recorder");
}

}  // namespace
}  // namespace user_test
