// The program's boxes as a desktop shows them, run with no window manager and under one
// that frames windows: a second start with a box open.
#include "app/resources/resource.h"
#include "program_fixture.h"

namespace program_e2e {
namespace {

class BoxE2eTest : public ProgramUnderWindowManager {};

// A box open over the main window, and another program's window over both with the keys:
// a second start brings the main window in front of that window and the box above it,
// the box keeping the keys; the box then still answers, and "-close" ends the program.
TEST_P(BoxE2eTest, ASecondStartUnderAnOpenBoxBringsTheWindowAndTheBoxForward) {
  Process program(Program({}, m_scratch / "tavelon.txt"));
  ASSERT_TRUE(program.Started());
  ASSERT_TRUE(FindMainWindow()) << ReadFile(m_scratch / "tavelon.txt");
  Settle();
  Click(IDD_MAIN_DIALOG, IDC_MAIN_PARAMETERS);
  Settle();
  Click(IDD_PAGE_PARAMETERS, IDC_PARAM_USE_DEFAULTS);
  // The box has its name before it is shown: the cover goes over it once it is shown, not
  // before the program maps it on top.
  const Window box = FindShownWindow("^Please confirm$");
  ASSERT_NE(box, 0u) << "the box is shown";
  const Window main_window = std::stoul(m_window);

  Display* display = XOpenDisplay(DisplayName().c_str());
  ASSERT_NE(display, nullptr);
  Window cover = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1600, 1200, 0, 0, 0);
  XMapRaised(display, cover);
  XSync(display, False);
  // A window manager maps it in its frame in its own time.
  ASSERT_TRUE(PollUntil(
      [&] {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(display, cover, &attributes) && attributes.map_state == IsViewable;
      },
      5000));
  XSetInputFocus(display, cover, RevertToParent, CurrentTime);
  XSync(display, False);
  EXPECT_TRUE(PollUntil([&] { return StandsAbove(display, cover, box); }, 5000));

  Process second(Program({}, m_scratch / "second.txt"));
  int code = -1;
  ASSERT_TRUE(second.WaitEnded(10000, &code));
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(PollUntil(
      [&] { return StandsAbove(display, box, main_window) && FocusedWindow(display) == box; }, 5000));
  EXPECT_TRUE(StandsAbove(display, main_window, cover)) << "the window came forward with its box";
  EXPECT_EQ(FocusedWindow(display), box);
  XDestroyWindow(display, cover);
  XCloseDisplay(display);

  Xdotool({"key", "Escape"});
  EXPECT_TRUE(PollUntil([&] { return Xdotool({"search", "--name", "^Please confirm$"}).empty(); }, 10000))
      << "the box took the keys";
  Process closer(Program({"-close"}, m_scratch / "closer.txt"));
  EXPECT_TRUE(closer.WaitEnded(10000));
  EXPECT_TRUE(program.WaitEnded(10000, &code));
  EXPECT_EQ(code, 0);
}

PROGRAM_TEST_UNDER_EACH_WINDOW_MANAGER(BoxE2eTest);

}  // namespace
}  // namespace program_e2e
