// The log's process-wide state, shared by its source files. Everything here is constant-
// initialised, so statements from other global constructors find it ready.
#pragma once

#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <mutex>

#include "common/log/log.h"
#include "common/log/logentry.h"
#include "common/log/trace.h"
#include "containers.h"
#include "platform/kernel/console.h"

namespace log_state {

// LogInit's states.
constexpr DWORD kStateNoFile = 1;
constexpr DWORD kStateFile = 16;
constexpr DWORD kStateStopped = 256;
constexpr DWORD kStateFailed = 0x1000;
constexpr DWORD kStateNever = 0x100000;

// The flag word's bits.
constexpr DWORD kTraceOn = 0x1;
constexpr DWORD kEcho = 0x2;
constexpr DWORD kTraceFrozen = 0x4;
constexpr DWORD kNoFlush = 0x10;
constexpr DWORD kNoConsole = 0x20;
constexpr DWORD kNoThreadColumn = 0x40;
constexpr DWORD kFileEnabled = 0x80;
constexpr DWORD kTraceAsInfo = 0x100;
constexpr DWORD kEchoWithFile = 0x200;
constexpr DWORD kConsoleViaStdout = 0x400;
constexpr DWORD kCrLf = 0x800;
constexpr DWORD kInitialFlags = kTraceOn | kEcho | kFileEnabled;

struct Globals {
  HANDLE mutex = nullptr;
  HANDLE file = nullptr;  // null while no log file is open
  std::atomic<DWORD> flags{kInitialFlags};
  char file_name[MAX_PATH] = "log.txt";
  DWORD state = kStateNever;
  DWORD max_size = 0;
  LogCriticalCallback callback = nullptr;
  char skip_type = 0;
  int nesting = 0;
  bool critical_guard = false;
  bool init_in_service = false;
  bool flush_busy = false;
  bool low_level_dumping = false;
  bool reopen_due = true;  // the first write reopens
  bool told_not_written = false;  // standard error was told that the file cannot be written
  ULONGLONG next_reopen = 0;
  DWORD start_tick = 0;
};

extern Globals g_log;
extern Queue<t_logentry, 4096> g_output;
// 65536 slots of 172 bytes (65535 entries, about 11 MB): zero-filled address space that is
// only committed as entries are written, and handed back whenever the ring is emptied. A
// ring that fills from the pings and polls of an idle program must not grow it for hours.
inline constexpr std::uint32_t kTraceRingSlots = 65536;
extern Queue<t_logentry, kTraceRingSlots> g_trace;
// The trace ring's own lock: trace statements do not take the log's lock.
extern std::mutex g_trace_lock;
extern Queue<t_lowlevelentry, 1024> g_low_level;

inline bool FlagSet(DWORD bit) { return (g_log.flags.load(std::memory_order_relaxed) & bit) != 0; }
inline void SetFlag(DWORD bit) { g_log.flags.fetch_or(bit, std::memory_order_relaxed); }
inline void ClearFlag(DWORD bit) { g_log.flags.fetch_and(~bit, std::memory_order_relaxed); }

// Milliseconds since the start tick; unsigned, so it runs on across a tick-count wrap.
DWORD MsSinceStart();
// Fills a text entry as every statement does: milliseconds since start, type, line, extra,
// file name part cut to 11 characters, text cut to 127, the calling thread. The time of
// day is left empty: only a line of the log shows it (StampLocalTime), while the trace
// ring's dump shows the milliseconds, and the link writes dozens of trace entries for every
// exchange with the machine.
void FillEntry(t_logentry* entry, char type, const char* file, WORD line, DWORD extra, const char* text);
// Sets the entry's time of day to now.
void StampLocalTime(t_logentry* entry);
// The same with the message formatted into text (text_size characters) first.
void FormatEntry(t_logentry* entry, char* text, size_t text_size, char type, const char* file, WORD line, DWORD extra,
                 const char* fmt, va_list args);
// Writes a line to the console in a colour (none for colour 0), through standard output
// under flag 0x400.
void WriteConsoleLine(const char* line, WORD colour);
// Writes a line to the log file when it is open; the result is ignored.
void WriteLogFile(const char* line);

}  // namespace log_state
