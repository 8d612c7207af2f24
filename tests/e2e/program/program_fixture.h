// What the whole-program tests share: a private X server (with no window manager, or under
// openbox, which frames windows as the usual desktops do), a scratch folder for the
// machine, settings, sockets and the program's working folder, the program and the
// simulated machine as processes, xdotool, and where the program's controls appear.
#pragma once

#include <gtest/gtest.h>

// After the test framework, whose names the X headers' macros would clash with.
#include <X11/Xlib.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/x11/window_tree.h"
#include "e2e/x11/xvfb_session.h"
#include "layout.h"
#include "processes.h"
#include "support/scratch_dir.h"

namespace e2e {
// How test names and failure messages show a window manager.
inline void PrintTo(WindowManager manager, std::ostream* out) { *out << NameOf(manager); }
}  // namespace e2e

namespace program_e2e {

std::vector<std::string> Lines(const std::string& text);
std::vector<std::string> StartingWith(const std::vector<std::string>& lines, const std::string& prefix);

// The window among the root's children that holds w: w itself, or the frame a window
// manager put around it.
Window TopLevelAncestor(Display* display, Window w);
// True when window a stands above window b on the screen (frames counted).
bool StandsAbove(Display* display, Window a, Window b);
// The window that has the keyboard focus.
Window FocusedWindow(Display* display);

class ProgramFixture : public ::testing::Test {
 protected:
  // The window manager of this test's X server.
  virtual e2e::WindowManager Manager() const { return e2e::WindowManager::Unmanaged; }

  void SetUp() override;

  const std::string& DisplayName() const { return m_display; }
  Launch Program(std::vector<std::string> args, const std::string& output) const;
  // The command-line simulated machine under the scratch folder, its output in termsim.txt.
  Launch Machine(std::vector<std::string> args = {}) const;
  // Waits until the simulated machine serves.
  bool MachineUp() const;
  std::string Xdotool(std::vector<std::string> args) const;
  std::vector<std::string> MachineLines() const;
  std::string ProgramLog() const;

  // The main window's id, top-left corner and size once it is shown.
  bool FindMainWindow();
  // The id of a shown window of that name ("^Warning$"), 0 when none is shown within ms.
  Window FindShownWindow(const std::string& name, int ms = 10000) const;
  // The top-left corner of a window in root coordinates.
  POINT Origin(Window window) const;
  // Clicks the centre of a control of the main window or of a page.
  void Click(UINT dialog, int id);
  // Lets the program draw what the last input changed.
  static void Settle(int ms = 400);
  void Screenshot(const std::string& name) const;
  // Starts the simulated machine, then the program with no arguments (its output in
  // tavelon.txt), and waits until the program has found the machine. Both run until the
  // test ends, unless it ends them.
  void StartWithMachine();
  // Ends the program with a second start given "-close", as its close box would once its
  // boxes are answered; the program ends with code 0.
  void CloseProgram(Process& program);

  test_support::ScratchDir m_scratch;
  std::vector<std::string> m_env;
  Layout m_layout;
  std::optional<Process> m_machine;
  std::optional<Process> m_program;
  std::string m_window;
  POINT m_origin{};
  SIZE m_size{};

 private:
  std::string m_display;
};

// A whole-program test run once with no window manager and once under openbox.
class ProgramUnderWindowManager : public ProgramFixture, public ::testing::WithParamInterface<e2e::WindowManager> {
 protected:
  e2e::WindowManager Manager() const override { return GetParam(); }
};

// Names the runs of a test suite by window manager ("none", "openbox").
std::string ManagerName(const ::testing::TestParamInfo<e2e::WindowManager>& info);

#define PROGRAM_TEST_UNDER_EACH_WINDOW_MANAGER(suite)                                                              \
  INSTANTIATE_TEST_SUITE_P(, suite, ::testing::Values(e2e::WindowManager::Unmanaged, e2e::WindowManager::Openbox), \
                           ::program_e2e::ManagerName)

}  // namespace program_e2e
