// The program among other programs, with no window manager and under one: switching to
// another program and back (keys and captions), the main window's fixed size, and a box
// closing where a window manager would hand the focus elsewhere.
#include "app/resources/resource.h"
#include "program_fixture.h"

// After the test framework, whose names the X headers' macros would clash with.
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <fstream>

namespace program_e2e {
namespace {

bool operator==(SIZE a, SIZE b) { return a.cx == b.cx && a.cy == b.cy; }

class DesktopE2eTest : public ProgramUnderWindowManager {
 protected:
  void SetUp() override {
    ProgramUnderWindowManager::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    m_x = XOpenDisplay(DisplayName().c_str());
    ASSERT_NE(m_x, nullptr);
    // A window of the program may go away between a look-up and a question about it.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  }

  void TearDown() override {
    if (m_other) XDestroyWindow(m_x, m_other);
    if (m_x) XCloseDisplay(m_x);
  }

  bool UnderOpenbox() const { return GetParam() == e2e::WindowManager::Openbox; }

  // Starts the program and opens a box over its main window ("Please confirm").
  Window StartWithBox(Process& program) {
    if (!program.Started() || !FindMainWindow()) return 0;
    Settle();
    Click(IDD_MAIN_DIALOG, IDC_MAIN_PARAMETERS);
    Settle();
    Click(IDD_PAGE_PARAMETERS, IDC_PARAM_USE_DEFAULTS);
    return FindShownWindow("^Please confirm$");
  }

  // Another program's window, shown in a corner clear of the program's windows.
  Window ShowOtherProgram() {
    m_other = XCreateSimpleWindow(m_x, DefaultRootWindow(m_x), 880, 620, 120, 120, 0, 0, 0);
    XStoreName(m_x, m_other, "Another program");
    XMapRaised(m_x, m_other);
    XSync(m_x, False);
    PollUntil([&] { return Viewable(m_other); }, 5000);  // a window manager maps it in its own time
    return m_other;
  }

  bool Viewable(Window w) const { return e2e::Viewable(m_x, w); }

  void Focus(Window w) {
    XSetInputFocus(m_x, w, RevertToParent, CurrentTime);
    XSync(m_x, False);
  }

  bool Focused(Window w, int ms = 5000) const { return PollUntil([&] { return FocusedWindow(m_x) == w; }, ms); }

  // A row of a window's caption bar as the screen shows it.
  std::vector<unsigned long> CaptionRow(Window w) const {
    std::vector<unsigned long> row;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(m_x, w, &attributes)) return row;
    POINT origin = Origin(w);
    XImage* image = XGetImage(m_x, DefaultRootWindow(m_x), static_cast<int>(origin.x), static_cast<int>(origin.y) + 10,
                              static_cast<unsigned>(attributes.width), 1, AllPlanes, ZPixmap);
    if (!image) return row;
    for (int x = 0; x < attributes.width; ++x) row.push_back(XGetPixel(image, x, 0) & 0xFFFFFF);
    XDestroyImage(image);
    return row;
  }

  SIZE Size(Window w) const {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(m_x, w, &attributes)) return SIZE{};
    return SIZE{attributes.width, attributes.height};
  }

