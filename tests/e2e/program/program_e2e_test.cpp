// The real program and the command-line simulated machine as separate processes on a
// private Xvfb, driven with xdotool as an operator would: the sample file loaded through
// the file dialog, two deals dealt (the machine's record of SORT commands checked), a
// second start that only brings the first instance forward, and "-close", which ends it.
// A screenshot of each page is kept in the build folder (program_<page>.ppm, and .png
// when ImageMagick's convert is there).
#include <gtest/gtest.h>
#include <sys/stat.h>

// After the test framework, whose names the X headers' macros would clash with.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "app/resources/resource.h"
#include "e2e/x11/xvfb_session.h"
#include "gui/program/sample_deals.h"
#include "layout.h"
#include "processes.h"
#include "support/find_program.h"
#include "support/scratch_dir.h"

namespace program_e2e {
namespace {

using program_test::PocketString;
using program_test::ReadDeals;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> StartingWith(const std::vector<std::string>& lines, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& l : lines)
    if (l.rfind(prefix, 0) == 0) out.push_back(l);
  return out;
}

// True when window a stands above window b among the root's children.
bool StandsAbove(Display* display, Window a, Window b) {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return false;
  int at_a = -1;
  int at_b = -1;
  for (unsigned i = 0; i < count; ++i) {  // bottom first
    if (children[i] == a) at_a = static_cast<int>(i);
    if (children[i] == b) at_b = static_cast<int>(i);
  }
  if (children) XFree(children);
  return at_a >= 0 && at_b >= 0 && at_a > at_b;
}

class ProgramE2eTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_xdotool = test_support::FindProgram("xdotool");
    if (!s_session.Start(&s_skip)) return;
    if (s_xdotool.empty()) s_skip = "xdotool is not installed";
  }

  void SetUp() override {
    if (!s_skip.empty()) GTEST_SKIP() << s_skip;
    ASSERT_FALSE(m_scratch.Path().empty());
    for (const char* dir : {"devices", "cwd", "settings", "pipes"})
      std::filesystem::create_directories(m_scratch / dir);
    ::chmod((m_scratch / "pipes").c_str(), 0700);
    m_env = {"DISPLAY=" + s_session.Display(), "TAVELON_DISPLAY=x11", "TAVELON_DEVICE_ROOT=" + (m_scratch / "devices"),
             "TAVELON_REGISTRY_DIR=" + (m_scratch / "settings"), "TAVELON_PIPE_DIR=" + (m_scratch / "pipes")};
  }

  Launch Program(std::vector<std::string> args, const std::string& output) const {
    args.insert(args.begin(), TAVELON_PROGRAM);
    return Launch{args, m_env, m_scratch / "cwd", output};
  }

  std::string Xdotool(std::vector<std::string> args) const {
    args.insert(args.begin(), s_xdotool);
    return RunToEnd(Launch{args, m_env, {}, {}});
  }

  std::vector<std::string> MachineLines() const { return Lines(ReadFile(m_scratch / "termsim.txt")); }
  std::string ProgramLog() const { return ReadFile(m_scratch / "cwd/Tavelon.txt"); }

  // The main window's top-left corner once it is shown.
  bool FindMainWindow() {
    return PollUntil(
        [&] {
          std::string ids = Xdotool({"search", "--name", "^Tavelon"});
          if (ids.empty()) return false;
          m_window = Lines(ids).front();
          std::string geometry = Xdotool({"getwindowgeometry", m_window});
          return std::sscanf(geometry.c_str() + geometry.find("Position:"), "Position: %d,%d", &m_origin.x,
                             &m_origin.y) == 2 &&
                 std::sscanf(geometry.c_str() + geometry.find("Geometry:"), "Geometry: %dx%d", &m_size.cx,
                             &m_size.cy) == 2;
        },
        10000);
  }

  void Click(UINT dialog, int id) {
    POINT c = m_layout.Centre(dialog, id);
    ASSERT_GE(c.x, 0) << "no control " << id << " in dialog " << dialog;
    Xdotool({"mousemove", std::to_string(m_origin.x + c.x), std::to_string(m_origin.y + c.y), "click", "1"});
  }

  // Lets the program draw what the last input changed.
  static void Settle(int ms = 400) {
    PollUntil([] { return false; }, ms);
  }

  void Screenshot(const std::string& name) const;

  static e2e::XvfbSession s_session;
  static std::string s_skip;
  static std::string s_xdotool;

  test_support::ScratchDir m_scratch;
  std::vector<std::string> m_env;
  Layout m_layout;
  std::string m_window;
  POINT m_origin{};
  SIZE m_size{};
};

e2e::XvfbSession ProgramE2eTest::s_session;
std::string ProgramE2eTest::s_skip;
std::string ProgramE2eTest::s_xdotool;

