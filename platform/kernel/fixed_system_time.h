// A system time fixed at a moment of the project clock, from which it then moves on with
// that clock: GetSystemTimeAsFileTime gives it while set. The program never sets one; the
// test support does. Not part of the kernel layer's interface.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "platform/types/wintypes.h"

namespace platform::kernel {

struct FixedSystemTime {
  std::mutex lock;
  // Set and cleared under the lock; read first without it, since every log entry asks
  // for the time and the program never fixes one.
  std::atomic<bool> fixed{false};
  ULONGLONG utc = 0;        // 100-ns units since 1601, at at_ms
  std::uint64_t at_ms = 0;  // the project clock's time when it was fixed
};

FixedSystemTime& TheFixedSystemTime();

}  // namespace platform::kernel
