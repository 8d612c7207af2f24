/*
 * Starts child processes with posix_spawn and follows them by pid until they end. A Process spawns
 * from a Launch, its environment merged into this process's, stdout and stderr sent to one file
 * and optionally a working folder set; Ended reaps without blocking, WaitEnded polls Ended, and
 * Stop, also run by the destructor, goes from SIGTERM to SIGKILL. RunToEnd builds on these to
 * capture a program's output through a temporary file, and PollUntil is the shared real-time wait.
 */
#include "processes.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

extern char** environ;

namespace program_e2e {
namespace {

// The pointers point into strings, which must outlive the result and not change; the trailing
// nullptr ends the list as argv and envp require.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// Keeps each inherited entry whose name no extra entry sets, then appends extra: inherited
// "DISPLAY=:0" with extra "DISPLAY=:5" leaves only ":5". The '=' in the comparison keeps
// "DISPLAY2=x" from replacing DISPLAY.
std::vector<std::string> Environment(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    std::string name = entry.substr(0, entry.find('='));
    bool replaced = false;
    for (const std::string& x : extra) replaced = replaced || x.compare(0, name.size() + 1, name + "=") == 0;
    if (!replaced) env.push_back(entry);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

}  // namespace

Process::Process(const Launch& launch) {
  // Copied because Pointers needs modifiable strings and launch is const.
  std::vector<std::string> args = launch.argv;
  std::vector<std::string> env = Environment(launch.env);
  std::vector<char*> arg_ptrs = Pointers(args);
  std::vector<char*> env_ptrs = Pointers(env);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  std::string output = launch.output.empty() ? "/dev/null" : launch.output;
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Added after the open, so stderr goes to the same file as stdout.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  if (!launch.cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, launch.cwd.c_str());
  // A failed spawn leaves m_pid 0: Started is false and Ended answers true with exit code 0.
  if (posix_spawn(&m_pid, args[0].c_str(), &actions, nullptr, arg_ptrs.data(), env_ptrs.data()) != 0) m_pid = 0;
  posix_spawn_file_actions_destroy(&actions);
}

Process::~Process() { Stop(); }

bool Process::Ended(int* exit_code) {
  if (!m_ended && m_pid > 0) {
    int status = 0;
    // Reaped once; m_ended caches the result since the pid cannot be waited for again.
    if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
      m_ended = true;
      m_exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
  }
  // Until the process has ended this reports m_exit's initial 0.
  if (exit_code) *exit_code = m_exit;
  return m_ended || m_pid <= 0;
}

bool Process::WaitEnded(int timeout_ms, int* exit_code) {
  return PollUntil([&] { return Ended(exit_code); }, timeout_ms);
}

void Process::Stop() {
  // Never-started or already-ended processes get no signal; Ended reaps before the check.
  if (m_pid <= 0 || Ended()) return;
  kill(m_pid, SIGTERM);
  // Three seconds for SIGTERM, then three more after SIGKILL.
  if (!WaitEnded(3000)) {
    kill(m_pid, SIGKILL);
    WaitEnded(3000);
  }
}

std::string RunToEnd(const Launch& launch, int timeout_ms, int* exit_code) {
  if (exit_code) *exit_code = -1;
  Launch capture = launch;
  // mkstemp fills in the X's and creates the file; only the name is kept, and the child reopens it
  // with O_TRUNC.
  char path[] = "/tmp/tavelon-e2e-out-XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) return {};
  close(fd);
  capture.output = path;
  {
    Process process(capture);
    int code = -1;
    if (!process.WaitEnded(timeout_ms, &code)) code = -1;
    if (exit_code) *exit_code = process.Started() ? code : -1;
  }
  std::string text = ReadFile(path);
  unlink(path);
  return text;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool PollUntil(const std::function<bool()>& pred, int timeout_ms) {
  // Real time on purpose: the processes under test run on their own clocks.
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (pred()) return true;
    // pred is checked once more at the deadline, so a condition met during the last sleep still
    // counts.
    if (std::chrono::steady_clock::now() >= until) return pred();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace program_e2e
