#include "xvfb_session.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "support/find_program.h"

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

}  // namespace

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

bool XvfbSession::Start(std::string* reason) {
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
      if (Exists(socket)) return true;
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

XvfbSession::~XvfbSession() {
  if (!m_pid) return;
  kill(m_pid, SIGTERM);
  int status = 0;
  waitpid(m_pid, &status, 0);
}

}  // namespace e2e
