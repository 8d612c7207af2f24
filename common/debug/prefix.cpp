// The trace prefix: call site, time of day, ids, CPU times and the calling function, always
// ending in ": ". And the clock calibration behind the time of day.
#include <cstdio>
#include <cstring>

#include "common/debug/assertion.h"
#include "common/debug/dbg_state.h"
#include "common/debug/prefix_time.h"
#include "platform/clock/clock.h"
#include "platform/debug/process_info.h"
#include "platform/kernel/thread.h"
#include "platform/kernel/time.h"

namespace __dbg_util {
namespace {

// Bounds the calibration loop when the system time stands still (a frozen test clock).
constexpr int kCalibrationPolls = 100000;

// Joins the high and low 32-bit halves into one signed count of 100-ns units, the form that every
// time sum in this file uses.
LONGLONG FromFileTime(const FILETIME& t) {
  return static_cast<LONGLONG>((static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
}

// Appends formatted text; the prefix never grows past size.
void Append(char* out, std::size_t size, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
// Finds the end with strlen, so out must already hold a terminated string; BuildPrefix clears it
// first. When only the terminator still fits, nothing is written. Otherwise vsnprintf truncates
// within the size - length bytes left and terminates the result.
void Append(char* out, std::size_t size, const char* fmt, ...) {
  std::size_t length = std::strlen(out);
  if (length + 1 >= size) return;
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(out + length, size - length, fmt, args);
  va_end(args);
}

void AppendIds(char* out, std::size_t size, DWORD opts) {
  bool hex = opts & TraceHexIds;
  DWORD process = GetCurrentProcessId();
  DWORD thread = GetCurrentThreadId();
  // Both ids share one bracket, process first. Process 1234 and thread 56 give "[01234,00056] " in
  // decimal and "[04D2,0038] " in hex.
  if ((opts & TraceProcessId) && (opts & TraceThreadId)) Append(out, size, hex ? "[%04X,%04X] " : "[%05u,%05u] ", process, thread);
  else if (opts & TraceProcessId) Append(out, size, hex ? "[%04X] " : "[%05u] ", process);
  else if (opts & TraceThreadId) Append(out, size, hex ? "[%04X] " : "[%05u] ", thread);
}

}  // namespace

void CDbgUtil::CalibrateClock() {
  LARGE_INTEGER frequency{};
  // With no usable counter frequency, the frequency and local base are zeroed. A zero
  // m_llFrequency makes UtcTimeNow and BuildPrefix read the system clock instead.
  if (!QueryPerformanceFrequency(&frequency) || frequency.QuadPart == 0) {
    m_llFrequency = 0;
    m_llLocalTimeBase = 0;
    return;
  }
  m_llFrequency = frequency.QuadPart;
  // Start at the beginning of a clock tick of the system time, then pair it with the counter.
  FILETIME first{}, now{};
  // Polls until the low half changes, which marks the start of a new system tick, so the counter
  // read just after pairs with the start of that tick. The poll bound ends the loop when the clock
  // is frozen.
  GetSystemTimeAsFileTime(&first);
  int polls = 0;
  do GetSystemTimeAsFileTime(&now);
  while (now.dwLowDateTime == first.dwLowDateTime && ++polls < kCalibrationPolls);
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  FILETIME local{};
  FileTimeToLocalFileTime(&now, &local);
  // Each base is the calibrated time minus the counter's elapsed units, so counter + base gives a
  // later time. With the counter at 5 s and local time T, the base is T - 50,000,000; a reading at
  // 11 s then gives T + 60,000,000.
  LONGLONG elapsed = CounterTo100ns(counter.QuadPart, m_llFrequency);
  m_llLocalTimeBase = FromFileTime(local) - elapsed;
  m_llUtcTimeBase = FromFileTime(now) - elapsed;
}

LONGLONG CDbgUtil::LocalTimeNow() const {
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  return CounterTo100ns(counter.QuadPart, m_llFrequency) + m_llLocalTimeBase;
}

LONGLONG CDbgUtil::UtcTimeNow() const {
  if (m_llFrequency) {
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    return CounterTo100ns(counter.QuadPart, m_llFrequency) + m_llUtcTimeBase;
  }
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  return FromFileTime(now);
}

void CDbgUtil::AppendTimes(char* out, std::size_t size, DWORD opts) const {
  bool cpu = opts & TraceCpuTime;
  // Times the platform cannot give show as zero.
  auto measure = [&](bool thread) {
    FILETIME creation{}, exit{}, kernel{}, user{};
    BOOL ok = thread ? GetThreadTimes(GetCurrentThread(), &creation, &exit, &kernel, &user)
                     : GetProcessTimes(GetCurrentProcess(), &creation, &exit, &kernel, &user);
    if (!ok) return SplitMicroseconds(0);
    if (cpu) {
      auto busy = static_cast<ULONGLONG>(FromFileTime(kernel)) + static_cast<ULONGLONG>(FromFileTime(user));
      return SplitMicroseconds(busy / 10);
    }
    // Without TraceCpuTime the value is wall time since creation, and a negative difference shows
    // as zero.
    LONGLONG elapsed = UtcTimeNow() - FromFileTime(creation);
    return SplitMicroseconds(elapsed > 0 ? static_cast<ULONGLONG>(elapsed) / 10 : 0);
  };
  // Microseconds are dropped for CPU times. The first value is the thread's when TraceThreadTimes
  // is set, and the process's follows only when both flags are set.
  bool micro = (opts & TraceMicroseconds) && !cpu;
  bool both = (opts & TraceProcessTimes) && (opts & TraceThreadTimes);
  TimeParts first = measure((opts & TraceThreadTimes) != 0);
  TimeParts second = both ? measure(false) : TimeParts{};
  char element[64];
  FormatTimes(element, sizeof element, &first, both ? &second : nullptr, micro);
  Append(out, size, "%s", element);
}

__attribute__((noinline)) bool CDbgUtil::BuildPrefix(int level, char* out, std::size_t size, const char* text,
                                                     DWORD fnFlags, DWORD opts) {
  // -1 as opts stands for the level's own options.
  if (opts == static_cast<DWORD>(-1)) opts = GetLevelOptions(level);
  if (size == 0) return false;
  out[0] = '\0';
  if (opts & TraceFileLine) Append(out, size, "%s(%d) : ", m_pszFile, m_nLine);
  if (opts & TraceTime) {
    char element[40];
    if (m_llFrequency) {
      FormatTimeOfDay(element, sizeof element, LocalTimeNow(), (opts & TraceMicroseconds) != 0);
    } else {
      SYSTEMTIME local{};
      GetLocalTime(&local);
      FormatTimeOfDay(element, sizeof element, local, (opts & TraceMicroseconds) != 0);
    }
    Append(out, size, "%s", element);
  }
  AppendIds(out, size, opts);
  if (opts & (TraceProcessTimes | TraceThreadTimes)) AppendTimes(out, size, opts);
  // The extra nesting in fnFlags' mask bits, shifted down by 14, is added to the process-wide base
  // and later to GetFunctionName's frame skip. The bits are then cleared, so flags that held only
  // nesting fall back to the level's function options.
  int nesting = static_cast<int>((fnFlags & ExtraNestingMask) >> 14) + g_dbg.nesting_base;
  fnFlags &= ~static_cast<DWORD>(ExtraNestingMask);
  if (fnFlags == 0) fnFlags = opts & TraceFnMask;
  if (fnFlags & (TraceFnName | TraceFnArgTypes | TraceFnArgs)) {
    std::string function = GetFunctionName(fnFlags, nesting);
    // The name, " : " and the terminator must fit both the message limit and the buffer. Otherwise
    // out keeps the partial prefix and false is returned.
    if (std::strlen(out) + function.size() + 3 >= MAX_TRACE_MSG_LEN || std::strlen(out) + function.size() + 3 >= size) {
      ReportAssertion(
          "!\"The size of additional information prepended to the trace message exceeds MAX_TRACE_MSG_LEN limit\"",
          __FILE__, __LINE__);
      return false;
    }
    Append(out, size, "%s : ", function.c_str());
  }
  std::size_t length = std::strlen(out);
  if (length > 0) {
    DBG_ASSERT(length > 1, "nLen > 1");
    // Every element ends in a space, and a prefix not already ending in ": " gets one. So "[01234]
    // " becomes "[01234] : " while "f(10) : " is left as it is.
    if (length > 1 && out[length - 2] != ':') {
      DBG_ASSERT(out[length - 1] == ' ', "pszFmt[nLen - 1] == _T(' ')");
      Append(out, size, ": ");
    }
  }
  Append(out, size, "%s", text ? text : "");
  return true;
}

}  // namespace __dbg_util
