// The directory of the system's own programs.
#pragma once

#include "platform/types/wintypes.h"

// $TAVELON_SYSTEM_DIRECTORY when set, else "/usr/bin". Copies it with its terminator when
// it fits in size characters and returns its length; otherwise returns the size it needs
// (terminator included) and leaves the buffer alone.
UINT GetSystemDirectoryA(LPSTR buffer, UINT size);