// The main window as the X server shows it.
void ProgramE2eTest::Screenshot(const std::string& name) const {
  Display* display = XOpenDisplay(s_session.Display().c_str());
  ASSERT_NE(display, nullptr);
  XImage* image =
      XGetImage(display, DefaultRootWindow(display), static_cast<int>(m_origin.x), static_cast<int>(m_origin.y),
                static_cast<unsigned>(m_size.cx), static_cast<unsigned>(m_size.cy), AllPlanes, ZPixmap);
  ASSERT_NE(image, nullptr);
  std::string ppm = "program_" + name + ".ppm";
  if (FILE* file = std::fopen(ppm.c_str(), "wb")) {
    std::fprintf(file, "P6\n%d %d\n255\n", m_size.cx, m_size.cy);
    for (int y = 0; y < m_size.cy; ++y) {
      for (int x = 0; x < m_size.cx; ++x) {
        unsigned long pixel = XGetPixel(image, x, y);
        unsigned char rgb[3] = {static_cast<unsigned char>(pixel >> 16), static_cast<unsigned char>(pixel >> 8),
                                static_cast<unsigned char>(pixel)};
        std::fwrite(rgb, 1, 3, file);
      }
    }
    std::fclose(file);
  }
  XDestroyImage(image);
  XCloseDisplay(display);
  std::string convert = test_support::FindProgram("convert");
  if (!convert.empty()) RunToEnd(Launch{{convert, ppm, "program_" + name + ".png"}, {}, {}, {}});
}

TEST_F(ProgramE2eTest, DealsTwoDealsThenASecondStartDefersAndCloseEndsIt) {
  const std::string sample = std::string(TAVELON_SOURCE_DIR) + "/app/samples/sample.bri";
  const std::vector<program_test::SampleDeal> deals = ReadDeals(sample);
  ASSERT_GE(deals.size(), 2u);

  Process machine(
      Launch{{TERMSIM_PROGRAM, "--device-root", m_scratch / "devices"}, m_env, {}, m_scratch / "termsim.txt"});
  ASSERT_TRUE(machine.Started());
  ASSERT_TRUE(PollUntil([&] { return !StartingWith(MachineLines(), "termsim: machine").empty(); }, 10000));

  Process program(Program({}, m_scratch / "tavelon.txt"));
  ASSERT_TRUE(program.Started());
  ASSERT_TRUE(FindMainWindow()) << ReadFile(m_scratch / "tavelon.txt");
  ASSERT_TRUE(PollUntil([&] { return ProgramLog().find("Device found") != std::string::npos; }, 10000));
  Settle();
  Screenshot("start");

  Click(IDD_MAIN_DIALOG, IDC_MAIN_PARAMETERS);
  Settle();
  Screenshot("parameters");

  // The sample file through the file dialog: its focus starts on the file list.
  Click(IDD_MAIN_DIALOG, IDC_MAIN_CARD_DISTRIBUTION);
  Settle();
  Click(IDD_PAGE_CARD_DISTRIBUTION, IDC_CARDS_LOAD_FILE);
  ASSERT_TRUE(PollUntil([&] { return !Xdotool({"search", "--name", "^Open$"}).empty(); }, 10000));
  Settle(200);
  Xdotool({"key", "Tab"});
  Xdotool({"type", "--delay", "5", sample});
  Xdotool({"key", "Return"});
  ASSERT_TRUE(PollUntil([&] { return ProgramLog().find("contains 3 deals") != std::string::npos; }, 10000));
  Settle();
  Screenshot("card_distribution");

  Click(IDD_MAIN_DIALOG, IDC_MAIN_DEAL_MENU);
  ASSERT_TRUE(PollUntil([&] { return !StartingWith(MachineLines(), "BARCODE").empty(); }, 10000));
  Settle();
  Screenshot("deal_menu");

  // Two deals: each sorted once the machine has answered STAT with done (after two busy).
  for (std::size_t deal = 1; deal <= 2; ++deal) {
    Click(IDD_PAGE_DEAL_MENU, IDC_DEAL_START);
    ASSERT_TRUE(PollUntil([&] { return StartingWith(MachineLines(), "SORT").size() == deal; }, 10000))
        << "deal " << deal;
    ASSERT_TRUE(PollUntil(
        [&] {
          std::vector<std::string> lines = MachineLines();
          std::size_t after_sort = 0;
          for (const std::string& l : lines) after_sort = l.rfind("SORT", 0) == 0 ? 0 : after_sort + (l == "STAT");
          return after_sort >= 3;
        },
        10000))
        << "deal " << deal;
    Settle();
  }
  Screenshot("deal_menu_dealt");
  EXPECT_EQ(StartingWith(MachineLines(), "SORT"),
            (std::vector<std::string>{"SORT " + PocketString(deals[0], 0), "SORT " + PocketString(deals[1], 0)}));

  Click(IDD_MAIN_DIALOG, IDC_MAIN_SPLIT);
  Settle();
  Screenshot("split");
  Click(IDD_MAIN_DIALOG, IDC_MAIN_SERVICE);
  ASSERT_TRUE(PollUntil([&] { return !StartingWith(MachineLines(), "SERVICEINFO").empty(); }, 10000));
  Settle();
  Screenshot("service");
  Click(IDD_MAIN_DIALOG, IDC_MAIN_ABOUT);
  ASSERT_TRUE(PollUntil([&] { return !StartingWith(MachineLines(), "FIRMWARE").empty(); }, 10000));
  Settle();
  Screenshot("about");

  // A second start finds the first instance, brings it in front of a window laid over it
  // and ends.
  {
    Display* display = XOpenDisplay(s_session.Display().c_str());
    ASSERT_NE(display, nullptr);
    Window cover = XCreateSimpleWindow(display, DefaultRootWindow(display), m_origin.x, m_origin.y,
                                       static_cast<unsigned>(m_size.cx), static_cast<unsigned>(m_size.cy), 0, 0, 0);
    XMapRaised(display, cover);
    XSync(display, False);
    Window program_window = std::stoul(m_window);
    EXPECT_FALSE(StandsAbove(display, program_window, cover));
    Process second(Program({}, m_scratch / "second.txt"));
    int code = -1;
    ASSERT_TRUE(second.WaitEnded(10000, &code));
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(PollUntil([&] { return StandsAbove(display, program_window, cover); }, 5000));
    XDestroyWindow(display, cover);
    XCloseDisplay(display);
  }
  EXPECT_FALSE(program.Ended());
  EXPECT_EQ(Lines(Xdotool({"search", "--name", "^Tavelon"})).size(), 1u);

  // "-close" ends the first instance as its close box would.
  {
    Process closer(Program({"-close"}, m_scratch / "closer.txt"));
    EXPECT_TRUE(closer.WaitEnded(10000));
  }
  int code = -1;
  EXPECT_TRUE(program.WaitEnded(10000, &code));
  EXPECT_EQ(code, 0);
  // Closing saved the shown page's settings among the others.
  EXPECT_FALSE(std::filesystem::is_empty(m_scratch / "settings"));
}

