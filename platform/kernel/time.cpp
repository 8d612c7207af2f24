/*
 * Converts between FILETIME (100-ns ticks since 1601), SYSTEMTIME fields and local time, and
 * supplies the current time. That time comes either from CLOCK_REALTIME or from a fixed test time
 * advanced by the project clock. Calendar arithmetic goes through days since 1970 using era-based
 * civil-date formulas. Local conversions go through seconds since 1970 and the C runtime's
 * localtime_r, gmtime_r and mktime under TZ. SetTimeZone bumps a generation counter that makes
 * each thread drop its remembered zone offset.
 */
#include "platform/kernel/time.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>

#include "platform/clock/clock.h"
#include "platform/kernel/fixed_system_time.h"
#include "platform/kernel/handles.h"

namespace platform::kernel {

FixedSystemTime& TheFixedSystemTime() {
  static FixedSystemTime state;
  return state;
}

}  // namespace platform::kernel

using platform::kernel::FixedSystemTime;
using platform::kernel::TheFixedSystemTime;

namespace {

constexpr std::int64_t kTicksPerSecond = 10'000'000;
constexpr std::int64_t kTicksPerDay = kTicksPerSecond * 86400;
// 100-ns units from 1601-01-01 to 1970-01-01, and the days between them.
constexpr std::int64_t kUnixEpochTicks = 116'444'736'000'000'000;
constexpr std::int64_t kUnixEpochDays = 134'774;
// 2^63 - 1, so every accepted tick count also fits a signed 64-bit integer.
constexpr std::uint64_t kMaxFileTime = 0x7FFF'FFFF'FFFF'FFFFull;

ULONGLONG ToU64(const FILETIME& t) { return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

void FromU64(ULONGLONG v, FILETIME* t) {
  t->dwLowDateTime = static_cast<DWORD>(v);
  t->dwHighDateTime = static_cast<DWORD>(v >> 32);
}

BOOL Fail() {
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back (era-based, exact for any
// year that fits the types).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Moves January and February to the end of the previous year so the leap day falls last. For
  // example, 2000-03-01 gives era 5, yoe 0, doy 0, doe 0, and returns 730485 - 719468 = 11017.
  y -= m <= 2;
  // Floors the division for negative years, so each era covers 400 whole years.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
  // Counts from 0000-03-01, mirroring DaysFromCivil. For example, 11017 becomes 730485: era 5, doe
  // 0, mp 0, so day 1, month 3, year 2000.
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
}

bool IsLeap(unsigned y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned DaysInMonth(unsigned y, unsigned m) {
  static const unsigned days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Whole seconds since 1970 of a FILETIME (rounded down) and the 100-ns rest; false for
// no time or one outside the range.
bool ReadSeconds(const FILETIME* time, std::int64_t& seconds, std::int64_t& rest) {
  // Values above kMaxFileTime would turn negative in the signed cast below.
  if (!time || ToU64(*time) > kMaxFileTime) return false;
  const std::int64_t ticks = static_cast<std::int64_t>(ToU64(*time)) - kUnixEpochTicks;
  seconds = ticks / kTicksPerSecond;
  rest = ticks % kTicksPerSecond;
  // Floors instead of truncating toward zero: one tick before 1970 gives seconds -1 and rest
  // 9999999, not 0 and -1.
  if (rest < 0) {
    rest += kTicksPerSecond;
    --seconds;
  }
  return true;
}

bool JoinTicks(std::int64_t seconds, std::int64_t rest, ULONGLONG* v) {
  const std::int64_t min_seconds = -kUnixEpochTicks / kTicksPerSecond;
  // One second below the last whole second, so that adding any rest under one second still stays
  // within kMaxFileTime.
  const std::int64_t max_seconds = (static_cast<std::int64_t>(kMaxFileTime) - kUnixEpochTicks) / kTicksPerSecond - 1;
  if (seconds < min_seconds || seconds > max_seconds) return false;
  *v = static_cast<ULONGLONG>(seconds * kTicksPerSecond + kUnixEpochTicks + rest);
  return true;
}

// Changes with every SetTimeZone, so that remembered offsets of the old zone are dropped.
std::atomic<unsigned> g_zone_generation{0};

// The zone's offset from UTC at `seconds` since 1970, remembered for the rest of that UTC
// minute: every log entry asks for the local time, and zone offsets and their changes fall
// on whole minutes. False when the C runtime cannot convert the time.
bool LocalOffsetAt(std::int64_t seconds, long* offset) {
  struct Remembered {
    // No generation ever matches ~0u this early, so the first call always asks localtime_r.
    unsigned generation = ~0u;
    std::int64_t minute = 0;
    long offset = 0;
  };
  thread_local Remembered remembered;
  const unsigned generation = g_zone_generation.load(std::memory_order_acquire);
  // Floors for times before 1970: -1 s falls in minute -1, not minute 0.
  const std::int64_t minute = seconds >= 0 ? seconds / 60 : (seconds - 59) / 60;
  if (remembered.generation != generation || remembered.minute != minute) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm fields{};
    if (!localtime_r(&t, &fields)) return false;
    remembered = {generation, minute, fields.tm_gmtoff};
  }
  *offset = remembered.offset;
  return true;
}

ULONGLONG RealNow() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<ULONGLONG>(static_cast<std::int64_t>(ts.tv_sec) * kTicksPerSecond + kUnixEpochTicks + ts.tv_nsec / 100);
}

}  // namespace

// CLOCK_REALTIME, or the test time moved on by the project clock.
void GetSystemTimeAsFileTime(FILETIME* time) {
  if (!time) return;
  FixedSystemTime& t = TheFixedSystemTime();
  // Checked once without the lock and again under it, in case the fixed time is switched off in
  // between.
  if (t.fixed.load(std::memory_order_acquire)) {
    std::lock_guard<std::mutex> hold(t.lock);
    if (t.fixed) {
      // The project clock's milliseconds since the time was fixed, at 10,000 ticks per
      // millisecond.
      FromU64(t.utc + (platform::clock::NowMs() - t.at_ms) * 10'000, time);
      return;
    }
  }
  FromU64(RealNow(), time);
}

void GetSystemTime(SYSTEMTIME* time) {
  if (!time) return;
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  FileTimeToSystemTime(&now, time);
}

void GetLocalTime(SYSTEMTIME* time) {
  if (!time) return;
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  FILETIME local = now;
  std::int64_t seconds;
  std::int64_t rest;
  long offset;
  ULONGLONG ticks;
  // If any step fails, for example when the shift would leave the FILETIME range, the UTC time is
  // shown unconverted.
  if (ReadSeconds(&now, seconds, rest) && LocalOffsetAt(seconds, &offset) && JoinTicks(seconds + offset, rest, &ticks))
    FromU64(ticks, &local);
  FileTimeToSystemTime(&local, time);
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* system, FILETIME* file) {
  if (!system || !file) return Fail();
  const SYSTEMTIME& s = *system;
  // Every date up to 30827-12-31 stays below kMaxFileTime.
  if (s.wYear < 1601 || s.wYear > 30827 || s.wMonth < 1 || s.wMonth > 12) return Fail();
  // Checking the day against the month rejects dates such as 1900-02-29, since 1900 is not a leap
  // year.
  if (s.wDay < 1 || s.wDay > DaysInMonth(s.wYear, s.wMonth)) return Fail();
  if (s.wHour > 23 || s.wMinute > 59 || s.wSecond > 59 || s.wMilliseconds > 999) return Fail();
  // Adding kUnixEpochDays moves the count from 1970 back to 1601.
  const std::int64_t days = DaysFromCivil(s.wYear, s.wMonth, s.wDay) + kUnixEpochDays;
  const std::int64_t seconds = (s.wHour * 60 + s.wMinute) * 60 + s.wSecond;
  FromU64(static_cast<ULONGLONG>(days * kTicksPerDay + seconds * kTicksPerSecond + s.wMilliseconds * 10'000), file);
  return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* file, SYSTEMTIME* system) {
  if (!file || !system) return Fail();
  const ULONGLONG v = ToU64(*file);
  if (v > kMaxFileTime) return Fail();
  // The value is non-negative here, so plain division gives day and time of day.
  const std::int64_t days = static_cast<std::int64_t>(v) / kTicksPerDay;
  const std::int64_t rest = static_cast<std::int64_t>(v) % kTicksPerDay;
  std::int64_t year;
  unsigned month;
  unsigned day;
  CivilFromDays(days - kUnixEpochDays, year, month, day);
  system->wYear = static_cast<WORD>(year);
  system->wMonth = static_cast<WORD>(month);
  system->wDay = static_cast<WORD>(day);
  system->wDayOfWeek = static_cast<WORD>((days + 1) % 7);  // 1601-01-01 was a Monday
  system->wHour = static_cast<WORD>(rest / (3600 * kTicksPerSecond));
  system->wMinute = static_cast<WORD>(rest / (60 * kTicksPerSecond) % 60);
  system->wSecond = static_cast<WORD>(rest / kTicksPerSecond % 60);
  system->wMilliseconds = static_cast<WORD>(rest / 10'000 % 1000);
  return TRUE;
}

// localtime_r's offset at that instant.
BOOL FileTimeToLocalFileTime(const FILETIME* utc, FILETIME* local) {
  std::int64_t seconds;
  std::int64_t rest;
  if (!local || !ReadSeconds(utc, seconds, rest)) return Fail();
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm fields{};
  ULONGLONG result;
  // Unlike GetLocalTime, this asks localtime_r afresh on every call, without remembering offsets.
  if (!localtime_r(&t, &fields) || !JoinTicks(seconds + fields.tm_gmtoff, rest, &result)) return Fail();
  FromU64(result, local);
  return TRUE;
}

// The local fields through mktime, which picks the zone's offset for them.
BOOL LocalFileTimeToFileTime(const FILETIME* local, FILETIME* utc) {
  std::int64_t seconds;
  std::int64_t rest;
  if (!utc || !ReadSeconds(local, seconds, rest)) return Fail();
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm fields{};
  // The local ticks are read as if they were UTC to get back their calendar fields, which mktime
  // then reads in the local zone.
  if (!gmtime_r(&t, &fields)) return Fail();
  // Lets mktime decide whether summer time applies to these fields.
  fields.tm_isdst = -1;
  fields.tm_wday = -1;  // mktime returns -1 for a valid instant too; this tells them apart
  const std::time_t result_seconds = mktime(&fields);
  ULONGLONG result;
  if (fields.tm_wday == -1 || !JoinTicks(result_seconds, rest, &result)) return Fail();
  FromU64(result, utc);
  return TRUE;
}

namespace platform::kernel {

bool Localtime64(std::int64_t t, std::tm* out) {
  // Negative times and times past kMaxTime64 are refused before localtime_r is called.
  if (!out || t < 0 || t > kMaxTime64) return false;
  const std::time_t value = static_cast<std::time_t>(t);
  return localtime_r(&value, out) != nullptr;
}

std::int64_t Mktime64(std::tm* fields) {
  if (!fields) return -1;
  // Serves as the same failure sentinel as in LocalFileTimeToFileTime, since mktime sets tm_wday
  // only on success.
  fields->tm_wday = -1;
  const std::time_t t = mktime(fields);
  if (fields->tm_wday == -1 || t < 0 || t > kMaxTime64) return -1;
  return static_cast<std::int64_t>(t);
}

void SetTimeZone(const char* tz) {
  // The zone the process started with, taken before the first change.
  static const std::optional<std::string> original = [] {
    const char* value = std::getenv("TZ");
    return value ? std::optional<std::string>(value) : std::nullopt;
  }();
  if (tz) {
    setenv("TZ", tz, 1);
  } else if (original) {
    setenv("TZ", original->c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  // tzset makes the C runtime reread TZ before any further conversion.
  tzset();
  // The release pairs with the acquire load in LocalOffsetAt, so each thread drops its remembered
  // offset on its next call.
  g_zone_generation.fetch_add(1, std::memory_order_release);
}

}  // namespace platform::kernel
