// Calendar time: the current local and UTC time, the SYSTEMTIME / FILETIME conversions and
// the C runtime's 64-bit localtime and mktime with their original range.
// Local time is the process's time zone (TZ); tests fix both the zone and the time, which
// then moves on with the project clock (platform/clock), so a frozen clock freezes it too.
#pragma once

#include <cstdint>
#include <ctime>

#include "platform/types/wintypes.h"

// Local time now: the system time in the process's time zone.
void GetLocalTime(SYSTEMTIME* time);
// UTC now.
void GetSystemTime(SYSTEMTIME* time);
// UTC now in 100-ns units since 1601-01-01 (CLOCK_REALTIME, or the test time).
void GetSystemTimeAsFileTime(FILETIME* time);

// Calendar fields to 100-ns units. Fails (ERROR_INVALID_PARAMETER) unless the year is
// 1601..30827 and month, day, hour, minute, second and milliseconds name a real instant;
// the day of the week is ignored.
BOOL SystemTimeToFileTime(const SYSTEMTIME* system, FILETIME* file);
// 100-ns units to calendar fields with the day of the week. Fails (ERROR_INVALID_PARAMETER)
// for values of 2^63 and above.
BOOL FileTimeToSystemTime(const FILETIME* file, SYSTEMTIME* system);
// UTC to local and back. On Linux these use the zone's offset in force at that instant
// (localtime_r / mktime), so a summer date stays a summer date whatever the date today;
// the original platform applied today's offset. Fail (ERROR_INVALID_PARAMETER) when the
// result leaves the FILETIME range. A local time that does not exist (in the hour skipped
// at the start of summer time) is taken as mktime normalises it.
BOOL FileTimeToLocalFileTime(const FILETIME* utc, FILETIME* local);
BOOL LocalFileTimeToFileTime(const FILETIME* local, FILETIME* utc);

namespace platform::kernel {

// The last second the C runtime's 64-bit time functions accept: 3000-12-31 23:59:59 UTC.
constexpr std::int64_t kMaxTime64 = 32535215999;

// The C runtime's 64-bit localtime: fails for t < 0 and t > kMaxTime64.
bool Localtime64(std::int64_t t, std::tm* out);
// The C runtime's 64-bit mktime: normalises fields in place and returns the time, or -1
// when it cannot be represented or lies outside 0..kMaxTime64.
std::int64_t Mktime64(std::tm* fields);

// Sets the time zone as a TZ string ("UTC0", "CET-1CEST,M3.5.0,M10.5.0/3"); null restores
// the zone the process started with. Not safe while other threads convert times.
void SetTimeZone(const char* tz);

}  // namespace platform::kernel