  Display* m_x = nullptr;
  Window m_other = 0;
};

// Alt goes down in the program, which then loses the keys to another program (the window
// manager's Alt+Tab, or a focus set from outside), where Alt comes up. Meanwhile the box is
// drawn inactive; back in it, it is drawn active and Esc is Esc again, not Alt+Esc.
TEST_P(DesktopE2eTest, KeysActAsTypedAfterSwitchingToAnotherProgramAndBack) {
  Process program(Program({}, m_scratch / "tavelon.txt"));
  const Window box = StartWithBox(program);
  ASSERT_NE(box, 0u) << ReadFile(m_scratch / "tavelon.txt");
  const Window other = ShowOtherProgram();
  Focus(box);
  ASSERT_TRUE(Focused(box));
  Settle(200);
  const std::vector<unsigned long> active = CaptionRow(box);

  Xdotool({"keydown", "alt"});
  if (UnderOpenbox()) {
    Xdotool({"key", "Tab"});
    Xdotool({"keyup", "alt"});
  } else {
    Focus(other);
    Xdotool({"keyup", "alt"});
  }
  ASSERT_TRUE(Focused(other));
  EXPECT_TRUE(PollUntil([&] { return CaptionRow(box) != active; }, 5000)) << "the box is drawn inactive";

  if (UnderOpenbox()) {
    Xdotool({"key", "alt+Tab"});
  } else {
    Focus(box);
  }
  ASSERT_TRUE(Focused(box));
  EXPECT_TRUE(PollUntil([&] { return CaptionRow(box) == active; }, 5000)) << "the box is drawn active again";
  Xdotool({"key", "Escape"});
  EXPECT_TRUE(PollUntil([&] { return !Viewable(box); }, 5000)) << "Esc closed the box";
}

// Where the settings keep the main window, as "x,y" ("" when they keep none).
std::string SavedPlace(const std::string& settings) {
  std::string place;
  for (const char* axis : {"X", "Y"}) {
    const std::string entry = "value \"" + std::to_string(IDD_MAIN_DIALOG) + "_" + axis + "\" dword ";
    std::size_t at = settings.find(entry);
    unsigned value = 0;
    if (at == std::string::npos || std::sscanf(settings.c_str() + at + entry.size(), "%x", &value) != 1) return "";
    place += (place.empty() ? "" : ",") + std::to_string(static_cast<int>(value));
  }
  return place;
}

// The main window has no sizing frame: the window manager is told its size is fixed, and a
// size forced on it from outside (a resize, a maximise) is undone; it stays where it was,
// and closing saves that place.
TEST_P(DesktopE2eTest, TheMainWindowKeepsItsFixedSize) {
  // The settings place the main window away from the corner a maximise would take it to.
  const std::string settings = m_scratch / "settings/local_machine.hive";
  {
    std::ofstream seed(settings);
    const std::string entry = "value \"" + std::to_string(IDD_MAIN_DIALOG);
    seed << "tavelon-registry 2\nkey \"Software\"\nkey \"Software\\\\Tavelon\"\nkey \"Software\\\\Tavelon\\\\Tavelon\"\n"
         << "key \"Software\\\\Tavelon\\\\Tavelon\\\\Windowspos\"\n"
         << entry << "_X\" dword 00000050\n" << entry << "_Y\" dword 00000040\nend\n";
  }
  Process program(Program({}, m_scratch / "tavelon.txt"));
  ASSERT_TRUE(program.Started());
  ASSERT_TRUE(FindMainWindow()) << ReadFile(m_scratch / "tavelon.txt");
  Settle();
  const Window main_window = std::stoul(m_window);
  const SIZE size = Size(main_window);
  const POINT origin = Origin(main_window);
  ASSERT_NE(origin.x, 0) << "placed where the settings keep it";
  XSizeHints hints{};
  long supplied = 0;
  ASSERT_TRUE(XGetWMNormalHints(m_x, main_window, &hints, &supplied));
  EXPECT_EQ(hints.flags & (PMinSize | PMaxSize), PMinSize | PMaxSize);
  EXPECT_TRUE((SIZE{hints.min_width, hints.min_height} == size) && (SIZE{hints.max_width, hints.max_height} == size))
      << "the hints follow the size the program gave the window (it grows by its status bar)";

  Xdotool({"windowsize", m_window, "573", "361"});
  if (UnderOpenbox()) {
    // A maximise asked of the window manager, as its window menu would.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = main_window;
    event.xclient.message_type = XInternAtom(m_x, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1;  // add
    event.xclient.data.l[1] = static_cast<long>(XInternAtom(m_x, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    event.xclient.data.l[2] = static_cast<long>(XInternAtom(m_x, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    event.xclient.data.l[3] = 2;  // asked for by the user
    XSendEvent(m_x, DefaultRootWindow(m_x), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(m_x, False);
  }
  Settle(800);
  EXPECT_TRUE(PollUntil([&] { return Size(main_window) == size; }, 3000))
      << "size " << Size(main_window).cx << "x" << Size(main_window).cy << ", not " << size.cx << "x" << size.cy;
  const POINT now = Origin(main_window);
  EXPECT_TRUE(now.x == origin.x && now.y == origin.y) << now.x << "," << now.y;

  CloseProgram(program);
  EXPECT_EQ(SavedPlace(ReadFile(settings)), std::to_string(now.x) + "," + std::to_string(now.y));
}

// The box had the keys back after a switch to another program: when it closes, the main
// window must have the keys before the box leaves the screen, since a window manager hands
// the focus on when the focused window is unmapped, to the window focused before it (the
// other program). The X server's order of the two, as another client sees it, tells.
TEST_P(DesktopE2eTest, AClosingBoxGivesTheKeysToItsOwnerBeforeItLeavesTheScreen) {
  Process program(Program({}, m_scratch / "tavelon.txt"));
  const Window box = StartWithBox(program);
  ASSERT_NE(box, 0u) << ReadFile(m_scratch / "tavelon.txt");
  const Window main_window = std::stoul(m_window);
  ShowOtherProgram();
  Focus(m_other);
  ASSERT_TRUE(Focused(m_other));
  Focus(box);
  ASSERT_TRUE(Focused(box));
  Settle(200);

  XSelectInput(m_x, main_window, FocusChangeMask);
  XSelectInput(m_x, box, FocusChangeMask | StructureNotifyMask);
  XSync(m_x, True);
  Xdotool({"key", "Escape"});
  bool owner_focused = false;
  bool unmapped = false;
  PollUntil(
      [&] {
        while (!unmapped && XPending(m_x)) {
          XEvent event;
          XNextEvent(m_x, &event);
          if (event.type == FocusIn && event.xfocus.window == main_window) owner_focused = true;
          if (event.type == UnmapNotify && event.xunmap.window == box) unmapped = true;
        }
        return unmapped;
      },
      5000);
  ASSERT_TRUE(unmapped) << "Esc closed the box";
  EXPECT_TRUE(owner_focused) << "the main window had the keys before the box was unmapped";
  EXPECT_TRUE(Focused(main_window));
}

PROGRAM_TEST_UNDER_EACH_WINDOW_MANAGER(DesktopE2eTest);

}  // namespace
}  // namespace program_e2e
