// A private Xvfb server for one test program: started on a free display number, stopped
// at the end; optionally with a window manager that frames windows (openbox), as the
// usual desktops have one. Tests skip when Xvfb, xdotool or the window manager is not
// installed.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace e2e {

enum class WindowManager { Unmanaged, Openbox };

// "none" or "openbox", for test names.
const char* NameOf(WindowManager manager);

class XvfbSession {
 public:
  // Starts Xvfb, then the window manager, if any, and waits until it manages the screen;
  // false (with a reason) when either is absent or does not come up.
  bool Start(std::string* reason, WindowManager manager = WindowManager::Unmanaged);
  ~XvfbSession();
  const std::string& Display() const { return m_display; }

 private:
  bool StartWindowManager(WindowManager manager, std::string* reason);

  pid_t m_pid = 0;
  pid_t m_manager_pid = 0;
  std::string m_display;
};

// Runs a program with arguments (DISPLAY set) in the background; its pid, 0 on failure.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& display);
// True once the process ended (with its exit status).
bool Finished(pid_t pid, int* status);

}  // namespace e2e
