#include "platform/kernel/regular_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/kernel/diagnostics.h"

namespace platform::kernel {

std::FILE* OpenRegularStream(const char* path) {
  // Non-blocking, so a FIFO under the name cannot hold the open up; cleared again for a
  // regular file, where it means nothing anyway.
  int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    int error = errno;
    ::close(fd);
    errno = error;
    return nullptr;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    platform::Diagnose('W', __LINE__, __FILE__, "%s is not a regular file\n", path);
    errno = EINVAL;
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* stream = ::fdopen(fd, "rb");
  if (!stream) {
    int error = errno;
    ::close(fd);
    errno = error;
  }
  return stream;
}

}  // namespace platform::kernel
