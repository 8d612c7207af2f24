#include "platform/kernel/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock/clock.h"
#include "platform/kernel/error_codes.h"
#include "platform/kernel/files.h"
#include "platform/kernel/handles.h"

extern char** environ;

namespace platform::kernel {
namespace {

// A started program: signalled once it has ended and been reaped.
class ProcessObject : public KernelObject {
 public:
  DWORD Wait(DWORD timeout_ms) override {
    std::unique_lock<std::mutex> hold(m_lock);
    return clock::WaitFor(m_changed, hold, timeout_ms, [this] { return m_ended; }) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
  }
  void MarkEnded(DWORD exit_code) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_exit_code = exit_code;
    m_ended = true;
    m_changed.notify_all();
  }
  DWORD ExitCode() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_ended ? m_exit_code : STILL_ACTIVE;
  }

 private:
  std::mutex m_lock;
  std::condition_variable_any m_changed;
  bool m_ended = false;
  DWORD m_exit_code = STILL_ACTIVE;
};

// Waits for this one child only, so other children of the process are left to their owners.
void ReapWhenEnded(pid_t child, std::shared_ptr<ProcessObject> process) {
  std::thread([child, process] {
    int status = 0;
    pid_t reaped = -1;
    while ((reaped = ::waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
    DWORD code = 0xFFFFFFFFu;  // the status could not be had
    if (reaped == child && WIFEXITED(status)) code = static_cast<DWORD>(WEXITSTATUS(status));
    else if (reaped == child && WIFSIGNALED(status)) code = 128u + static_cast<DWORD>(WTERMSIG(status));
    process->MarkEnded(code);
  }).detach();
}

// The spawn settings: standard descriptors, nothing else open, default signal handling.
class SpawnSetup {
 public:
  explicit SpawnSetup(bool detached) {
    ::posix_spawn_file_actions_init(&m_actions);
    ::posix_spawnattr_init(&m_attributes);
    if (detached) {
      m_ok &= ::posix_spawn_file_actions_addopen(&m_actions, 0, "/dev/null", O_RDONLY, 0) == 0;
      m_ok &= ::posix_spawn_file_actions_addopen(&m_actions, 1, "/dev/null", O_WRONLY, 0) == 0;
      m_ok &= ::posix_spawn_file_actions_addopen(&m_actions, 2, "/dev/null", O_WRONLY, 0) == 0;
    }
    m_ok &= ::posix_spawn_file_actions_addclosefrom_np(&m_actions, 3) == 0;
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    m_ok &= ::posix_spawnattr_setsigmask(&m_attributes, &none) == 0;
    m_ok &= ::posix_spawnattr_setsigdefault(&m_attributes, &all) == 0;
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (detached) flags |= POSIX_SPAWN_SETSID;
    m_ok &= ::posix_spawnattr_setflags(&m_attributes, flags) == 0;
  }
  ~SpawnSetup() {
    ::posix_spawnattr_destroy(&m_attributes);
    ::posix_spawn_file_actions_destroy(&m_actions);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  bool Ok() const { return m_ok; }
  const posix_spawn_file_actions_t* Actions() const { return &m_actions; }
  const posix_spawnattr_t* Attributes() const { return &m_attributes; }

 private:
  posix_spawn_file_actions_t m_actions;
  posix_spawnattr_t m_attributes;
  bool m_ok = true;
};

}  // namespace

std::vector<std::string> SplitCommandLine(const char* command_line) {
  std::vector<std::string> words;
  if (!command_line) return words;
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  const char* p = command_line;
  while (blank(*p)) ++p;
  if (!*p) return words;
  // The program name: quotes group, backslashes are plain characters.
  std::string name;
  bool quoted = false;
  for (; *p && (quoted || !blank(*p)); ++p) {
    if (*p == '"') quoted = !quoted;
    else name += *p;
  }
  words.push_back(std::move(name));
  for (;;) {
    while (blank(*p)) ++p;
    if (!*p) break;
    std::string word;
    quoted = false;
    while (*p && (quoted || !blank(*p))) {
      if (*p == '\\') {
        std::size_t slashes = 0;
        while (*p == '\\') ++slashes, ++p;
        if (*p == '"') {
          word.append(slashes / 2, '\\');
          if (slashes % 2) {
            word += '"';
            ++p;
          }
        } else {
          word.append(slashes, '\\');
        }
      } else if (*p == '"') {
        if (quoted && p[1] == '"') {
          word += '"';
          p += 2;
        } else {
          quoted = !quoted;
          ++p;
        }
      } else {
        word += *p++;
      }
    }
    words.push_back(std::move(word));
  }
  return words;
}

}  // namespace platform::kernel

void GetStartupInfoA(LPSTARTUPINFOA info) {
  if (!info) return;
  *info = STARTUPINFOA{};
  info->cb = sizeof(STARTUPINFOA);
}

BOOL CreateProcessA(LPCSTR application_name, LPSTR command_line, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL,
                    DWORD creation_flags, LPVOID environment, LPCSTR current_directory, LPSTARTUPINFOA,
                    LPPROCESS_INFORMATION information) {
  using namespace platform::kernel;
  if (!application_name || !*application_name || !information) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (environment || current_directory) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  std::string path = NativePath(application_name);
  SpawnSetup setup((creation_flags & DETACHED_PROCESS) != 0);
  if (!setup.Ok()) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  std::vector<std::string> words = SplitCommandLine(command_line);
  if (words.empty()) words.push_back(path);
  std::vector<char*> arguments;
  for (std::string& word : words) arguments.push_back(word.data());
  arguments.push_back(nullptr);
  pid_t child = 0;
  // posix_spawn (not posix_spawnp): no search of PATH and no fall-back to a shell.
  int error = ::posix_spawn(&child, path.c_str(), setup.Actions(), setup.Attributes(), arguments.data(), environ);
  if (error != 0) {
    SetLastError(ErrorFromErrno(error));
    return FALSE;
  }
  auto process = std::make_shared<ProcessObject>();
  ReapWhenEnded(child, process);
  information->hProcess = Register(process);
  information->hThread = Register(process);
  information->dwProcessId = static_cast<DWORD>(child);
  information->dwThreadId = static_cast<DWORD>(child);  // a process's main thread has its id
  return TRUE;
}

BOOL GetExitCodeProcess(HANDLE process, LPDWORD exit_code) {
  using namespace platform::kernel;
  auto object = LookupAs<ProcessObject>(process);
  if (!object || !exit_code) {
    SetLastError(object ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *exit_code = object->ExitCode();
  return TRUE;
}
