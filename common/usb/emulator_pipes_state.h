// The emulator pipes' process-wide state, shared with the test support that closes them
// again between tests; not part of the link's interface.
#pragma once

#include "platform/kernel/overlapped_types.h"
#include "platform/types/wintypes.h"

namespace emulator_pipes {

constexpr int kPipeCount = 10;

struct EmulatorPipe {
  HANDLE pipe = INVALID_HANDLE_VALUE;
  BOOL connected = FALSE;
  OVERLAPPED connect{};
};

// Set by StartEmulatorPipes: only then does OpenEmulatorDevice look at the pipes.
extern bool g_emulatorOn;
extern EmulatorPipe g_pipes[kPipeCount];

// A handle that is open (neither invalid nor null, and known to the kernel layer).
bool Valid(HANDLE handle);

}  // namespace emulator_pipes
