// The separate processes of the end-to-end test: the program, the command-line simulated
// machine and xdotool, each started with its own environment, working folder and output
// file, and stopped by its id.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace program_e2e {

struct Launch {
  std::vector<std::string> argv;
  std::vector<std::string> env;  // "NAME=value" added to (or replacing in) this process's
  std::string cwd;               // empty: this process's
  std::string output;            // file for stdout and stderr; empty: /dev/null
};

class Process {
 public:
  Process() = default;
  explicit Process(const Launch& launch);
  ~Process();  // stops the process (SIGTERM, then SIGKILL) when it still runs
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  bool Started() const { return m_pid > 0; }
  pid_t Pid() const { return m_pid; }
  // True once it ended; its exit code then (-1 when killed by a signal).
  bool Ended(int* exit_code = nullptr);
  // Waits (real time) for it to end; false when it still runs after timeout_ms.
  bool WaitEnded(int timeout_ms, int* exit_code = nullptr);
  void Stop();

 private:
  pid_t m_pid = 0;
  bool m_ended = false;
  int m_exit = 0;
};

// Runs a program to its end (at most timeout_ms) and returns what it printed; its exit code
// goes to exit_code (-1 when it was killed or did not end in time).
std::string RunToEnd(const Launch& launch, int timeout_ms = 10000, int* exit_code = nullptr);

std::string ReadFile(const std::string& path);

// Polls (real time, every 20 ms) until pred holds; false after timeout_ms.
bool PollUntil(const std::function<bool()>& pred, int timeout_ms);

}  // namespace program_e2e
