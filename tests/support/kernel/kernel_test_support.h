// For tests only: the uid every pipe peer must have; nullopt restores the default, this
// process's effective uid. Tests run as root, so they simulate a foreign peer this way.
// Linked only by tests, never by the program.
#pragma once

#include <optional>

#include "platform/types/wintypes.h"

namespace platform::kernel {

void SetPipePeerUidForTesting(std::optional<DWORD> uid);

}  // namespace platform::kernel
