// Translation of errno values into the last-error codes of the Windows-style API, done
// right at the failing system call.
#pragma once

#include "platform/types/wintypes.h"

namespace platform::kernel {

DWORD ErrorFromErrno(int error_number);
// SetLastError(ErrorFromErrno(errno)).
void SetLastErrorFromErrno();

}  // namespace platform::kernel
