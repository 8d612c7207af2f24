/*
 * Holds the arithmetic and formatting behind the trace prefix's clock elements. Counter readings
 * become 100-ns units, and a 100-ns local time or a platform SYSTEMTIME becomes an
 * hour:minute:second element. Microsecond totals become the braced CPU or elapsed times. Nothing
 * is shared between calls, and each formatter truncates to the given size through snprintf.
 */
#include "common/debug/prefix_time.h"

#include <cstdio>

namespace __dbg_util {

// With frequency 3,000,000 and counter 7,500,000 this gives 2 × 10,000,000 + 1,500,000 ×
// 10,000,000 / 3,000,000 = 25,000,000, which is 2.5 s. A non-positive frequency yields 0.
LONGLONG CounterTo100ns(LONGLONG counter, LONGLONG frequency) {
  if (frequency <= 0) return 0;
  constexpr LONGLONG kUnitsPerSecond = 10'000'000;
  // Split so that the product never overflows: the plain product does after 922 seconds of
  // a nanosecond counter, and after about a day of a 10 MHz one.
  return counter / frequency * kUnitsPerSecond + counter % frequency * kUnitsPerSecond / frequency;
}

void FormatTimeOfDay(char* out, std::size_t size, LONGLONG t, bool microseconds) {
  // t = 12,345,678 gives micro 567, milli 234 and second 1, printed as "00:00:01:234.567 " with
  // microseconds. Hours are taken modulo 24.
  int micro = static_cast<int>((t / 10) % 1000);
  int milli = static_cast<int>((t / 10'000) % 1000);
  int second = static_cast<int>((t / 10'000'000) % 60);
  int minute = static_cast<int>((t / 600'000'000) % 60);
  int hour = static_cast<int>((t / 36'000'000'000) % 24);
  if (microseconds) std::snprintf(out, size, "%02d:%02d:%02d:%03d.%03d ", hour, minute, second, milli, micro);
  else std::snprintf(out, size, "%02d:%02d:%02d.%03d ", hour, minute, second, milli);
}

void FormatTimeOfDay(char* out, std::size_t size, const SYSTEMTIME& local, bool microseconds) {
  if (microseconds)
    std::snprintf(out, size, "%02d:%02d:%02d:%03d.%03d ", local.wHour, local.wMinute, local.wSecond, local.wMilliseconds, 0);
  else
    std::snprintf(out, size, "%02d:%02d:%02d.%03d ", local.wHour, local.wMinute, local.wSecond, local.wMilliseconds);
}

TimeParts SplitMicroseconds(ULONGLONG v) {
  // 1,234,567,890 µs splits into 234 s, 567 ms and 890 µs.
  return TimeParts{static_cast<unsigned>((v / 1'000'000) % 1000), static_cast<unsigned>((v / 1000) % 1000),
                   static_cast<unsigned>(v % 1000)};
}

void FormatTimes(char* out, std::size_t size, const TimeParts* first, const TimeParts* second, bool microseconds) {
  // A null first yields an empty string.
  if (!first) {
    if (size) out[0] = '\0';
    return;
  }
  if (second && microseconds)
    std::snprintf(out, size, "{%04u:%03u.%03u,%04u:%03u.%03u} ", first->seconds, first->milliseconds, first->microseconds,
                  second->seconds, second->milliseconds, second->microseconds);
  else if (second)
    std::snprintf(out, size, "{%04u.%03u,%04u.%03u} ", first->seconds, first->milliseconds, second->seconds,
                  second->milliseconds);
  else if (microseconds)
    std::snprintf(out, size, "{%04u:%03u.%03u} ", first->seconds, first->milliseconds, first->microseconds);
  else
    std::snprintf(out, size, "{%04u.%03u} ", first->seconds, first->milliseconds);
}

}  // namespace __dbg_util
