#include "common/log/log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "common/log/critical_trace_hook.h"
#include "common/log/log_state.h"
#include "common/log/log_write.h"
#include "common/log/statement_format.h"
#include "common/log/thread_table.h"
#include "platform/kernel/debug_output.h"
#include "platform/kernel/sync.h"
#include "platform/kernel/thread.h"

using namespace log_state;

namespace {

// Waits of 1 ms on the log mutex before a statement gives up.
constexpr int kLockAttempts = 1002;

// The statement in progress on this thread, recorded by LogLock for LogPrintf. Kept per
// thread so that a statement never takes another thread's type, line or file.
struct StatementRecord {
  char type = 'I';
  WORD line = 0;
  const char* file = "";   // the statement's file name, a literal that lives as long as the program
  bool timed_out = false;  // LogLock gave up: the statement is dropped
  bool ring_only = false;  // a trace statement bound for the ring: the log's lock is not taken
};
thread_local StatementRecord t_statement;
// Levels of the log mutex this thread holds through LogLock.
thread_local int t_lock_depth = 0;

constinit LogCriticalTraceHook g_critical_trace = nullptr;

void ReportFailedWait(int line) {
  char text[160];
  std::snprintf(text, sizeof text, "%s(%d) : Assertion failed: 0\n", __FILE__, line);
  OutputDebugStringA(text);
}

// The second half of a statement, with its message ready.
int WriteStatement(const char* message) {
  StatementRecord& s = t_statement;
  if (s.timed_out) {
    s.timed_out = false;
    LogUnlock();
    return 0;
  }
  // The entry keeps only the file's name; filling it cuts the path.
  if (s.ring_only) {
    s.ring_only = false;
    TracePush('T', s.file, s.line, message);  // the ring has a lock of its own
    return 1;
  }
  // A trace statement that holds the log's lock was told to go out as information.
  LogWrite(s.type == 'T' ? 'I' : s.type, s.file, s.line, 0, "%s", message);
  LogUnlock();
  return 1;
}

void RunCriticalPath(const t_logentry& entry) {
  g_log.critical_guard = true;
  char text[kLogLineSize];
  char file[sizeof entry.file + 1] = {};
  std::memcpy(file, entry.file, sizeof entry.file);
  char msg[sizeof entry.msg + 1] = {};
  std::memcpy(msg, entry.msg, sizeof entry.msg);
  std::snprintf(text, sizeof text, "File :%s\nLine :%i\n%s", file, static_cast<int>(entry.line), msg);
  if (LogCriticalTraceHook trace = g_critical_trace) trace(__FILE__, __LINE__);
  if (g_log.callback) g_log.callback(text);
  g_log.critical_guard = false;
}

}  // namespace

int LogLock(char type, int line, const char* file) {
  StatementRecord& s = t_statement;
  s.type = type;
  s.line = static_cast<WORD>(line);
  s.file = file ? file : "";
  s.timed_out = false;
  // A trace statement only adds an entry to the ring, which has a lock of its own: the
  // link writes dozens of them for every exchange, so they stay off the log's lock.
  s.ring_only = type == 'T' && !FlagSet(kTraceAsInfo);
  if (s.ring_only) return 1;
  if (!g_log.mutex) return 0;  // before the first LogInit: written without the lock
  for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
    DWORD result = WaitForSingleObject(g_log.mutex, 1);
    if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED) {
      ++t_lock_depth;
      return 1;
    }
    if (result != WAIT_TIMEOUT) {
      ReportFailedWait(__LINE__);
      return 0;
    }
  }
  s.timed_out = true;
  return 0;
}

int LogPrintf(const char* fmt, ...) {
  char message[kLogLineSize];
  // The ring keeps no more of a message than its entry holds.
  std::size_t size = t_statement.ring_only ? sizeof(t_logentry::msg) : sizeof message;
  va_list args;
  va_start(args, fmt);
  FormatStatement(message, size, fmt, args);
  va_end(args);
  return WriteStatement(message);
}

int LogUnlock() {
  if (t_lock_depth > 0 && g_log.mutex) {
    --t_lock_depth;
    ReleaseMutex(g_log.mutex);
  }
  return 1;
}

int LogSetFileName(const char* name) {
  std::snprintf(g_log.file_name, sizeof g_log.file_name, "%s", name ? name : "");
  return 1;
}

const char* LogGetFileName() { return g_log.file_name; }

int LogSetMaxSize(DWORD bytes) {
  g_log.max_size = bytes;
  return 1;
}

int LogSetSkipType(char type) {
  g_log.skip_type = type;
  return 1;
}

int LogSetCriticalCallback(LogCriticalCallback callback) {
  g_log.callback = callback;
  return 1;
}

void LogSetFlags(DWORD value, DWORD mask) {
  DWORD flags = g_log.flags.load(std::memory_order_relaxed);
  while (!g_log.flags.compare_exchange_weak(flags, (flags & ~mask) | (value & mask), std::memory_order_relaxed)) {
  }
}

DWORD LogGetFlags() { return g_log.flags.load(std::memory_order_relaxed); }

DWORD LogGetState() { return g_log.state; }

void LogSetCriticalTraceHook(LogCriticalTraceHook hook) { g_critical_trace = hook; }

LogCriticalTraceHook LogGetCriticalTraceHook() { return g_critical_trace; }

int LogWrite(char type, const char* file, WORD line, DWORD extra, const char* fmt, ...) {
  if (g_log.skip_type != 0 && g_log.skip_type == type) {
    g_log.skip_type = 0;
    return 1;
  }
  ++g_log.nesting;
  if (type == 'C') SetFlag(kTraceFrozen);  // keep the history before the error for the dump

  char text[kLogLineSize];
  t_logentry entry;
  va_list args;
  va_start(args, fmt);
  FormatEntry(&entry, text, sizeof text, type, file, line, extra, fmt, args);
  va_end(args);
  StampLocalTime(&entry);

  if (g_log.state != kStateFile || FlagSet(kEchoWithFile)) {
    if (FlagSet(kEcho) && !FlagSet(kNoConsole)) {
      LogFormatEntry(&entry, text);
      std::fputs(text, stdout);  // as plain text, never as a format
    }
    entry.kind |= kLogEntryEchoed;
  }
  if (LogThreadHook hook = thread_table::HookOf(entry.threadId)) hook(text, &entry);
  g_output.Push(entry);

  // Statements written from inside the log's own work are queued only.
  if (g_log.nesting == 1 && !g_log.flush_busy) {
    LogFlush();
    if (type == 'C' && !g_log.critical_guard) RunCriticalPath(entry);
  }
  --g_log.nesting;
  return 1;
}
