#include "platform/debug/crash_box.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/debug/exception_filter.h"

extern char** environ;

namespace platform::debug {
namespace {

constexpr const char kHelperName[] = "tavelon-crashbox";

void WriteAll(int fd, const char* text) {
  std::size_t size = std::strlen(text);
  while (size > 0) {
    ssize_t n = ::write(fd, text, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text += n;
    size -= static_cast<std::size_t>(n);
  }
}

// The helper beside the program, else the one of the build tree.
bool FindHelper(char* path, std::size_t size) {
  ssize_t n = ::readlink("/proc/self/exe", path, size - sizeof kHelperName - 1);
  if (n > 0) {
    path[n] = '\0';
    if (char* slash = std::strrchr(path, '/')) {
      std::strcpy(slash + 1, kHelperName);
      if (::access(path, X_OK) == 0) return true;
    }
  }
#ifdef TAVELON_CRASHBOX_BUILD_PATH
  if (sizeof TAVELON_CRASHBOX_BUILD_PATH <= size && ::access(TAVELON_CRASHBOX_BUILD_PATH, X_OK) == 0) {
    std::strcpy(path, TAVELON_CRASHBOX_BUILD_PATH);
    return true;
  }
#endif
  return false;
}

// True when the helper showed the box (it exits with 0 after the user closed it).
bool ShowThroughHelper(const char* text, const char* caption) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) return false;
  char helper[4096];
  if (!FindHelper(helper, sizeof helper)) return false;
  char* arguments[] = {helper, const_cast<char*>(caption), const_cast<char*>(text), nullptr};
  pid_t child = 0;
  if (::posix_spawn(&child, helper, nullptr, nullptr, arguments, environ) != 0) return false;
  int status = 0;
  while (::waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

void ShowCrashBox(const char* text, const char* caption) {
  DisarmCrashWatchdog();
  if (!text) text = "";
  if (ShowThroughHelper(text, caption ? caption : "")) return;
  WriteAll(STDERR_FILENO, text);
  WriteAll(STDERR_FILENO, "\n");
}

}  // namespace platform::debug
