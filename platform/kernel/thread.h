// Thread and process identity, and the name a thread gives itself for diagnostics.
#pragma once

#include <string>

#include "platform/types/wintypes.h"

// The kernel's thread id (gettid): unique among live threads of the system.
DWORD GetCurrentThreadId();
// getpid.
DWORD GetCurrentProcessId();

namespace platform::kernel {

// Names the calling thread. The whole name is kept for GetThreadName; the kernel's copy
// (seen by debuggers and ps) holds its first 15 bytes.
void SetThreadName(const char* name);
// The name a live thread of this process gave itself, or an empty text.
std::string GetThreadName(DWORD thread_id);

}  // namespace platform::kernel
