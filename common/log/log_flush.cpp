// The output queue's way out: LogFlush writes queued entries to console and file within a
// time budget and reopens (and trims) the file every 5 seconds while a size limit is set.
#include <cstdio>
#include <cstdint>

#include "common/log/log_state.h"
#include "common/log/log_write.h"
#include "platform/clock/clock.h"

using namespace log_state;

namespace {

constexpr DWORD kFlushBudgetMs = 4;
constexpr DWORD kReopenSpacingMs = 5000;
constexpr int kFlushAllRounds = 101;

WORD ColourOf(char type) {
  switch (type) {
    case 'C': return 12;  // bright red
    case 'D': return 10;  // bright green
    case 'I':
    case 'T': return 7;  // grey
    case 'W': return 6;  // yellow
    default: return 0;   // leaves the colour
  }
}

// Closes and reopens the file (LogInit trims it on the way) once the spacing has passed.
// Timed on the 64-bit tick count: a 32-bit comparison would stop the size limit for
// weeks after the tick count wraps or after a long quiet spell.
void ReopenWhenDue() {
  if (!g_log.max_size) return;
  if (!g_log.reopen_due && GetTickCount64() < g_log.next_reopen) return;
  LOG_T("Log reopen\n");
  LogInit(kStateStopped);
  LogInit(kStateFile);
  g_log.next_reopen = GetTickCount64() + kReopenSpacingMs;
  g_log.reopen_due = false;
}

void WriteEntry(const t_logentry& entry) {
  char line[kLogLineSize];
  LogFormatEntry(&entry, line);
  if (!FlagSet(kNoConsole)) WriteConsoleLine(line, ColourOf(entry.type));
  if (g_log.file) {
    WriteLogFile(line);
    ReopenWhenDue();
  }
  SetConsoleTextAttribute(GetStdHandle(STD_OUTPUT_HANDLE), 7);
  if (entry.type == 'C') LogDumpTrace(entry.ms, nullptr);
}

}  // namespace

int LogFlush() {
  if (FlagSet(kNoFlush)) return 1;
  DWORD deadline = GetTickCount() + kFlushBudgetMs;
  if (g_log.flush_busy) return 0;
  g_log.flush_busy = true;
  while (!TickReached(GetTickCount(), deadline)) {
    t_logentry entry;
    if (!g_output.Pop(&entry)) {
      g_log.flush_busy = false;
      return 0;
    }
    WriteEntry(entry);
  }
  g_log.flush_busy = false;
  return 1;
}

int LogFlushAll() {
  for (int round = 0; round < kFlushAllRounds && LogFlush() == 1; ++round) {
  }
  return 1;
}

int LogDumpBytes(const void* p, int len) {
  LOG_I("Dumping %i from %lX\n", len, static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(p)));
  const auto* bytes = static_cast<const BYTE*>(p);
  for (int offset = 0; bytes && offset < len; offset += kLogEntryDumpBytes) {
    t_logentry entry{};
    entry.type = 'I';
    entry.kind = kLogEntryHexDump;
    int count = len - offset < kLogEntryDumpBytes ? len - offset : kLogEntryDumpBytes;
    LogEntrySetDump(&entry, bytes + offset, static_cast<WORD>(count));
    g_output.Push(entry);
    LogFlush();
  }
  return 1;
}
