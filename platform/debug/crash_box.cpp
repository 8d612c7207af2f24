/*
 * Shows the crash message box through a helper process, or on standard error when that fails.
 * ShowCrashBox first disarms the crash watchdog. ShowThroughHelper then needs a non-empty DISPLAY,
 * reads the program's own path from /proc/self/exe and asks FindCrashBoxHelper for a runnable
 * helper. It spawns that helper with the caption and text as its two arguments and waits for it.
 * Only an exit status of 0 counts as shown; anything else sends the text and a newline to standard
 * error.
 */
#include "platform/debug/crash_box.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/debug/exception_filter.h"
#include "platform/kernel/spawn.h"

namespace platform::debug {
namespace {

constexpr const char kHelperName[] = "tavelon-crashbox";
// Where an installed program keeps it: bin/../libexec/tavelon/.
constexpr const char kInstalledHelper[] = "../libexec/tavelon/tavelon-crashbox";

// Keeps writing after short writes and retries after EINTR; any other error, or a write of zero
// bytes, drops the rest of the text.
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

// path = the program's folder (with its slash) followed by `tail`, if it fits and the file
// there can be run.
bool Runnable(const char* program, std::size_t folder_length, const char* tail, char* path, std::size_t size) {
  std::size_t tail_length = std::strlen(tail);
  // The +1 is for the terminator: with size 10, a 3-byte folder and a 6-byte tail need exactly 10.
  if (folder_length + tail_length + 1 > size) return false;
  std::memcpy(path, program, folder_length);
  std::memcpy(path + folder_length, tail, tail_length + 1);
  return ::access(path, X_OK) == 0;
}

}  // namespace

bool FindCrashBoxHelper(const char* program, char* path, std::size_t size) {
  if (size == 0) return false;
  path[0] = '\0';
  // Only an absolute path gets past this check, so strrchr always finds a slash and the folder
  // keeps its trailing slash: "/opt/app/bin/run" gives a folder length of 13.
  if (!program || program[0] != '/') return false;
  const char* slash = std::strrchr(program, '/');
  std::size_t folder_length = static_cast<std::size_t>(slash - program) + 1;
  if (Runnable(program, folder_length, kHelperName, path, size)) return true;
  if (Runnable(program, folder_length, kInstalledHelper, path, size)) return true;
  path[0] = '\0';
  return false;
}

namespace {

// True when the helper showed the box (it exits with 0 after the user closed it).
bool ShowThroughHelper(const char* text, const char* caption) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) return false;
  char program[4096];
  ssize_t n = ::readlink("/proc/self/exe", program, sizeof program - 1);
  if (n <= 0) return false;
  program[n] = '\0';
  char helper[4096];
  if (!FindCrashBoxHelper(program, helper, sizeof helper)) return false;
  char* arguments[] = {helper, const_cast<char*>(caption), const_cast<char*>(text), nullptr};
  pid_t child = 0;
  if (platform::kernel::SpawnProgram(helper, arguments, platform::kernel::SpawnStdio::Inherited, &child) != 0) return false;
  int status = 0;
  // Retries the wait when a signal interrupts it; any other failure counts as the box not shown.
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
