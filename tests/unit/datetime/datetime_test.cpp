/*
 * Tests conversions between date records, system times, file times, 64-bit times, text and
 * terminal time. Terminal time is an unsigned 32-bit count of local seconds in which 0 is
 * 1980-01-01 and 4294967295 is 2116-02-07 06:28:15. Each test starts in UTC. TearDown clears the
 * test system time, the clock's test mode and the time zone, so a test's zone or frozen clock does
 * not carry over.
 */
#include "common/datetime/datetime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>

#include "platform/clock/clock.h"
#include "platform/kernel/time.h"
#include "tests/support/kernel/kernel_test_support.h"

namespace {

using namespace std::chrono;

// A POSIX TZ rule: one hour ahead of UTC, with summer time from the last Sunday of March to 03:00
// on the last Sunday of October. Summer time is UTC+2.
constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";

struct DateTimeTest : ::testing::Test {
  // In UTC, local and universal times agree until a test sets another zone.
  void SetUp() override { platform::kernel::SetTimeZone("UTC0"); }
  void TearDown() override {
    platform::kernel::ClearTestSystemTime();
    platform::clock::ResetTestMode();
    platform::kernel::SetTimeZone(nullptr);
  }
};

// Builds a record from plain ints. Each field is cast to its narrow type, so out-of-range values
// wrap, and weekday stays 0.
DateTimeRec Rec(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  DateTimeRec rec{};
  rec.year = static_cast<WORD>(year);
  rec.month = static_cast<BYTE>(month);
  rec.day = static_cast<BYTE>(day);
  rec.hour = static_cast<BYTE>(hour);
  rec.minute = static_cast<BYTE>(minute);
  rec.second = static_cast<BYTE>(second);
  return rec;
}

SYSTEMTIME Sys(const DateTimeRec& rec) {
  SYSTEMTIME st{};
  DateTimeRecToSystemTime(&st, &rec);
  return st;
}

DWORD Term(const DateTimeRec& rec) { return DateTimeRecToTermTime(&rec); }

// The buffer is kDateTimeTextSize bytes, and the returned text is copied into a std::string before
// the buffer goes out of scope.
std::string Text(const DateTimeRec& rec) {
  char out[kDateTimeTextSize];
  return FormatDateTimeRec(&rec, out);
}

// Worked values: 1980 is a leap year, so 1980-03-01 is (31 + 29) * 86400 = 5184000, and 1981-01-01
// is 366 * 86400 = 31622400. Weekday 2 for 1980-01-01, a Tuesday, puts Sunday at 0.
TEST_F(DateTimeTest, TerminalTimeOfKnownDates) {
  struct Case {
    DateTimeRec rec;
    DWORD term_time;
    int weekday;
  } cases[] = {
      {Rec(1980, 1, 1), 0, 2},
      {Rec(1980, 2, 29, 23, 59, 59), 5183999, 5},
      {Rec(1980, 3, 1), 5184000, 6},
      {Rec(1981, 1, 1), 31622400, 4},
      {Rec(2000, 2, 29), 636249600, 2},
      {Rec(2000, 3, 1), 636336000, 3},
      {Rec(2008, 10, 6, 12, 58, 15), 907765095, 1},
      {Rec(2080, 3, 1), 3160857600, 4},
      {Rec(2116, 2, 7, 6, 28, 15), 4294967295, 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DateTimeRecToTermTime(&c.rec), c.term_time) << Text(c.rec);
    DateTimeRec back{};
    TermTimeToDateTimeRec(c.term_time, &back);
    EXPECT_EQ(Text(back), Text(c.rec)) << c.term_time;
    EXPECT_EQ(back.weekday, c.weekday) << Text(c.rec);
  }
}

// The machine's arithmetic over its whole range, day by day against the real calendar:
// exact and reversible except for the documented stretch from 2080-03-01 to 2100-02-28.
TEST_F(DateTimeTest, EveryDayOfTheRangeFollowsTheCalendarButTheShortStretch) {
  // Inside the stretch the expected count is one day less than the true number of days since
  // 1980-01-01.
  const sys_days short_from = year{2080} / March / 1;
  const sys_days short_until = year{2100} / March / 1;
  const sys_days first = year{1980} / January / 1;
  const sys_days last = year{2116} / February / 7;
  for (sys_days day = first; day <= last; day += days{1}) {
    const year_month_day ymd{day};
    DateTimeRec rec = Rec(int(ymd.year()), unsigned(ymd.month()), unsigned(ymd.day()));
    const DWORD expected_days = static_cast<DWORD>((day - first).count()) -
                                ((day >= short_from && day < short_until) ? 1 : 0);
    ASSERT_EQ(DateTimeRecToTermTime(&rec), expected_days * 86400) << Text(rec);

    DateTimeRec back{};
    TermTimeToDateTimeRec(expected_days * 86400, &back);
    ASSERT_EQ(DateTimeRecToTermTime(&back), expected_days * 86400) << Text(rec);
    // 2080-02-29 lies before the stretch and keeps its true count. 2080-03-01 is one short and so
    // has the same count, which reads back as 2080-03-01.
    if (day == sys_days{year{2080} / February / 29}) {
      EXPECT_EQ(Text(back), "2080.03.01 00.00:00");  // shares its count with the next day
    } else {
      ASSERT_EQ(Text(back), Text(rec));
    }
  }
  // At 2100-03-01 the counts are true again, so one count is left over after 2100-02-28, and it
  // reads as the non-existent 2100-02-29.
  DateTimeRec gap{};
  TermTimeToDateTimeRec(Term(Rec(2100, 2, 28)) + 86400, &gap);
  EXPECT_EQ(Text(gap), "2100.02.29 00.00:00");
}

// Unsigned 32-bit arithmetic, as the machine computes: no range checks, no undefined overflow.
TEST_F(DateTimeTest, OutOfRangeValuesAreComputedNotRejected) {
  struct Case {
    DateTimeRec rec;
    DWORD want;
  } cases[] = {
      {Rec(1979, 12, 31), 2237009024u},  // before the epoch: the year wraps modulo 65536
      {Rec(1985, 0, 1), 154984320u},     // month 0 takes the March-based branch and wraps
      {Rec(1980, 0, 0), 2592000u},       // month 0 of 1980 counts like February
      {Rec(2008, 13, 40, 25, 61, 61), 918698521u},
  };
  // Each value is checked against an exact number, so any change to the wrapping arithmetic shows
  // up here.
  for (const Case& c : cases) EXPECT_EQ(Term(c.rec), c.want) << Text(c.rec);
}

// DateTimeRecToSystemTime sets milliseconds to 0 but keeps the caller's wDayOfWeek.
// SystemTimeToDateTimeRec keeps the record's weekday.
TEST_F(DateTimeTest, SystemTimeConversionsKeepWhatTheyDoNotSet) {
  SYSTEMTIME st{};
  st.wDayOfWeek = 6;
  st.wMilliseconds = 999;
  DateTimeRec rec = Rec(2008, 10, 6, 12, 58, 15);
  DateTimeRecToSystemTime(&st, &rec);
  EXPECT_EQ(st.wYear, 2008);
  EXPECT_EQ(st.wSecond, 15);
  EXPECT_EQ(st.wMilliseconds, 0);
  EXPECT_EQ(st.wDayOfWeek, 6);

  rec.weekday = 42;
  st.wMinute = 7;
  SystemTimeToDateTimeRec(&st, &rec);
  EXPECT_EQ(Text(rec), "2008.10.06 12.07:15");
  EXPECT_EQ(rec.weekday, 42);

  // Moving the minute from 58 to 7 takes off 51 minutes, 51 * 60 seconds.
  EXPECT_EQ(SystemTimeToTermTime(&st), 907765095u - 51 * 60);
  TermTimeToSystemTime(0, &st);
  EXPECT_EQ(st.wYear, 1980);
  EXPECT_EQ(st.wMonth, 1);
  EXPECT_EQ(st.wDay, 1);
}

// October is still summer time, UTC+2, so 10:58:15 UTC is 12:58:15 local, the terminal time
// 907765095.
TEST_F(DateTimeTest, FileTimesAreUtcAndTerminalTimeIsLocal) {
  platform::kernel::SetTimeZone(kCentralEurope);
  const SYSTEMTIME utc = Sys(Rec(2008, 10, 6, 10, 58, 15));
  FILETIME file{};
  ASSERT_TRUE(SystemTimeToFileTime(&utc, &file));
  EXPECT_EQ(FileTimeToTermTime(&file), 907765095u);  // 12:58:15 summer time

  FILETIME back{};
  ASSERT_TRUE(TermTimeToFileTime(907765095u, &back));
  EXPECT_EQ(back.dwLowDateTime, file.dwLowDateTime);
  EXPECT_EQ(back.dwHighDateTime, file.dwHighDateTime);

  // The 2100-02-29 count has no real date, so it cannot become a file time.
  DWORD leap_2100 = Term(Rec(2100, 2, 28)) + 86400;  // reads as 2100-02-29
  EXPECT_FALSE(TermTimeToFileTime(leap_2100, &back));
  // A file time with the top bit of its high word set gives terminal time 0.
  const FILETIME beyond{0, 0x80000000u};
  EXPECT_EQ(FileTimeToTermTime(&beyond), 0u);
}

TEST_F(DateTimeTest, Time64UsesLocalTimeAndTheRuntimeRange) {
  // Worked case: 1223290695 - 315532800 = 907757895 UTC seconds, and the summer-time 7200 seconds
  // make 907765095.
  EXPECT_EQ(Time64ToTermTime(315532800), 0u);  // 1980-01-01 00:00 UTC
  platform::kernel::SetTimeZone(kCentralEurope);
  EXPECT_EQ(Time64ToTermTime(1223290695), 907765095u);  // 2008-10-06 10:58:15 UTC

  DateTimeRec rec = Rec(1999, 9, 9);
  // Negative times and times above kMaxTime64 are refused, and the record is left as it was.
  EXPECT_FALSE(Time64ToDateTimeRec(-1, &rec));
  EXPECT_FALSE(Time64ToDateTimeRec(platform::kernel::kMaxTime64 + 1, &rec));
  EXPECT_EQ(Text(rec), "1999.09.09 00.00:00");  // unchanged
  EXPECT_EQ(Time64ToTermTime(-1), 0u);

  char out[kDateTimeTextSize];
  EXPECT_STREQ(FormatTime64(1223290695, out), "2008.10.06 12.58:15");
  // A refused time formats as all zeros in the same layout.
  EXPECT_STREQ(FormatTime64(-1, out), "0000.00.00 00.00:00");
}

TEST_F(DateTimeTest, TextFormsShareOneLayout) {
  char out[kDateTimeTextSize];
  EXPECT_STREQ(FormatTermTime(0, out), "1980.01.01 00.00:00");
  EXPECT_STREQ(FormatTermTime(4294967295u, out), "2116.02.07 06.28:15");
  const SYSTEMTIME st = Sys(Rec(2024, 2, 29, 23, 5, 9));
  EXPECT_STREQ(FormatSystemTime(&st, out), "2024.02.29 23.05:09");

  // The widest record prints as 25 characters, so kDateTimeTextSize must hold those plus the
  // terminator.
  DateTimeRec widest = Rec(65535, 255, 255, 255, 255, 255);
  EXPECT_STREQ(FormatDateTimeRec(&widest, out), "65535.255.255 255.255:255");
}

// Any non-digits separate the six numbers, and text after the sixth is ignored. Without
// separators, the fields are read at widths 4, 2, 2, 2, 2 and 2.
TEST_F(DateTimeTest, ParsingReadsSixNumbersBetweenAnySeparators) {
  const DWORD known = 907765095u;  // 2008-10-06 12:58:15
  struct Case {
    const char* text;
    bool ok;
    DWORD want;
  } cases[] = {
      {"2008.10.06 12.58:15", true, known},
      {"2008/10/06 12:58:15", true, known},
      {"2008\\10\\06 12:58:15", true, known},
      {"  2008 10 6 12 58 15 trailing", true, known},
      {"20081006125815", true, known},  // the widths split it
      {"2008.10.06 12.58", false, 0},
      {"", false, 0},
      {"today", false, 0},
      {nullptr, false, 0},
  };
  for (const Case& c : cases) {
    DWORD got = 0;
    EXPECT_EQ(ParseTermTime(c.text, &got), c.ok) << (c.text ? c.text : "(null)");
    if (c.ok) {
      EXPECT_EQ(got, c.want) << c.text;
    }
  }

  DWORD got = 0;
  ASSERT_TRUE(ParseTermTime("2008.13.40 25.61:61", &got));  // no range checks
  EXPECT_EQ(got, Term(Rec(2008, 13, 40, 25, 61, 61)));

  // Only the first 79 characters count.
  const std::string padded = std::string(70, ' ') + "2008.10.06 12.58:15";
  // 70 blanks leave 9 of the first 79 characters, "2008.10.0", which is fewer than six numbers.
  EXPECT_FALSE(ParseTermTime(padded.c_str(), &got));

  DateTimeRec rec{};
  ASSERT_TRUE(ParseDateTimeRec("2008.10.06 12.58:15", &rec));
  EXPECT_EQ(Text(rec), "2008.10.06 12.58:15");
  // Parsing into a record also fills the weekday: 2008-10-06 is a Monday, 1.
  EXPECT_EQ(rec.weekday, 1);
}

TEST_F(DateTimeTest, LocalRecordOfNowHasItsWeekday) {
  // With the clock's rate set to 0 and a fixed system time of 22:30 UTC on 2008-10-05, UTC+2 makes
  // the local time 00:30 on Monday 2008-10-06.
  platform::clock::SetRate(0.0);
  platform::kernel::SetTimeZone(kCentralEurope);
  FILETIME utc{};
  const SYSTEMTIME st = Sys(Rec(2008, 10, 5, 22, 30));
  ASSERT_TRUE(SystemTimeToFileTime(&st, &utc));
  platform::kernel::SetTestSystemTime((static_cast<ULONGLONG>(utc.dwHighDateTime) << 32) | utc.dwLowDateTime);
  DateTimeRec rec{};
  EXPECT_EQ(GetLocalDateTimeRec(&rec), 1);
  EXPECT_EQ(Text(rec), "2008.10.06 00.30:00");  // past midnight locally
  EXPECT_EQ(rec.weekday, 1);
}

}  // namespace
