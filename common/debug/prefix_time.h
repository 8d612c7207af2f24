// The clock arithmetic of the trace prefix: performance-counter values to 100-ns units,
// the time of day, and CPU or elapsed times split into seconds, milliseconds and microseconds.
#pragma once

#include <cstddef>

#include "platform/types/wintypes.h"

namespace __dbg_util {

// counter × 10,000,000 / frequency, exact and without overflow for any counter.
LONGLONG CounterTo100ns(LONGLONG counter, LONGLONG frequency);

// The time-of-day element from local time t (100-ns units since 1601):
// "%02d:%02d:%02d:%03d.%03d " with microseconds, else "%02d:%02d:%02d.%03d ".
void FormatTimeOfDay(char* out, std::size_t size, LONGLONG t, bool microseconds);
// The same from the platform's local time, which has no microseconds (printed as 000).
void FormatTimeOfDay(char* out, std::size_t size, const SYSTEMTIME& local, bool microseconds);

// A CPU or elapsed time of v microseconds: seconds wrap at 1000.
struct TimeParts {
  unsigned seconds;
  unsigned milliseconds;
  unsigned microseconds;
};
TimeParts SplitMicroseconds(ULONGLONG v);

// The CPU-time element for one or two times (the thread's first):
// "{%04u:%03u.%03u} " with microseconds, else "{%04u.%03u} ".
void FormatTimes(char* out, std::size_t size, const TimeParts* first, const TimeParts* second, bool microseconds);

}  // namespace __dbg_util
