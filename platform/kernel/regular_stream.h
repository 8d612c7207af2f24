// A stdio stream for reading a file as data: a regular file only, as OpenRegularFileA.
#pragma once

#include <cstdio>

namespace platform::kernel {

// fopen(path, "rb") with close-on-exec for a regular file. Anything else under the path
// (a FIFO, a directory, a device) is refused at once: null, errno EINVAL and the warning
// entry "%s is not a regular file\n". The open never waits on a FIFO, and the type judged
// is the opened descriptor's. Null with errno set when the open fails.
std::FILE* OpenRegularStream(const char* path);

}  // namespace platform::kernel
