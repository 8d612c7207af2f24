#include "mfcctrls/printwnd/print_job.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "platform/clock/clock.h"

extern char** environ;

namespace printwnd {
namespace {

// lp hands the file to the spooler and returns; one that hangs (a stuck service) is
// stopped rather than freezing the window that asked.
constexpr DWORD kJobTimeoutMs = 60000;
constexpr DWORD kPollMs = 20;

std::string& ProgramOverride() {
  static std::string program;
  return program;
}

// The `lp` of the system, looked for in fixed places rather than through PATH.
std::string FindPrintProgram() {
  if (!ProgramOverride().empty()) return ::access(ProgramOverride().c_str(), X_OK) == 0 ? ProgramOverride() : std::string();
  constexpr std::array<const char*, 3> kPlaces = {"/usr/bin/lp", "/usr/local/bin/lp", "/bin/lp"};
  for (const char* place : kPlaces) {
    if (::access(place, X_OK) == 0) return place;
  }
  return {};
}

std::vector<std::string> Arguments(const PrintJob& job) {
  std::vector<std::string> args = {"lp", "-s", "-t", job.title};
  for (const std::string& option : job.options) {
    args.push_back("-o");
    args.push_back(option);
  }
  args.push_back("--");
  args.push_back(job.file);
  return args;
}

// Waits for the child on the project clock; false (the child killed) when it took too long.
bool WaitForExit(pid_t child, int* status) {
  DWORD deadline = GetTickCount() + kJobTimeoutMs;
  for (;;) {
    pid_t done = ::waitpid(child, status, WNOHANG);
    if (done == child) return true;
    if (done < 0 && errno != EINTR) return false;
    if (TickReached(GetTickCount(), deadline)) {
      ::kill(child, SIGKILL);
      while (::waitpid(child, status, 0) < 0 && errno == EINTR) {
      }
      return false;
    }
    Sleep(kPollMs);
  }
}

}  // namespace

void SetPrintProgramForTest(std::string path) { ProgramOverride() = std::move(path); }

bool SubmitPrintJob(const PrintJob& job, std::string* error) {
  std::string ignored;
  if (!error) error = &ignored;
  std::string program = FindPrintProgram();
  if (program.empty()) {
    *error = "no printing service (lp not found)";
    return false;
  }
  std::vector<std::string> args = Arguments(job);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t child = 0;
  int failed = ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) {
    *error = "the printing service could not be started (" + std::string(std::strerror(failed)) + ")";
    return false;
  }
  int status = 0;
  if (!WaitForExit(child, &status)) {
    *error = "the printing service did not answer";
    return false;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    *error = WIFEXITED(status) ? "lp failed with exit code " + std::to_string(WEXITSTATUS(status)) : "lp was stopped";
    return false;
  }
  return true;
}

}  // namespace printwnd
