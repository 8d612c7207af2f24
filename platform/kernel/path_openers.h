// CreateFileA's side of RegisterPathOpener: the opener registered for the longest prefix
// of a path, or an empty function when the path belongs to the file system.
#pragma once

#include "platform/kernel/stream.h"

namespace platform::kernel {

PathOpener FindPathOpener(const std::string& path);

}  // namespace platform::kernel
