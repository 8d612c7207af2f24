/*
 * Implements the fixture on the headless display. SetUp switches to that display and sets the
 * clock rate to 0, so time moves only through RunTimers. It also registers the bar control classes
 * and parks the cursor away from every window. TearDown destroys all windows and wrappers and
 * restores the clock. Each cursor move and each clock step ends with a pump, so the messages it
 * causes are handled before the test checks anything.
 */
#include "tooltip_fixture.h"

#include "support/headless_host.h"

#include "platform/afx/afxwin.h"
#include "platform/clock/clock.h"
#include "platform/display/display.h"
#include "platform/display/headless.h"
#include "platform/gdi/user_draw.h"
#include "platform/user/window_system.h"

namespace tooltip_test {
void ToolTipTest::SetUp() {
  ASSERT_TRUE(platform::display::UseHeadless());
  platform::display::headless::ResetScript();
  platform::clock::SetRate(0);
  INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES};
  ASSERT_TRUE(InitCommonControlsEx(&init));
  platform::display::headless::MouseMove(POINT{1000, 760});  // away from every window
  Pump();
}

void ToolTipTest::TearDown() {
  test_support::DestroyAllWindows();
  platform::afx::FreeTemporaryWrappers();
  platform::clock::ResetTestMode();
}

void ToolTipTest::RegisterTestClass(const char* name, WNDPROC proc) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = name;
  wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
  RegisterClassA(&wc);
}

void ToolTipTest::Pump() { platform::user::PumpPending(); }

void ToolTipTest::RunTimers(unsigned ms) {
  // Advances in 10 ms steps and rounds up: RunTimers(35) makes four steps, for 40 ms.
  for (unsigned step = 0; step < ms; step += 10) {
    platform::clock::Advance(10);
    Pump();
  }
}

POINT ToolTipTest::MoveTo(HWND hwnd, int x, int y) {
  POINT p{x, y};
  ClientToScreen(hwnd, &p);
  platform::display::headless::MouseMove(p);
  Pump();
  return p;
}

bool ToolTipTest::Shown(HWND tip) { return tip && IsWindowVisible(tip); }

std::string ToolTipTest::TextOf(HWND tip) {
  // A 256-byte buffer: longer texts come back cut to 255 characters.
  char text[256] = {};
  GetWindowTextA(tip, text, sizeof text);
  return text;
}

}  // namespace tooltip_test
