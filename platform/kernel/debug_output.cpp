/*
 * Text goes either to a sink installed with SetDebugOutputSink or to a descriptor that
 * SinkDescriptor picks once per process. OutputDebugStringA tests the sink's atomic flag first, so
 * the mutex is taken only while a sink is installed. Without a sink it writes the bytes straight
 * to the chosen descriptor.
 */
#include "platform/kernel/debug_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace platform::kernel {
namespace {

constexpr int kUnresolved = -2;
constexpr int kNowhere = -1;

// Holds kUnresolved until the first text arrives. From then on it holds the chosen descriptor, or
// kNowhere, for the rest of the process.
std::atomic<int> g_sink_fd{kUnresolved};

struct Capture {
  std::mutex lock;
  std::function<void(const std::string&)> sink;
  std::atomic<bool> active{false};
};

Capture& TheCapture() {
  static Capture* capture = new Capture;
  return *capture;
}

// Reads the TracerPid field of /proc/self/status; any nonzero pid after the field name means a
// tracer is attached. atoi skips the whitespace that follows the colon.
bool TracerAttached() {
  int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[4096];
  ssize_t n = ::read(fd, buffer, sizeof buffer - 1);
  ::close(fd);
  if (n <= 0) return false;
  buffer[n] = '\0';
  const char* field = std::strstr(buffer, "TracerPid:");
  return field && std::atoi(field + 10) != 0;
}

// Decided once, at the first text: the file, standard error or nowhere.
int SinkDescriptor() {
  int fd = g_sink_fd.load(std::memory_order_acquire);
  if (fd != kUnresolved) return fd;
  const char* path = std::getenv("TAVELON_DEBUG_OUTPUT");
  int chosen = kNowhere;
  if (path && *path) chosen = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  else if (TracerAttached()) chosen = STDERR_FILENO;
  int expected = kUnresolved;
  // If another thread resolved first, this thread closes the file it opened and returns the
  // winner's descriptor. Standard error and kNowhere are never closed.
  if (!g_sink_fd.compare_exchange_strong(expected, chosen) && chosen > STDERR_FILENO) ::close(chosen);
  return g_sink_fd.load(std::memory_order_acquire);
}

}  // namespace

void SetDebugOutputSink(std::function<void(const std::string& text)> sink) {
  Capture& c = TheCapture();
  std::lock_guard<std::mutex> hold(c.lock);
  c.active = static_cast<bool>(sink);
  c.sink = std::move(sink);
}

}  // namespace platform::kernel

void OutputDebugStringA(LPCSTR text) {
  if (!text) return;
  auto& capture = platform::kernel::TheCapture();
  if (capture.active.load()) {
    std::lock_guard<std::mutex> hold(capture.lock);
    // The function itself is tested again under the lock, since the sink may have been removed
    // after the flag was read.
    if (capture.sink) {
      capture.sink(text);
      return;
    }
  }
  int fd = platform::kernel::SinkDescriptor();
  if (fd < 0) return;
  size_t length = std::strlen(text);
  while (length > 0) {
    ssize_t put = ::write(fd, text, length);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;
    text += put;
    length -= static_cast<size_t>(put);
  }
}
