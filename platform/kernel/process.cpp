/*
 * Starts programs and tracks them through handles. CreateProcessA splits the command line into
 * words, spawns the program through SpawnProgram and returns two handles on one shared
 * ProcessObject. For each child, a detached thread blocks in waitpid and, once the child is
 * reaped, stores its exit code and wakes every waiter. Wait and GetExitCodeProcess read that same
 * state under the object's mutex.
 */
#include "platform/kernel/process.h"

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
#include "platform/kernel/spawn.h"

namespace platform::kernel {
namespace {

// A started program: signalled once it has ended and been reaped.
class ProcessObject : public KernelObject {
 public:
  DWORD Wait(DWORD timeout_ms) override {
    std::unique_lock<std::mutex> hold(m_lock);
    // Blocks until MarkEnded has run or the timeout passes; an object that has already ended
    // returns WAIT_OBJECT_0 at once.
    return clock::WaitFor(m_changed, hold, timeout_ms, [this] { return m_ended; }) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
  }
  void MarkEnded(DWORD exit_code) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_exit_code = exit_code;
    // The code and the flag change together under the lock, so ExitCode never sees the flag set
    // without its code.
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
    // A signal arriving while this is blocked makes waitpid fail with EINTR, and the call is
    // simply repeated.
    while ((reaped = ::waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
    DWORD code = 0xFFFFFFFFu;  // the status could not be had
    if (reaped == child && WIFEXITED(status)) code = static_cast<DWORD>(WEXITSTATUS(status));
    else if (reaped == child && WIFSIGNALED(status)) code = 128u + static_cast<DWORD>(WTERMSIG(status));
    process->MarkEnded(code);
  }).detach();
}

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
  // In the program name a backslash is never an escape, so a quoted Windows path keeps every
  // backslash and loses only its quotes.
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
          // Three backslashes and then a quote give one backslash and a literal quote; four
          // backslashes give two backslashes, and the quote then toggles quoting.
          if (slashes % 2) {
            word += '"';
            ++p;
          }
        } else {
          word.append(slashes, '\\');
        }
      } else if (*p == '"') {
        // Inside quotes a doubled quote is one literal quote, so "say ""hi""" gives the word say
        // "hi".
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
  std::vector<std::string> words = SplitCommandLine(command_line);
  // A null or blank command line gives no words, so the path alone becomes argv[0].
  if (words.empty()) words.push_back(path);
  pid_t child = 0;
  SpawnStdio stdio = (creation_flags & DETACHED_PROCESS) ? SpawnStdio::Detached : SpawnStdio::Inherited;
  int error = SpawnProgram(path, words, stdio, &child);
  if (error != 0) {
    SetLastError(ErrorFromErrno(error));
    return FALSE;
  }
  auto process = std::make_shared<ProcessObject>();
  // The reaper's copy of the shared pointer keeps the object alive until the child is reaped, even
  // after both handles are closed.
  ReapWhenEnded(child, process);
  information->hProcess = Register(process);
  // Both handles name the same object, so a wait on either one ends when the program does.
  information->hThread = Register(process);
  information->dwProcessId = static_cast<DWORD>(child);
  information->dwThreadId = static_cast<DWORD>(child);  // a process's main thread has its id
  return TRUE;
}

BOOL GetExitCodeProcess(HANDLE process, LPDWORD exit_code) {
  using namespace platform::kernel;
  auto object = LookupAs<ProcessObject>(process);
  if (!object || !exit_code) {
    // A bad handle is reported first, even when exit_code is also null.
    SetLastError(object ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *exit_code = object->ExitCode();
  return TRUE;
}
