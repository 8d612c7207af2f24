/*
 * Keeps one descriptor in an atomic. Open and OpenStandardError close any earlier descriptor
 * first, and Close swaps in -1, so each descriptor is closed only once.
 */
#include "platform/debug/trace_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::debug {

bool TraceFile::Open(const char* path, DWORD mode) {
  Close();
  char native[4096];
  // Paths of 4096 characters or more are refused, so the copy and its terminator fit in native.
  if (!path || std::strlen(path) >= sizeof native) return false;
  std::strcpy(native, path);
  for (char* p = native; *p; ++p)
    if (*p == '\\') *p = '/';
  // Never through a symbolic link: emptying a report file must not empty some other file.
  int flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | ((mode & kWriteThrough) ? O_DSYNC : 0);
  int fd = ::open(native, flags, 0644);
  if (fd < 0) return false;
  // If truncation fails, the new descriptor is closed and m_fd stays -1 from the earlier Close.
  if ((mode & kEmpty) && ::ftruncate(fd, 0) != 0) {
    ::close(fd);
    return false;
  }
  m_fd.store(fd);
  return true;
}

bool TraceFile::OpenStandardError() {
  Close();
  int fd = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return false;
  m_fd.store(fd);
  return true;
}

void TraceFile::Close() {
  int fd = m_fd.exchange(-1);
  if (fd >= 0) ::close(fd);
}

bool TraceFile::Append(const void* data, std::size_t size) {
  int fd = m_fd.load();
  if (fd < 0) return false;
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    // Loops over partial writes and retries on EINTR. A zero-byte write counts as failure, so the
    // loop cannot spin.
    ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace platform::debug
