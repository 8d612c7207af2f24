#include "platform/kernel/regular_stream.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/kernel/file_object.h"
#include "platform/kernel/files.h"
#include "platform/kernel/handles.h"

namespace platform::kernel {

std::FILE* OpenRegularStream(const char* path) {
  ScopedHandle file(OpenRegularFileA(path, FILE_SHARE_READ | FILE_SHARE_WRITE));
  if (!file.IsOpen()) return nullptr;
  // The stream keeps a descriptor of its own; the handle goes when this returns.
  auto object = LookupAs<FileObject>(file.Get());
  const int fd = object ? ::fcntl(object->Descriptor(), F_DUPFD_CLOEXEC, 0) : -1;
  if (fd < 0) return nullptr;
  std::FILE* stream = ::fdopen(fd, "rb");
  if (!stream) ::close(fd);
  return stream;
}

}  // namespace platform::kernel
