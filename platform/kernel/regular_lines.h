// The lines of a text file read as data, within bounds: a regular file only, read whole
// (ReadRegularFile), and never more than a set number of bytes of it or of one line.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace platform::kernel {

struct LineBounds {
  std::size_t line;  // bytes of one line, without its '\n'
  std::size_t file;  // bytes of the whole file
};

// Hands each line of the file to each (without its '\n'; a '\r' before it stays) until
// each returns false; a last line without a '\n' counts. Anything but a regular file is
// refused at once with the warning of OpenRegularFileA, so a FIFO is never waited on and
// a device never read. A file larger than bounds.file (also one that grows past it while
// it is read) is not read at all, and a line longer than bounds.line is skipped; each is
// a warning entry naming the file. False when the file was not read.
bool ForEachLine(const char* path, LineBounds bounds, const std::function<bool(std::string_view line)>& each);

}  // namespace platform::kernel
