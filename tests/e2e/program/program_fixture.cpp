/*
 * Implements the shared whole-program fixture: SetUp takes the X server for the test's window
 * manager, started once and reused, and prepares the scratch folders and the environment every
 * launched process gets. The program, the simulated machine and xdotool all run as Processes from
 * these Launches; tests observe the machine through termsim.txt, the program through its log, and
 * windows through xdotool and Xlib. StartWithMachine fills m_window, m_origin and m_size, which
 * Click and Screenshot need to turn Layout offsets into screen points.
 */
#include "program_fixture.h"

#include <X11/Xutil.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>

#include "support/find_program.h"

namespace program_e2e {
namespace {

// One X server for each window manager, started when a test first asks for it and kept
// for the tests after it.
struct Server {
  e2e::XvfbSession session;
  // Non-empty: every test on this server is skipped with this reason.
  std::string skip;
};

Server& ServerFor(e2e::WindowManager manager) {
  // Kept until the test program ends, so later tests for the same manager reuse the server;
  // operator[] creates an empty pointer on first use.
  static std::map<e2e::WindowManager, std::unique_ptr<Server>> servers;
  std::unique_ptr<Server>& server = servers[manager];
  if (!server) {
    server = std::make_unique<Server>();
    // A missing xdotool becomes the skip reason and no server is started; as the Server is kept,
    // the check runs once per manager.
    if (test_support::FindProgram("xdotool").empty()) {
      server->skip = "xdotool is not installed";
    } else {
      server->session.Start(&server->skip, manager);
    }
  }
  return *server;
}

const std::string& XdotoolPath() {
  static const std::string path = test_support::FindProgram("xdotool");
  return path;
}

}  // namespace

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // getline drops each newline and keeps a last line without one; empty text gives no lines.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> StartingWith(const std::vector<std::string>& lines, const std::string& prefix) {
  std::vector<std::string> out;
  // rfind at position 0 is a starts-with test; an empty prefix matches every line.
  for (const std::string& l : lines)
    if (l.rfind(prefix, 0) == 0) out.push_back(l);
  return out;
}

Window TopLevelAncestor(Display* display, Window w) {
  const Window root = DefaultRootWindow(display);
  for (;;) {
    Window parent = e2e::ParentOf(display, w);
    // Stops at the root's direct child, which under a window manager is the frame around w.
    if (!parent || parent == root) return w;
    w = parent;
  }
}

bool StandsAbove(Display* display, Window a, Window b) {
  a = TopLevelAncestor(display, a);
  b = TopLevelAncestor(display, b);
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return false;
  int at_a = -1;
  int at_b = -1;
  // XQueryTree gives the root's children in stacking order, so a higher index stands higher; a
  // window not found gives false.
  for (unsigned i = 0; i < count; ++i) {  // bottom first
    if (children[i] == a) at_a = static_cast<int>(i);
    if (children[i] == b) at_b = static_cast<int>(i);
  }
  if (children) XFree(children);
  return at_a >= 0 && at_b >= 0 && at_a > at_b;
}

Window FocusedWindow(Display* display) {
  Window focused = 0;
  int revert = 0;
  XGetInputFocus(display, &focused, &revert);
  return focused;
}

std::string ManagerName(const ::testing::TestParamInfo<e2e::WindowManager>& info) { return e2e::NameOf(info.param); }

void ProgramFixture::SetUp() {
  Server& server = ServerFor(Manager());
  // GTEST_SKIP also returns from SetUp.
  if (!server.skip.empty()) GTEST_SKIP() << server.skip;
  m_display = server.session.Display();
  ASSERT_FALSE(m_scratch.Path().empty());
  // cwd is the program's working folder, where ProgramLog reads Tavelon.txt.
  for (const char* dir : {"devices", "cwd", "settings", "pipes"})
    std::filesystem::create_directories(m_scratch / dir);
  ::chmod((m_scratch / "pipes").c_str(), 0700);
  // Environment replaces inherited values of these names in each launch.
  m_env = {"DISPLAY=" + m_display, "TAVELON_DISPLAY=x11", "TAVELON_DEVICE_ROOT=" + (m_scratch / "devices"),
           "TAVELON_REGISTRY_DIR=" + (m_scratch / "settings"), "TAVELON_PIPE_DIR=" + (m_scratch / "pipes")};
}

Launch ProgramFixture::Program(std::vector<std::string> args, const std::string& output) const {
  args.insert(args.begin(), TAVELON_PROGRAM);
  return Launch{args, m_env, m_scratch / "cwd", output};
}

Launch ProgramFixture::Machine(std::vector<std::string> args) const {
  args.insert(args.begin(), {TERMSIM_PROGRAM, "--device-root", m_scratch / "devices"});
  // Runs in the test's own working folder; its output in termsim.txt is what MachineLines and
  // MachineUp read.
  return Launch{args, m_env, {}, m_scratch / "termsim.txt"};
}

bool ProgramFixture::MachineUp() const {
  return PollUntil([&] { return !StartingWith(MachineLines(), "termsim: machine").empty(); }, 10000);
}

