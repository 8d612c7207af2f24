/*
 * Implements the shared window-kit fixture. Before each test it switches to the headless display,
 * resets its script, opens a visible 500×300 popup host at (50, 50), and pumps pending work so the
 * host is ready. Tear-down destroys the host and every top-level window still open, releases
 * capture and drains the queue. It then resets the clock's test mode and the application name, so
 * no state carries into the next test.
 */
#include "kits_fixture.h"

#include "platform/afx/app_name.h"
#include "platform/clock/clock.h"
#include "platform/display/display.h"
#include "platform/display/headless.h"
#include "platform/user/window_system.h"

namespace kits_test {
namespace {

const char* HostClass() {
  // The class is registered once, by this static initialiser. A failed registration is ignored and
  // the name is still returned.
  static bool registered = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // A system colour index plus one, as a window class takes it in place of a brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = "KitsHost";
    return RegisterClassA(&wc) != 0;
  }();
  (void)registered;
  return "KitsHost";
}

BOOL DestroyEach(HWND hwnd, LPARAM) {
  DestroyWindow(hwnd);
  return TRUE;
}

}  // namespace

void KitsGuiTest::SetUp() {
  ASSERT_TRUE(platform::display::UseHeadless());
  platform::display::headless::ResetScript();
  ASSERT_TRUE(m_host.CreateEx(0, HostClass(), "host", WS_POPUP | WS_VISIBLE, 50, 50, 500, 300, nullptr, nullptr));
  platform::user::PumpPending();
}

void KitsGuiTest::TearDown() {
  if (m_host.m_hWnd) m_host.DestroyWindow();
  // Removes any top-level window that a test left behind.
  EnumWindows(DestroyEach, 0);
  ReleaseCapture();
  platform::user::PumpPending();
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  platform::clock::ResetTestMode();
  AfxSetAppName(nullptr);
}

HWND KitsGuiTest::MakeButton(int id, int x, int y, int width, int height) {
  return CreateWindowExA(0, "Button", "button", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, x, y, width, height,
                         m_host.m_hWnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
}

POINT KitsGuiTest::ScreenOf(HWND hwnd, int x, int y) {
  POINT p{x, y};
  ClientToScreen(hwnd, &p);
  return p;
}

POINT KitsGuiTest::CentreOf(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  return ScreenOf(hwnd, r.right / 2, r.bottom / 2);
}

}  // namespace kits_test
