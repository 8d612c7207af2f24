// The program's boxes as a desktop shows them, run with no window manager and under one
// that frames windows: a box's first click, a box opened from a box, the keys after a box,
// and a second start with a box open.
#include <cstdlib>
#include <memory>

#include "app/resources/resource.h"
#include "platform/user/winuser_styles.h"
// Before the X headers, whose macros (Status) its names would clash with.
#include "tools/termsim/lib/machine.h"
#include "program_fixture.h"

namespace program_e2e {
namespace {

class BoxE2eTest : public ProgramUnderWindowManager {
 protected:
  void SetUp() override {
    ProgramUnderWindowManager::SetUp();
    // A box asked about after it closed is gone: no reason to end the test program.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  }

  // The machine in this process, where the test tells it what to answer and presses its
  // button.
  bool StartMachine() {
    m_machine = std::make_unique<termsim::Machine>(
        termsim::MachineConfig{.transport = termsim::TransportKind::Hid, .device_root = m_scratch / "devices"});
    return m_machine->Start();
  }

  std::size_t Sent(const std::string& prefix) const {
    std::size_t count = 0;
    for (const std::string& command : m_machine->Commands()) count += command.rfind(prefix, 0) == 0;
    return count;
  }

  // The program with the sample deal file, which holds three deals.
  Launch ProgramWithDeals() const {
    return Program({std::string(TAVELON_SOURCE_DIR) + "/app/samples/sample.bri"}, m_scratch / "tavelon.txt");
  }

  // Once the program has found the machine and read the file: the defaults stored, then
  // the page of that main-window button shown, which tells the machine its options.
  bool ShowPage(int button) {
    if (!FindMainWindow()) return false;
    if (!PollUntil(
            [&] {
              std::string log = ProgramLog();
              return log.find("Device found") != std::string::npos && log.find("contains 3 deals") != std::string::npos;
            },
            10000)) {
      return false;
    }
    Settle();
    Click(IDD_MAIN_DIALOG, IDC_MAIN_PARAMETERS);  // stores the defaults: the machine's button starts work
    Settle();
    Click(IDD_MAIN_DIALOG, button);
    if (!PollUntil([&] { return Sent("BARCODE") > 0; }, 10000)) return false;
    Settle();
    return true;
  }

  // Where a window stands and how large it is, as the X server shows it.
  RECT Frame(Window window) const {
    RECT frame{-1, -1, -1, -1};
    Display* display = XOpenDisplay(DisplayName().c_str());
    XWindowAttributes attributes{};
    if (display && XGetWindowAttributes(display, window, &attributes)) {
      POINT origin = Origin(window);
      frame = RECT{origin.x, origin.y, origin.x + attributes.width, origin.y + attributes.height};
    }
    if (display) XCloseDisplay(display);
    return frame;
  }

  bool Shown(Window window) const {
    Display* display = XOpenDisplay(DisplayName().c_str());
    if (!display) return false;
    bool shown = e2e::Viewable(display, window);
    XCloseDisplay(display);
    return shown;
  }

  void ClickAt(POINT at) { Xdotool({"mousemove", std::to_string(at.x), std::to_string(at.y), "click", "1"}); }

  // Clicks a button of a box where the X server shows the box.
  void ClickBoxButton(Window box, UINT type, int id) {
    RECT frame = Frame(box);
    POINT offset = m_layout.BoxButton(type, id);
    ClickAt(POINT{(frame.left + frame.right) / 2 + offset.x, frame.bottom + offset.y});
  }

  // The deal viewer's spin steps right from its right half.
  void ClickSpinRight() {
    RECT spin = m_layout.Area(IDD_DEAL_VIEWER, IDC_VIEWER_SPIN);
    ClickAt(POINT{m_origin.x + spin.right - (spin.right - spin.left) / 4, m_origin.y + (spin.top + spin.bottom) / 2});
  }

  std::unique_ptr<termsim::Machine> m_machine;
};

// The first click on a new box lands on the box: the program puts the box where the
// desktop shows it, framed or not. A box opened from it (a deal the machine's button
// started and the machine refused) stands centred on it and takes its first click too.
TEST_P(BoxE2eTest, TheFirstClickOnANewBoxAndOnABoxOpenedFromItLandsOnIt) {
  ASSERT_TRUE(StartMachine());
  Process program(ProgramWithDeals());
  ASSERT_TRUE(program.Started());
  ASSERT_TRUE(ShowPage(IDC_MAIN_DEAL_MENU)) << ReadFile(m_scratch / "tavelon.txt");

  ClickSpinRight();
  Window warning = FindShownWindow("^Warning$");
  ASSERT_NE(warning, 0u) << "the spin asks first";
  Settle();
  ClickBoxButton(warning, MB_OKCANCEL, IDCANCEL);
  EXPECT_TRUE(PollUntil([&] { return !Shown(warning); }, 5000)) << "the first click closed the box";

  m_machine->ScriptReplies("SORT", {termsim::Reply::Coded("20 Illegal command")});
  ClickSpinRight();
  warning = FindShownWindow("^Warning$");
  ASSERT_NE(warning, 0u);
  m_machine->PressButton();
  const Window error = FindShownWindow("^Tavelon$");
  ASSERT_NE(error, 0u) << "the refused deal's box";
  Settle();
  RECT outer = Frame(warning);
  RECT inner = Frame(error);
  EXPECT_LE(std::abs((outer.left + outer.right) - (inner.left + inner.right)), 2) << "centred across";
  EXPECT_LE(std::abs((outer.top + outer.bottom) - (inner.top + inner.bottom)), 2) << "centred down";
  ClickBoxButton(error, MB_OK, IDOK);
  EXPECT_TRUE(PollUntil([&] { return !Shown(error); }, 5000)) << "the first click closed the box from the box";
  ClickBoxButton(warning, MB_OKCANCEL, IDCANCEL);
  EXPECT_TRUE(PollUntil([&] { return !Shown(warning); }, 5000));
  CloseProgram(program);
}

// The split page's Start split, refused by the machine: Return closes the box, and Space
// then presses Start split again, not the main window's first button (the parameters page).
TEST_P(BoxE2eTest, AfterABoxTheKeysGoToTheButtonThatHadThem) {
  ASSERT_TRUE(StartMachine());
  Process program(ProgramWithDeals());
  ASSERT_TRUE(program.Started());
  ASSERT_TRUE(ShowPage(IDC_MAIN_SPLIT)) << ReadFile(m_scratch / "tavelon.txt");

  m_machine->ScriptReplies("SPLIT", {termsim::Reply::Coded("20 Illegal command")});
  Click(IDD_PAGE_SPLIT, IDC_SPLIT_START);
  const Window box = FindShownWindow("^Tavelon$");
  ASSERT_NE(box, 0u) << "the refused split's box";
  Settle();
  Xdotool({"key", "Return"});
  ASSERT_TRUE(PollUntil([&] { return !Shown(box); }, 5000)) << "Return closed the box";
  Settle();
  const std::size_t lines_before = Lines(ProgramLog()).size();
  Xdotool({"key", "space"});
  EXPECT_TRUE(PollUntil([&] { return Sent("SPLIT 13") == 2; }, 5000)) << "Space asked for the split again";
  Settle();
  const std::vector<std::string> lines = Lines(ProgramLog());
  for (std::size_t i = lines_before; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].find("Displaying "), std::string::npos) << "another page opened: " << lines[i];
  }
  CloseProgram(program);
}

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
  ASSERT_TRUE(PollUntil([&] { return e2e::Viewable(display, cover); }, 5000));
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
  CloseProgram(program);
}

PROGRAM_TEST_UNDER_EACH_WINDOW_MANAGER(BoxE2eTest);

}  // namespace
}  // namespace program_e2e
