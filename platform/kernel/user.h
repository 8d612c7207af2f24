// The name of the user the program runs as.
#pragma once

#include "platform/kernel/handles.h"

// getpwuid_r of the effective user, else $USER. size holds the buffer's size and comes
// back as the characters copied, the NUL included; when the buffer is too small, FALSE
// with ERROR_INSUFFICIENT_BUFFER and size set to the size needed.
BOOL GetUserNameA(LPSTR buffer, LPDWORD size);
