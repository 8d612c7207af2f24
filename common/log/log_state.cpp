/*
 * Holds the log's shared state and queues, and builds and writes its entries. FormatEntry formats
 * a statement's message into text, then FillEntry fills a zeroed entry with the time since start,
 * type, line, thread and cut copies of the file name and message; StampLocalTime adds the
 * wall-clock time as a separate step. WriteConsoleLine and WriteLogFile each send one finished
 * line out.
 */
#include "common/log/log_state.h"

#include <cstdio>
#include <cstring>

#include "common/fileutil/fileutil.h"
#include "common/log/statement_format.h"
#include "platform/clock/clock.h"
#include "platform/kernel/console.h"
#include "platform/kernel/files.h"
#include "platform/kernel/thread.h"
#include "platform/kernel/time.h"

namespace log_state {

constinit Globals g_log;
constinit Queue<t_logentry, 4096> g_output;
constinit Queue<t_logentry, kTraceRingSlots> g_trace;
constinit std::mutex g_trace_lock;
constinit Queue<t_lowlevelentry, 1024> g_low_level;

namespace {
// The process start as far as the log is concerned.
[[maybe_unused]] const bool g_started = (g_log.start_tick = GetTickCount(), true);

// text into out, cut to fit with its terminating NUL (as "%s" through snprintf, but a
// statement's hot path need not parse a format).
void CopyCut(char* out, std::size_t size, const char* text) {
  // size must be at least 1; a null text becomes an empty string.
  std::size_t length = text ? strnlen(text, size - 1) : 0;
  if (length) std::memcpy(out, text, length);
  out[length] = '\0';
}

}  // namespace

// Unsigned subtraction stays right across a tick wrap: a start of 0xFFFFFFF0 and a tick of 0x10
// give 32.
DWORD MsSinceStart() { return GetTickCount() - g_log.start_tick; }

void FillEntry(t_logentry* entry, char type, const char* file, WORD line, DWORD extra, const char* text) {
  // Zeroing first leaves every byte behind the copied strings zero.
  std::memset(entry, 0, sizeof *entry);
  entry->ms = MsSinceStart();
  entry->type = type;
  entry->kind = kLogEntryText;
  entry->line = line;
  entry->extra = extra;
  CopyCut(entry->file, sizeof entry->file, StripPath(file));
  CopyCut(entry->msg, sizeof entry->msg, text);
  entry->threadId = GetCurrentThreadId();
}

void StampLocalTime(t_logentry* entry) {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  entry->time = now;
}

void FormatEntry(t_logentry* entry, char* text, size_t text_size, char type, const char* file, WORD line, DWORD extra,
                 const char* fmt, va_list args) {
  FormatStatement(text, text_size, fmt, args);
  FillEntry(entry, type, file, line, extra, text);
}

void WriteConsoleLine(const char* line, WORD colour) {
  HANDLE console = GetStdHandle(STD_OUTPUT_HANDLE);
  if (colour) SetConsoleTextAttribute(console, colour);
  // The colour is still set on the console handle, but the text goes through stdout.
  if (FlagSet(kConsoleViaStdout)) {
    std::fputs(line, stdout);
    return;
  }
  DWORD written = 0;
  WriteConsoleA(console, line, static_cast<DWORD>(std::strlen(line)), &written, nullptr);
}

void WriteLogFile(const char* line) {
  if (!g_log.file) return;
  DWORD written = 0;
  WriteFile(g_log.file, line, static_cast<DWORD>(std::strlen(line)), &written, nullptr);
}

}  // namespace log_state
