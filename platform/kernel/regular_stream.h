// A stdio stream for reading a file as data: a regular file only, as OpenRegularFileA.
#pragma once

#include <cstdio>

namespace platform::kernel {

// A stream reading the file OpenRegularFileA opens: a regular file only, anything else
// refused at once with its warning entry and never waited on. Null, with the last error
// set, when the file cannot be opened.
std::FILE* OpenRegularStream(const char* path);

}  // namespace platform::kernel
