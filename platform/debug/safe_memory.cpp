#include "platform/debug/safe_memory.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace platform::debug {
namespace {

constexpr std::size_t kPage = 4096;
constexpr int kMaxChunks = 16;

// Where process_vm_readv is refused (a sandbox), a pipe tells readable memory apart: write
// copies from the address and fails with EFAULT instead of faulting.
std::size_t PipeProbeRead(std::uintptr_t address, void* buffer, std::size_t size) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return 0;
  std::size_t done = 0;
  while (done < size) {
    std::size_t chunk = kPage - ((address + done) % kPage);
    if (chunk > size - done) chunk = size - done;
    ssize_t n = ::write(fds[1], reinterpret_cast<const void*>(address + done), chunk);
    if (n <= 0) break;
    if (::read(fds[0], static_cast<char*>(buffer) + done, static_cast<std::size_t>(n)) != n) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fds[0]);
  ::close(fds[1]);
  return done;
}

// The own process id, kept: a read costs one system call, not two. A forked child learns
// its own id again.
std::atomic<pid_t> g_pid{0};

pid_t OwnPid() {
  pid_t pid = g_pid.load(std::memory_order_relaxed);
  if (pid != 0) return pid;
  static const bool registered = ::pthread_atfork(nullptr, nullptr, [] { g_pid.store(0); }) == 0;
  (void)registered;
  pid = ::getpid();
  g_pid.store(pid, std::memory_order_relaxed);
  return pid;
}

}  // namespace

std::size_t ReadMemoryPrefix(std::uintptr_t address, void* buffer, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    // One remote piece per page: the kernel transfers whole pieces, so the readable prefix
    // ends at the first page that cannot be read.
    iovec local{static_cast<char*>(buffer) + done, 0};
    iovec remote[kMaxChunks];
    int count = 0;
    std::size_t planned = 0;
    while (count < kMaxChunks && done + planned < size) {
      std::uintptr_t at = address + done + planned;
      std::size_t chunk = kPage - (at % kPage);
      if (chunk > size - done - planned) chunk = size - done - planned;
      remote[count++] = {reinterpret_cast<void*>(at), chunk};
      planned += chunk;
    }
    local.iov_len = planned;
    ssize_t n = ::process_vm_readv(OwnPid(), &local, 1, remote, static_cast<unsigned long>(count), 0);
    if (n < 0 && (errno == ENOSYS || errno == EPERM)) return done + PipeProbeRead(address + done, local.iov_base, planned);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
    if (static_cast<std::size_t>(n) < planned) break;
  }
  return done;
}

bool ReadMemory(std::uintptr_t address, void* buffer, std::size_t size) {
  return ReadMemoryPrefix(address, buffer, size) == size;
}

namespace {

// Whether /proc/self/maps shows [address, address + size) in mappings with the permission
// letter at column 'which' (0 read, 1 write). Reads in a fixed buffer, no allocation.
bool Mapped(std::uintptr_t address, std::size_t size, int which) {
  int fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::uintptr_t need = address;
  std::uintptr_t end = address + size;
  char line[4352];  // a maps line holds at most a path of 4096 bytes
  std::size_t used = 0;
  bool covered = false;
  for (;;) {
    ssize_t n = ::read(fd, line + used, sizeof line - 1 - used);
    if (n <= 0) break;
    used += static_cast<std::size_t>(n);
    char* newline;
    while (!covered && (newline = static_cast<char*>(std::memchr(line, '\n', used)))) {
      *newline = '\0';
      char* rest = nullptr;
      std::uintptr_t from = std::strtoull(line, &rest, 16);
      std::uintptr_t to = (rest && *rest == '-') ? std::strtoull(rest + 1, &rest, 16) : 0;
      bool allowed = rest && rest[0] == ' ' && rest[1 + which] != '-';
      if (allowed && from <= need && need < to) need = to;
      if (need >= end) covered = true;
      std::size_t consumed = static_cast<std::size_t>(newline - line) + 1;
      std::memmove(line, newline + 1, used - consumed);
      used -= consumed;
    }
    if (covered || used == sizeof line - 1) break;
  }
  ::close(fd);
  return covered;
}

}  // namespace

}  // namespace platform::debug

// process_vm_readv on the own process.
BOOL ReadProcessMemory(HANDLE, LPCVOID address, LPVOID buffer, SIZE_T size, SIZE_T* read) {
  std::size_t done = platform::debug::ReadMemoryPrefix(reinterpret_cast<std::uintptr_t>(address), buffer, size);
  if (read) *read = done;
  return done == size ? TRUE : FALSE;
}

// The writable mappings of /proc/self/maps.
BOOL IsBadWritePtr(LPVOID address, UINT_PTR size) {
  if (size == 0) return FALSE;
  return platform::debug::Mapped(reinterpret_cast<std::uintptr_t>(address), size, 1) ? FALSE : TRUE;
}

BOOL IsBadReadPtr(const void* address, UINT_PTR size) {
  if (size == 0) return FALSE;
  return platform::debug::Mapped(reinterpret_cast<std::uintptr_t>(address), size, 0) ? FALSE : TRUE;
}