// A box open over the main window, and another program's window over both with the keys:
// a second start brings the main window in front of that window and the box above it,
// the box keeping the keys; the box then still answers, and "-close" ends the program.
TEST_F(ProgramE2eTest, ASecondStartUnderAnOpenBoxBringsTheWindowAndTheBoxForward) {
  Process program(Program({}, m_scratch / "tavelon.txt"));
  ASSERT_TRUE(program.Started());
  ASSERT_TRUE(FindMainWindow()) << ReadFile(m_scratch / "tavelon.txt");
  Settle();
  Click(IDD_MAIN_DIALOG, IDC_MAIN_PARAMETERS);
  Settle();
  Click(IDD_PAGE_PARAMETERS, IDC_PARAM_USE_DEFAULTS);
  std::string found;
  ASSERT_TRUE(PollUntil(
      [&] {
        found = Xdotool({"search", "--name", "^Please confirm$"});
        return !found.empty();
      },
      10000));
  const Window box = std::stoul(Lines(found).front());
  const Window main_window = std::stoul(m_window);

  Display* display = XOpenDisplay(s_session.Display().c_str());
  ASSERT_NE(display, nullptr);
  // The box has its name before it is shown: the cover goes over it once it is shown, not
  // before the program maps it on top.
  ASSERT_TRUE(PollUntil(
      [&] {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(display, box, &attributes) && attributes.map_state == IsViewable;
      },
      10000))
      << "the box is shown";
  Window cover = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1600, 1200, 0, 0, 0);
  XMapRaised(display, cover);
  XSync(display, False);
  XSetInputFocus(display, cover, RevertToParent, CurrentTime);
  XSync(display, False);
  EXPECT_TRUE(StandsAbove(display, cover, box));
  auto focus = [&] {
    Window focused = 0;
    int revert = 0;
    XGetInputFocus(display, &focused, &revert);
    return focused;
  };

  Process second(Program({}, m_scratch / "second.txt"));
  int code = -1;
  ASSERT_TRUE(second.WaitEnded(10000, &code));
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(PollUntil([&] { return StandsAbove(display, box, main_window) && focus() == box; }, 5000));
  EXPECT_TRUE(StandsAbove(display, main_window, cover)) << "the window came forward with its box";
  EXPECT_EQ(focus(), box);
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

}  // namespace
}  // namespace program_e2e
