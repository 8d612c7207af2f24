/*
 * Tests the kernel layer's time conversions: SYSTEMTIME to and from FILETIME ticks of 100 ns since
 * 1601, and range checks on fields and ticks. It also covers UTC-to-local conversion under a POSIX
 * TZ rule set by SetTimeZone, and a fixed test system time that moves with the project clock.
 * Localtime64 and Mktime64 are limited to 1970 through the end of 3000. Helpers build dates and
 * join FILETIME halves into one tick count. TimeTest runs each test in UTC and afterwards clears
 * the test time, the clock mode and the zone.
 */
#include "platform/kernel/time.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/clock/clock.h"
#include "platform/kernel/handles.h"
#include "tests/support/kernel/kernel_test_support.h"

namespace {

using platform::kernel::kMaxTime64;

// POSIX TZ rule: one hour east of UTC. Summer time starts on the last Sunday of March at 02:00 and
// ends on the last Sunday of October at 03:00.
constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";
constexpr ULONGLONG kTicksPerSecond = 10'000'000;

// Every test runs in a known zone with the real system time; each restores what it changed.
struct TimeTest : ::testing::Test {
  void SetUp() override { platform::kernel::SetTimeZone("UTC0"); }
  void TearDown() override {
    platform::kernel::ClearTestSystemTime();
    platform::clock::ResetTestMode();
    platform::kernel::SetTimeZone(nullptr);
  }
};

// Fields not given default to midnight. wDayOfWeek stays 0, and the first test shows
// SystemTimeToFileTime ignores it.
SYSTEMTIME Date(WORD year, WORD month, WORD day, WORD hour = 0, WORD minute = 0, WORD second = 0, WORD ms = 0) {
  SYSTEMTIME st{};
  st.wYear = year;
  st.wMonth = month;
  st.wDay = day;
  st.wHour = hour;
  st.wMinute = minute;
  st.wSecond = second;
  st.wMilliseconds = ms;
  return st;
}

// The high word goes in the upper 32 bits and the low word in the lower.
ULONGLONG Ticks(const FILETIME& ft) { return (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime; }

FILETIME FromTicks(ULONGLONG v) { return FILETIME{static_cast<DWORD>(v), static_cast<DWORD>(v >> 32)}; }

// EXPECT_TRUE is used because ASSERT macros need a void function; on failure this returns the
// ticks of the zeroed FILETIME.
ULONGLONG TicksOf(const SYSTEMTIME& st) {
  FILETIME ft{};
  EXPECT_TRUE(SystemTimeToFileTime(&st, &ft));
  return Ticks(ft);
}

TEST_F(TimeTest, SystemTimeAndFileTimeConvertBothWays) {
  struct Case {
    SYSTEMTIME date;
    ULONGLONG ticks;
    WORD weekday;
  } cases[] = {
      {Date(1601, 1, 1), 0, 1},                                          // the epoch, a Monday
      {Date(1970, 1, 1), 116'444'736'000'000'000ull, 4},                 // a Thursday
      {Date(1980, 1, 1), 119'600'064'000'000'000ull, 2},                 // a Tuesday
      {Date(2000, 2, 29, 12, 34, 56, 789), 125'963'012'967'890'000ull, 2},
      {Date(2100, 3, 1), 157'520'160'000'000'000ull, 1},
      {Date(30827, 12, 31, 23, 59, 59, 999), 0x7FFF'35F4'F06C'58F0ull, 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TicksOf(c.date), c.ticks) << c.date.wYear;
    // 9999 ticks is just under a millisecond, so converting back must truncate, not round. The
    // whole struct, wDayOfWeek included, is compared.
    FILETIME ft = FromTicks(c.ticks + 9999);  // below a millisecond: dropped
    SYSTEMTIME back{};
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
    SYSTEMTIME want = c.date;
    want.wDayOfWeek = c.weekday;
    EXPECT_EQ(std::memcmp(&back, &want, sizeof want), 0) << c.date.wYear << "-" << back.wMonth << "-" << back.wDay;
  }
}

TEST_F(TimeTest, SystemTimeToFileTimeRejectsFieldsOutOfRange) {
  // Rejected: years outside 1601 to 30827, months 0 and 13, day 0, Feb 29 in 1900 (a century not
  // divisible by 400) and in 2001, and April 31. Also rejected are hour 24, minute 60, second 60
  // and millisecond 1000.
  const SYSTEMTIME bad[] = {
      Date(1600, 12, 31),        Date(30828, 1, 1),       Date(2000, 0, 1),          Date(2000, 13, 1),
      Date(2000, 1, 0),          Date(1900, 2, 29),       Date(2001, 2, 29),         Date(2000, 4, 31),
      Date(2000, 1, 1, 24),      Date(2000, 1, 1, 0, 60), Date(2000, 1, 1, 0, 0, 60), Date(2000, 1, 1, 0, 0, 0, 1000),
  };
  for (const SYSTEMTIME& st : bad) {
    // ft is pre-filled and the last error cleared, so each failure must set
    // ERROR_INVALID_PARAMETER itself.
    FILETIME ft{1, 1};
    SetLastError(0);
    EXPECT_FALSE(SystemTimeToFileTime(&st, &ft)) << st.wYear << "-" << st.wMonth << "-" << st.wDay << " " << st.wHour;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  SYSTEMTIME leap = Date(2000, 2, 29);
  FILETIME ft{};
  EXPECT_TRUE(SystemTimeToFileTime(&leap, &ft));
}

TEST_F(TimeTest, FileTimesFromTheTopBitOnAreRejected) {
  SYSTEMTIME st{};
  // Ticks with the top bit set would be negative as a signed 64-bit value, and all three
  // conversions refuse them.
  FILETIME ft = FromTicks(0x8000'0000'0000'0000ull);
  FILETIME out{};
  EXPECT_FALSE(FileTimeToSystemTime(&ft, &st));
  EXPECT_FALSE(FileTimeToLocalFileTime(&ft, &out));
  EXPECT_FALSE(LocalFileTimeToFileTime(&ft, &out));
}

TEST_F(TimeTest, LocalConversionsUseTheZoneOffsetOfThatInstant) {
  struct Case {
    const char* zone;
    SYSTEMTIME utc;
    SYSTEMTIME local;
  } cases[] = {
      {"UTC0", Date(2024, 1, 15, 12), Date(2024, 1, 15, 12)},
      {kCentralEurope, Date(2024, 1, 15, 12), Date(2024, 1, 15, 13)},      // winter
      {kCentralEurope, Date(2024, 7, 15, 12), Date(2024, 7, 15, 14)},      // summer
      {kCentralEurope, Date(2024, 12, 31, 23, 30), Date(2025, 1, 1, 0, 30)},
      {"EST5", Date(1960, 3, 1, 2), Date(1960, 2, 29, 21)},                // before 1970
  };
  for (const Case& c : cases) {
    platform::kernel::SetTimeZone(c.zone);
    // In CET, 12:00 UTC is 13:00 in winter and 14:00 in summer, and 23:30 UTC on Dec 31 crosses
    // into the new year. 02:00 UTC on 1960-03-01 is 21:00 on Feb 29 in EST5, a leap day before
    // 1970.
    const ULONGLONG rest = 1234567;  // sub-second part survives both ways
    FILETIME utc = FromTicks(TicksOf(c.utc) + rest);
    FILETIME local{};
    ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local)) << c.zone;
    EXPECT_EQ(Ticks(local), TicksOf(c.local) + rest) << c.zone << " " << c.utc.wMonth;
    FILETIME back{};
    ASSERT_TRUE(LocalFileTimeToFileTime(&local, &back)) << c.zone;
    EXPECT_EQ(Ticks(back), Ticks(utc)) << c.zone << " " << c.utc.wMonth;
  }
}

TEST_F(TimeTest, LocalConversionsFailAtTheEdgesOfTheRange) {
  platform::kernel::SetTimeZone(kCentralEurope);
  FILETIME first = FromTicks(0);
  FILETIME out{};
  // CET is ahead of UTC, so tick 0 moves an hour later locally and stays in range. Local tick 0
  // converted back would fall an hour before 1601.
  EXPECT_TRUE(FileTimeToLocalFileTime(&first, &out));   // ahead of UTC: fits
  EXPECT_FALSE(LocalFileTimeToFileTime(&first, &out));  // would fall before 1601
}

TEST_F(TimeTest, FixedTestTimeMovesOnlyWithTheProjectClock) {
  platform::clock::SetRate(0.0);
  platform::kernel::SetTimeZone(kCentralEurope);
  // 2008-10-06 is a Monday before the last Sunday of October, so CET is in summer time, UTC+2.
  platform::kernel::SetTestSystemTime(TicksOf(Date(2008, 10, 6, 10, 58, 15, 250)));

  SYSTEMTIME st{};
  GetSystemTime(&st);
  EXPECT_EQ(TicksOf(st), TicksOf(Date(2008, 10, 6, 10, 58, 15, 250)));
  EXPECT_EQ(st.wDayOfWeek, 1);
  GetLocalTime(&st);
  EXPECT_EQ(TicksOf(st), TicksOf(Date(2008, 10, 6, 12, 58, 15, 250)));  // summer time, UTC+2

  // 1500 ms on turns 15.250 s into 16.750 s.
  platform::clock::Advance(1500);
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  EXPECT_EQ(Ticks(now), TicksOf(Date(2008, 10, 6, 10, 58, 16, 750)));

  platform::kernel::ClearTestSystemTime();
  GetSystemTime(&st);
  // With the test time cleared the host's real time is used again, so this check relies on the
  // host clock being in 2024 or later.
  EXPECT_GE(st.wYear, 2024);
}

// The local time now follows the zone's changes to the second: the start of summer time
// between two readings of the same minute, and a change of zone.
TEST_F(TimeTest, LocalTimeNowFollowsSummerTimeAndZoneChanges) {
  platform::clock::SetRate(0.0);
  platform::kernel::SetTimeZone(kCentralEurope);
  // 2024-03-31 is the last Sunday of March, and summer time starts at 01:00 UTC. The readings at
  // 00:59:58.5 and 00:59:59.5 UTC give 01:59 local. One more second passes 01:00 UTC and local
  // jumps to 03:00:00.5, so each reading uses the offset in force at that instant.
  platform::kernel::SetTestSystemTime(TicksOf(Date(2024, 3, 31, 0, 59, 58, 500)));
  SYSTEMTIME st{};
  GetLocalTime(&st);
  EXPECT_EQ(TicksOf(st), TicksOf(Date(2024, 3, 31, 1, 59, 58, 500)));
  platform::clock::Advance(1000);
  GetLocalTime(&st);
  EXPECT_EQ(TicksOf(st), TicksOf(Date(2024, 3, 31, 1, 59, 59, 500)));
  platform::clock::Advance(1000);  // 01:00 UTC: clocks go from 02:00 to 03:00
  GetLocalTime(&st);
  EXPECT_EQ(TicksOf(st), TicksOf(Date(2024, 3, 31, 3, 0, 0, 500)));
  EXPECT_EQ(st.wDayOfWeek, 0);

  // The zone change takes effect on the next reading without touching the test time.
  platform::kernel::SetTimeZone("UTC0");
  GetLocalTime(&st);
  EXPECT_EQ(TicksOf(st), TicksOf(Date(2024, 3, 31, 1, 0, 0, 500)));
}

TEST_F(TimeTest, RuntimeTimeFunctionsKeepTheOriginalRange) {
  std::tm fields{};
  // Negative times and anything past kMaxTime64 are refused. kMaxTime64 is 3000-12-31, here in
  // UTC, and 0 gives 1970.
  EXPECT_FALSE(platform::kernel::Localtime64(-1, &fields));
  EXPECT_FALSE(platform::kernel::Localtime64(kMaxTime64 + 1, &fields));
  ASSERT_TRUE(platform::kernel::Localtime64(kMaxTime64, &fields));
  EXPECT_EQ(fields.tm_year + 1900, 3000);
  EXPECT_EQ(fields.tm_mon, 11);
  EXPECT_EQ(fields.tm_mday, 31);
  ASSERT_TRUE(platform::kernel::Localtime64(0, &fields));
  EXPECT_EQ(fields.tm_year, 70);

  struct Case {
    int year, mon, mday, hour, min, sec;
    std::int64_t want;
  } cases[] = {
      {70, 0, 1, 0, 0, 0, 0},
      {69, 11, 31, 23, 59, 59, -1},      // before 1970
      {1100, 11, 31, 23, 59, 59, kMaxTime64},
      {1101, 0, 1, 0, 0, 0, -1},         // after 3000
      {108, 0, 0, 0, 0, 0, 1199059200},  // day 0: the last day of the month before
  };
  for (const Case& c : cases) {
    std::tm t{};
    t.tm_year = c.year;
    t.tm_mon = c.mon;
    t.tm_mday = c.mday;
    t.tm_hour = c.hour;
    t.tm_min = c.min;
    t.tm_sec = c.sec;
    EXPECT_EQ(platform::kernel::Mktime64(&t), c.want) << c.year << "-" << c.mon << "-" << c.mday;
  }
  std::tm t{};
  t.tm_year = 108;
  t.tm_mday = 0;
  // Mktime64 also writes the normalised date back into t.
  platform::kernel::Mktime64(&t);
  EXPECT_EQ(t.tm_year, 107);  // normalised in place
  EXPECT_EQ(t.tm_mon, 11);
  EXPECT_EQ(t.tm_mday, 31);
}

}  // namespace
