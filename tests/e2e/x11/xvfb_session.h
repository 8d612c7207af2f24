// A private Xvfb server for one test program: started on a free display number, stopped
// at the end. Tests skip when Xvfb or xdotool is not installed.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace e2e {

class XvfbSession {
 public:
  // Starts Xvfb; false (with a reason) when it is absent or does not come up.
  bool Start(std::string* reason);
  ~XvfbSession();
  const std::string& Display() const { return m_display; }

 private:
  pid_t m_pid = 0;
  std::string m_display;
};

// Runs a program with arguments (DISPLAY set) in the background; its pid, 0 on failure.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& display);
// True once the process ended (with its exit status).
bool Finished(pid_t pid, int* status);

}  // namespace e2e
