// A top-level window on a private Xvfb as the desktop reads it back from the X server: the
// class hint made from the program's name, the process and its host, and the icon set
// with WM_SETICON in the _NET_WM_ICON property, pixel for pixel.
#include <gtest/gtest.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <optional>

#include "app/resources/register_resources.h"
#include "platform/display/display.h"
#include "platform/gdi/resources.h"
#include "platform/user/icon_file.h"
#include "platform/user/window_system.h"
#include "platform/user/winuser.h"
#include "pump_until.h"
#include "xvfb_session.h"

namespace {

// The 32-bit property of a window as a list, empty when it is absent.
std::vector<unsigned long> Cardinals(Display* display, Window window, const char* name) {
  Atom property = XInternAtom(display, name, False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> values;
  if (XGetWindowProperty(display, window, property, 0, 1 << 20, False, XA_CARDINAL, &type, &format, &count, &after,
                         &data) == Success &&
      type == XA_CARDINAL && format == 32) {
    // Xlib hands format 32 as (sign-extended) longs; the values are 32-bit.
    const auto* longs = reinterpret_cast<const long*>(data);
    for (unsigned long i = 0; i < count; ++i) values.push_back(static_cast<unsigned long>(longs[i]) & 0xFFFFFFFFul);
  }
  if (data) XFree(data);
  return values;
}

class X11IdentityTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!s_session.Start(&s_skip)) return;
    if (!platform::display::UseX11(s_session.Display().c_str())) s_skip = "the X display could not be used";
  }

  void SetUp() override {
    if (!s_skip.empty()) GTEST_SKIP() << s_skip;
  }

  static e2e::XvfbSession s_session;
  static std::string s_skip;
};

e2e::XvfbSession X11IdentityTest::s_session;
std::string X11IdentityTest::s_skip;

TEST_F(X11IdentityTest, WindowsCarryTheProgramsClassProcessAndIcon) {
  // The program's own icon, registered as the program registers it.
  std::vector<std::uint8_t> file = app::resources::ApplicationIconBytes();
  std::optional<platform::user::IconPixels> expected = platform::user::ReadIconFile(file, 0, 0);
  ASSERT_TRUE(expected.has_value());
  platform::gdi::RegisterResource(platform::gdi::ResourceKind::Icon, 300, file);
  HICON icon = LoadIconA(reinterpret_cast<HINSTANCE>(1), MAKEINTRESOURCEA(300));
  ASSERT_NE(icon, nullptr);

  HWND top = CreateWindowExA(0, "Static", "Identity", WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 200, 100, nullptr,
                             nullptr, nullptr, nullptr);
  ASSERT_NE(top, nullptr);
  SendMessageA(top, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  auto window = static_cast<Window>(platform::user::NativeOfWindow(top));
  ASSERT_NE(window, 0u);

  Display* display = XOpenDisplay(s_session.Display().c_str());
  ASSERT_NE(display, nullptr);
  // The server handles one connection's requests in order: once another connection sees
  // the icon, it sees what was set with the window before it too.
  e2e::PumpUntil([&] { return !Cardinals(display, window, "_NET_WM_ICON").empty(); }, 10000);
  XClassHint hint{};
  ASSERT_TRUE(XGetClassHint(display, window, &hint));
  EXPECT_STREQ(hint.res_name, "x11_e2e_tests");
  EXPECT_STREQ(hint.res_class, "X11_e2e_tests");
  XFree(hint.res_name);
  XFree(hint.res_class);

  EXPECT_EQ(Cardinals(display, window, "_NET_WM_PID"), std::vector<unsigned long>{static_cast<unsigned long>(getpid())});
  char host[256] = {};
  gethostname(host, sizeof host - 1);
  XTextProperty machine{};
  ASSERT_TRUE(XGetWMClientMachine(display, window, &machine));
  EXPECT_STREQ(reinterpret_cast<const char*>(machine.value), host);
  XFree(machine.value);

  std::vector<unsigned long> shown = Cardinals(display, window, "_NET_WM_ICON");
  ASSERT_EQ(shown.size(), 2u + 32 * 32);
  EXPECT_EQ(shown[0], 32u);
  EXPECT_EQ(shown[1], 32u);
  EXPECT_TRUE(std::equal(expected->argb.begin(), expected->argb.end(), shown.begin() + 2));

  // Taking the icon away takes it off the desktop too.
  SendMessageA(top, WM_SETICON, ICON_BIG, 0);
  e2e::PumpUntil([&] { return Cardinals(display, window, "_NET_WM_ICON").empty(); }, 10000);
  EXPECT_TRUE(Cardinals(display, window, "_NET_WM_ICON").empty());

  XCloseDisplay(display);
  DestroyWindow(top);
  platform::gdi::ClearResources();
}

}  // namespace
