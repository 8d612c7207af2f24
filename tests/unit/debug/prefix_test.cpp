// The trace prefix and the clock arithmetic behind it.
#include <gtest/gtest.h>

#include <regex>

#include "common/debug/prefix_time.h"
#include "debug.h"
#include "fake_symbols.h"
#include "platform/kernel/thread.h"
#include "platform/kernel/time.h"

namespace {

using namespace __dbg_util;

std::string Prefix(DWORD opts, const char* text = "msg", DWORD fnFlags = 0) {
  char out[MAX_TRACE_MSG_LEN];
  g_dbgUtil("f.cpp", 12, 3).BuildPrefix(0, out, sizeof out, text, fnFlags, opts);
  return out;
}

// Formats the current process and thread ids with fmt; for example "%05u" turns 123 into "00123".
std::string Ids(const char* fmt) {
  char text[64];
  std::snprintf(text, sizeof text, fmt, GetCurrentProcessId(), GetCurrentThreadId());
  return text;
}

TEST(PrefixTest, ElementsInOrderAndAlwaysEndingInColonBlank) {
  struct Case {
    DWORD opts;
    std::string pattern;
  };
  // With microseconds, the milliseconds follow a ':' and the microseconds a '.'. Without them, the
  // milliseconds follow a '.'.
  const std::string time_micro = R"(\d\d:\d\d:\d\d:\d{3}\.\d{3} )";
  const Case cases[] = {
      {0, "msg"},
      {TraceFileLine, R"(f\.cpp\(12\) : msg)"},
      {TraceTime, R"(\d\d:\d\d:\d\d\.\d{3} : msg)"},
      {TraceTime | TraceMicroseconds, time_micro + ": msg"},
      {kDefaultLevelOptions, time_micro + R"(\[\d{5,}\] : msg)"},
      {TraceProcessId | TraceThreadId, R"(\[)" + Ids("%05u,%05u") + R"(\] : msg)"},
      {TraceProcessId | TraceThreadId | TraceHexIds, R"(\[)" + Ids("%04X,%04X") + R"(\] : msg)"},
      {TraceProcessTimes | TraceThreadTimes | TraceMicroseconds, R"(\{\d{4}:\d{3}\.\d{3},\d{4}:\d{3}\.\d{3}\} : msg)"},
      {TraceProcessTimes | TraceThreadTimes, R"(\{\d{4}\.\d{3},\d{4}\.\d{3}\} : msg)"},
      {TraceThreadTimes | TraceCpuTime | TraceMicroseconds, R"(\{\d{4}\.\d{3}\} : msg)"},
      {TraceFileLine | TraceTime | TraceMicroseconds | TraceThreadId, R"(f\.cpp\(12\) : )" + time_micro + R"(\[\d{5,}\] : msg)"},
  };
  // The order checked is file(line), then the time, then the ids, then the CPU times, with " : "
  // ending every non-empty prefix.
  for (const Case& c : cases) {
    std::string prefix = Prefix(c.opts);
    EXPECT_TRUE(std::regex_match(prefix, std::regex(c.pattern))) << std::hex << c.opts << ": " << prefix;
  }
}

TEST(PrefixTest, ProcessIdBeforeThreadIdAndThreadTimesFirst) {
  EXPECT_EQ(Prefix(TraceProcessId | TraceThreadId), Ids("[%05u,%05u] : msg"));
  EXPECT_EQ(Prefix(TraceProcessId), Ids("[%05u] : msg"));
  // The thread was created after the process, so its elapsed time is the smaller one.
  std::string times = Prefix(TraceProcessTimes | TraceThreadTimes | TraceMicroseconds);
  unsigned thread_s, thread_ms, thread_us, process_s, process_ms, process_us;
  ASSERT_EQ(std::sscanf(times.c_str(), "{%u:%u.%u,%u:%u.%u}", &thread_s, &thread_ms, &thread_us, &process_s, &process_ms,
                        &process_us),
            6);
  // 20 ms of tolerance covers the two clocks being read at slightly different moments.
  EXPECT_LE(thread_s * 1000 + thread_ms, process_s * 1000 + process_ms + 20);
}

TEST(PrefixTest, TheTimeOfDayIsTheLocalTime) {
  std::string prefix = Prefix(TraceTime);
  SYSTEMTIME now{};
  GetLocalTime(&now);
  int hour, minute, second;
  ASSERT_EQ(std::sscanf(prefix.c_str(), "%d:%d:%d", &hour, &minute, &second), 3);
  int traced = hour * 3600 + minute * 60 + second;
  int local = now.wHour * 3600 + now.wMinute * 60 + now.wSecond;
  // The difference is taken modulo a day so that a trace made just before midnight still compares
  // as close. Traced at 86399 s and read at 0 s gives (0 - 86399 + 86400) % 86400 = 1.
  int difference = (local - traced + 86400) % 86400;
  EXPECT_LE(difference, 2) << prefix;
}

TEST(PrefixTest, FunctionTextTooLongKeepsThePrefixSoFar) {
  debug_test::FakeSymbols fake;
  std::string long_name(1100, 'n');
  // A fake symbol spanning the whole address space gives every address a 1100-character name,
  // longer than a trace line.
  fake.Add({0, ~std::uintptr_t{0}, "?long@@", long_name + "()", long_name, "", 0});
  debug_test::FakeSymbolsScope scope(fake);
  char out[MAX_TRACE_MSG_LEN];
  // BuildPrefix fails, and the output keeps only the part written before the function name.
  EXPECT_FALSE(g_dbgUtil("f.cpp", 12, 3).BuildPrefix(0, out, sizeof out, "msg", TraceFnName, TraceFileLine));
  EXPECT_STREQ(out, "f.cpp(12) : ");
}

TEST(PrefixClockTest, CounterConversionDoesNotOverflow) {
  struct Case {
    // CounterTo100ns turns ticks of a counter with the given frequency into 100 ns units. 3 579
    // 546 ticks at 3 579 545 Hz is 1 s plus about 2.79 units, and the result is truncated to 10
    // 000 002. A zero frequency yields 0.
    LONGLONG counter, frequency, expected;
  };
  const Case cases[] = {
      {10'000'000, 10'000'000, 10'000'000},
      // 30 days of uptime at 10 MHz: the plain product counter × 10^7 overflows.
      {30LL * 86400 * 10'000'000, 10'000'000, 30LL * 86400 * 10'000'000},
      // An hour of a nanosecond counter (the plain product overflows after 922 s).
      {3600LL * 1'000'000'000, 1'000'000'000, 3600LL * 10'000'000},
      {3'579'545 + 1, 3'579'545, 10'000'000 + 2},
      {5, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CounterTo100ns(c.counter, c.frequency), c.expected) << c.counter;
}

TEST(PrefixClockTest, TimeOfDayAndElapsedTimes) {
  char out[64];
  // 1601-01-01 plus 13:05:09.123456 local.
  LONGLONG t = ((13LL * 3600 + 5 * 60 + 9) * 1'000'000 + 123'456) * 10;
  FormatTimeOfDay(out, sizeof out, t, true);
  EXPECT_STREQ(out, "13:05:09:123.456 ");
  FormatTimeOfDay(out, sizeof out, t + 2LL * 86400 * 10'000'000, false);
  EXPECT_STREQ(out, "13:05:09.123 ") << "days fall away";
  SYSTEMTIME local{};
  local.wHour = 1;
  local.wMinute = 2;
  local.wSecond = 3;
  local.wMilliseconds = 4;
  FormatTimeOfDay(out, sizeof out, local, true);
  EXPECT_STREQ(out, "01:02:03:004.000 ") << "without a counter there are no microseconds";

  // 1234.567891 s shows as 0234:567.891, because the seconds are taken modulo 1000. Without
  // microseconds it shows as 0234.567. 5000 µs shows as 0000.005.
  TimeParts elapsed = SplitMicroseconds(1234ULL * 1'000'000 + 567'891);
  FormatTimes(out, sizeof out, &elapsed, nullptr, true);
  EXPECT_STREQ(out, "{0234:567.891} ") << "seconds wrap at 1000";
  TimeParts other = SplitMicroseconds(5'000);
  FormatTimes(out, sizeof out, &elapsed, &other, false);
  EXPECT_STREQ(out, "{0234.567,0000.005} ");
}

}  // namespace
