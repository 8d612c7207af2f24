#include "xvfb_session.h"

#include <X11/Xlib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "support/find_program.h"
#include "window_tree.h"

extern char** environ;

namespace e2e {
namespace {

bool Exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

void Stop(pid_t pid) {
  if (!pid) return;
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
}

// True once a window manager holds the screen's manager selection.
bool Managed(const std::string& display_name) {
  ::Display* display = XOpenDisplay(display_name.c_str());
  if (!display) return false;
  Atom selection = XInternAtom(display, ("WM_S" + std::to_string(DefaultScreen(display))).c_str(), False);
  bool managed = XGetSelectionOwner(display, selection) != None;
  XCloseDisplay(display);
  return managed;
}

// True once the window manager puts a window mapped now in a frame: holding the manager
// selection, it may still be starting and drop what was asked of it meanwhile.
bool Frames(const std::string& display_name) {
  ::Display* display = XOpenDisplay(display_name.c_str());
  if (!display) return false;
  Window root = DefaultRootWindow(display);
  Window probe = XCreateSimpleWindow(display, root, 0, 0, 10, 10, 0, 0, 0);
  XMapWindow(display, probe);
  XSync(display, False);
  bool framed = false;
  for (int i = 0; i < 50 && !framed; ++i) {
    Window parent = ParentOf(display, probe);
    framed = parent && parent != root;
    if (!framed) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  XDestroyWindow(display, probe);
  XCloseDisplay(display);
  return framed;
}

}  // namespace

const char* NameOf(WindowManager manager) { return manager == WindowManager::Openbox ? "openbox" : "none"; }

pid_t Spawn(const std::vector<std::string>& argv, const std::string& display) {
  std::vector<std::string> args = argv;
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    if (std::strncmp(*e, "DISPLAY=", 8) != 0) env.emplace_back(*e);
  }
  env.push_back("DISPLAY=" + display);
  std::vector<char*> arg_ptrs = Pointers(args);
  std::vector<char*> env_ptrs = Pointers(env);
  pid_t pid = 0;
  if (posix_spawn(&pid, args[0].c_str(), nullptr, nullptr, arg_ptrs.data(), env_ptrs.data()) != 0) return 0;
  return pid;
}

bool Finished(pid_t pid, int* status) { return waitpid(pid, status, WNOHANG) == pid; }

bool XvfbSession::Start(std::string* reason, WindowManager manager) {
  std::string xvfb = test_support::FindProgram("Xvfb");
  if (xvfb.empty()) {
    *reason = "Xvfb is not installed";
    return false;
  }
  for (int number = 90; number < 200; ++number) {
    std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
    std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
    if (Exists(socket) || Exists(lock)) continue;
    m_display = ":" + std::to_string(number);
    m_pid = Spawn({xvfb, m_display, "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, m_display);
    if (!m_pid) break;
    for (int i = 0; i < 100; ++i) {
      int status = 0;
      if (Finished(m_pid, &status)) {
        m_pid = 0;  // lost the race for this number to someone else
        break;
      }
      if (Exists(socket)) return StartWindowManager(manager, reason);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (m_pid) {
      *reason = "Xvfb did not come up";
      return false;
    }
  }
  *reason = "no free display number for Xvfb";
  return false;
}

bool XvfbSession::StartWindowManager(WindowManager manager, std::string* reason) {
  if (manager == WindowManager::Unmanaged) return true;
  std::string openbox = test_support::FindProgram("openbox");
  if (openbox.empty()) {
    *reason = "openbox is not installed";
    return false;
  }
  // A connection held while openbox starts: the server's socket is there before it takes
  // connections, and a server whose last client leaves resets, refusing new ones meanwhile.
  std::unique_ptr<::Display, int (*)(::Display*)> holding(XOpenDisplay(m_display.c_str()), XCloseDisplay);
  for (int i = 0; i < 100 && !holding; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    holding.reset(XOpenDisplay(m_display.c_str()));
  }
  // No session manager to talk to, and only the defaults of its configuration.
  m_manager_pid = Spawn({openbox, "--sm-disable"}, m_display);
  for (int i = 0; m_manager_pid && i < 200; ++i) {
    int status = 0;
    if (Finished(m_manager_pid, &status)) {
      m_manager_pid = 0;
      break;
    }
    if (Managed(m_display) && Frames(m_display)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  *reason = "openbox did not come up";
  return false;
}

XvfbSession::~XvfbSession() {
  Stop(m_manager_pid);
  Stop(m_pid);
}

}  // namespace e2e