std::string ProgramFixture::Xdotool(std::vector<std::string> args) const {
  args.insert(args.begin(), XdotoolPath());
  // Waits up to RunToEnd's default 10000 ms and returns what xdotool printed.
  return RunToEnd(Launch{args, m_env, {}, {}});
}

std::vector<std::string> ProgramFixture::MachineLines() const { return Lines(ReadFile(m_scratch / "termsim.txt")); }

std::string ProgramFixture::ProgramLog() const { return ReadFile(m_scratch / "cwd/Tavelon.txt"); }

bool ProgramFixture::FindMainWindow() {
  return PollUntil(
      [&] {
        std::string ids = Xdotool({"search", "--name", "^Tavelon"});
        if (ids.empty()) return false;
        // The first matching id; the poll goes on until "Position: x,y" and "Geometry: wxh" both
        // parse.
        m_window = Lines(ids).front();
        std::string geometry = Xdotool({"getwindowgeometry", m_window});
        std::size_t position = geometry.find("Position:");
        std::size_t size = geometry.find("Geometry:");
        return position != std::string::npos && size != std::string::npos &&
               std::sscanf(geometry.c_str() + position, "Position: %d,%d", &m_origin.x, &m_origin.y) == 2 &&
               std::sscanf(geometry.c_str() + size, "Geometry: %dx%d", &m_size.cx, &m_size.cy) == 2;
      },
      10000);
}

Window ProgramFixture::FindShownWindow(const std::string& name, int ms) const {
  Display* display = XOpenDisplay(m_display.c_str());
  if (!display) return 0;
  Window found = 0;
  PollUntil(
      [&] {
        std::vector<std::string> ids = Lines(Xdotool({"search", "--name", name}));
        for (const std::string& id : ids) {
          Window w = std::stoul(id);
          // Windows found by name but not viewable are passed over.
          if (e2e::Viewable(display, w)) {
            found = w;
            return true;
          }
        }
        return false;
      },
      ms);
  XCloseDisplay(display);
  return found;
}

POINT ProgramFixture::Origin(Window window) const {
  POINT origin{-1, -1};
  Display* display = XOpenDisplay(m_display.c_str());
  if (!display) return origin;
  int x = 0;
  int y = 0;
  Window child = 0;
  // Where the window's own (0, 0) lies on the root; {-1, -1} when the display cannot be opened or
  // the translation fails.
  if (XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child)) origin = POINT{x, y};
  XCloseDisplay(display);
  return origin;
}

void ProgramFixture::Click(UINT dialog, int id) {
  POINT c = m_layout.Centre(dialog, id);
  ASSERT_GE(c.x, 0) << "no control " << id << " in dialog " << dialog;
  // With m_origin (100, 50) and a control centred at (30, 20), the pointer moves to (130, 70).
  Xdotool({"mousemove", std::to_string(m_origin.x + c.x), std::to_string(m_origin.y + c.y), "click", "1"});
}

void ProgramFixture::Settle(int ms) {
  // The predicate never holds, so this waits the full ms in real time.
  PollUntil([] { return false; }, ms);
}

void ProgramFixture::StartWithMachine() {
  // The machine must serve before the program starts, so the program finds it; a failed ASSERT
  // here ends only this helper, which is why callers check HasFatalFailure.
  m_machine.emplace(Machine());
  ASSERT_TRUE(m_machine->Started());
  ASSERT_TRUE(MachineUp());
  m_program.emplace(Program({}, m_scratch / "tavelon.txt"));
  ASSERT_TRUE(m_program->Started());
  // On failure the program's own output is shown.
  ASSERT_TRUE(FindMainWindow()) << ReadFile(m_scratch / "tavelon.txt");
  ASSERT_TRUE(PollUntil([&] { return ProgramLog().find("Device found") != std::string::npos; }, 10000));
}

void ProgramFixture::CloseProgram(Process& program) {
  // Waits for the closer, then for the program, with 10 seconds for each.
  Process closer(Program({"-close"}, m_scratch / "closer.txt"));
  EXPECT_TRUE(closer.WaitEnded(10000));
  int code = -1;
  EXPECT_TRUE(program.WaitEnded(10000, &code));
  EXPECT_EQ(code, 0);
}

// The main window as the X server shows it.
void ProgramFixture::Screenshot(const std::string& name) const {
  Display* display = XOpenDisplay(m_display.c_str());
  ASSERT_NE(display, nullptr);
  XImage* image =
      XGetImage(display, DefaultRootWindow(display), static_cast<int>(m_origin.x), static_cast<int>(m_origin.y),
                static_cast<unsigned>(m_size.cx), static_cast<unsigned>(m_size.cy), AllPlanes, ZPixmap);
  ASSERT_NE(image, nullptr);
  std::string ppm = "program_" + name + ".ppm";
  if (FILE* file = std::fopen(ppm.c_str(), "wb")) {
    // Each pixel's bits 16-23, 8-15 and 0-7 are written as red, green and blue; the files land in
    // the current working folder.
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
  // The .ppm is kept; a .png is added only when convert is found.
  if (!convert.empty()) RunToEnd(Launch{{convert, ppm, "program_" + name + ".png"}, {}, {}, {}});
}

}  // namespace program_e2e
