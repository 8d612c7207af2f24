// For tests only: what the kernel layer takes from the system, put in the tests' hands.
// Linked only by tests, never by the program.
#pragma once

#include <optional>

#include "platform/types/wintypes.h"

namespace platform::kernel {

// The uid every pipe peer must have; nullopt restores the default, this process's
// effective uid. Tests run as root, so they simulate a foreign peer this way.
void SetPipePeerUidForTesting(std::optional<DWORD> uid);

// SetTestSystemTime fixes the system time to utc (100-ns units since 1601) at this moment
// of the project clock; ClearTestSystemTime returns to the real time.
void SetTestSystemTime(ULONGLONG utc);
void ClearTestSystemTime();

// Pauses that let a test start a transfer against a close in progress; null for none.
// before_submit runs on a thread that starts a transfer on a device or pipe, once the
// handle was looked up; closing runs on the thread that closes such a handle, once the
// object refuses new transfers and has ended the pending ones.
void SetTransferPausesForTesting(void (*before_submit)(), void (*closing)());

}  // namespace platform::kernel
