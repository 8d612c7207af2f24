// A data file read whole: a regular file only, as OpenRegularFileA, and never more than a
// set number of bytes of it. The file is read to its end in one pass, never to a length
// measured beforehand, so a file that grows or shrinks meanwhile is read as it then is and
// can never make a size wrap.
#pragma once

#include <cstdint>
#include <vector>

namespace platform::kernel {

enum class RegularFileRead {
  Read,
  NotRead,     // no such file, or it cannot be read
  NotRegular,  // not a regular file (the warning entry of OpenRegularFileA says so)
  TooLarge,    // longer than the limit, or no memory for it
};

// The whole file into bytes (left as they were unless it is read). A FIFO, a directory or
// a device under the name is refused at once, never waited on or read.
RegularFileRead ReadRegularFile(const char* path, std::uint64_t limit, std::vector<std::uint8_t>* bytes);

}  // namespace platform::kernel
