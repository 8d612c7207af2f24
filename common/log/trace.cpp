// The trace ring and the low-level queue, and their dump.
#include "common/log/trace.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "common/fileutil/working_file.h"
#include "common/log/log_state.h"
#include "common/log/log_write.h"
#include "platform/kernel/files.h"
#include "platform/kernel/thread.h"
#include "platform/kernel/virtual_memory.h"

using namespace log_state;

namespace {

// The low-level part's destination, or null. Neither the named file nor the log file is
// opened through a symbolic link.
HANDLE OpenLowLevelOutput(const char* file_name) {
  if (file_name) {
    HANDLE out = OpenWorkingFile(file_name, GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS);
    if (out != INVALID_HANDLE_VALUE) return out;
    LOG_W("Could not open %s\n", file_name);
    return nullptr;
  }
  // Only while the log writes its file: a dump must not create a file the log never opened.
  if (!FlagSet(kFileEnabled) || !g_log.file) return nullptr;
  // A second writer on the log file: appending keeps both writers' lines.
  HANDLE out = OpenWorkingFile(g_log.file_name, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_ALWAYS);
  if (out != INVALID_HANDLE_VALUE) return out;
  LOG_W("Could not open log\n");
  ClearFlag(kFileEnabled);
  return nullptr;
}

// An empty ring keeps none of its memory: the pages written since it was last emptied go
// back to the system. Under the ring's lock, and only while it is empty: an entry another
// thread has pushed meanwhile stays.
void ReleaseTraceRingLocked() {
  if (g_trace.Empty()) DiscardVirtualMemory(g_trace.Storage(), g_trace.StorageSize());
}

bool PopTrace(t_logentry* e) {
  std::lock_guard<std::mutex> hold(g_trace_lock);
  return g_trace.Pop(e) != 0;
}

void PushTrace(const t_logentry& entry) {
  std::lock_guard<std::mutex> hold(g_trace_lock);
  g_trace.Push(entry);
}

void DumpTraceRing(DWORD thread_id) {
  t_logentry e;
  while (PopTrace(&e)) {
    if (e.threadId != thread_id) continue;
    char file[sizeof e.file] = {};
    std::memcpy(file, e.file, sizeof file - 1);
    char msg[sizeof e.msg] = {};
    std::memcpy(msg, e.msg, sizeof msg - 1);
    char shown[kLogMessageShownSize];
    LogLineMessage(msg, shown);
    char name[32];
    char line[kLogLineSize];
    std::snprintf(line, sizeof line, "\t%-10s %010lu %15s %5hu %s\n", LogGetThreadName(e.threadId, name),
                  static_cast<unsigned long>(e.ms), file, static_cast<unsigned short>(e.line), shown);
    WriteConsoleLine(line, 12);
    WriteLogFile(line);
  }
  std::lock_guard<std::mutex> hold(g_trace_lock);
  ReleaseTraceRingLocked();
}

void DumpLowLevel(HANDLE out) {
  g_log.low_level_dumping = true;
  t_lowlevelentry e;
  while (g_low_level.Pop(&e)) {
    char line[96];
    std::snprintf(line, sizeof line, "\t %010lu, %s:%i\n", static_cast<unsigned long>(e.ms), e.text, static_cast<int>(e.value));
    if (FlagSet(kEcho)) std::fputs(line, stdout);
    DWORD length = static_cast<DWORD>(std::strlen(line));
    DWORD written = 0;
    if (out && (!WriteFile(out, line, length, &written, nullptr) || written != length)) LOG_W("Error writing dump\n");
  }
  g_log.low_level_dumping = false;
}

}  // namespace

int TraceWrite(char type, const char* file, WORD line, DWORD extra, const char* fmt, ...) {
  if (!FlagSet(kTraceOn) || FlagSet(kTraceFrozen)) return 0;
  char text[sizeof(t_logentry::msg)];
  t_logentry entry;
  va_list args;
  va_start(args, fmt);
  FormatEntry(&entry, text, sizeof text, type, file, line, extra, fmt, args);
  va_end(args);
  PushTrace(entry);
  return 1;
}

int TracePush(char type, const char* file, WORD line, const char* message) {
  if (!FlagSet(kTraceOn) || FlagSet(kTraceFrozen)) return 0;
  t_logentry entry;
  FillEntry(&entry, type, file, line, 0, message);
  PushTrace(entry);
  return 1;
}

int LowLevelTrace(const char* text, DWORD value) {
  if (g_log.low_level_dumping) return 1;
  t_lowlevelentry entry{};
  std::snprintf(entry.text, sizeof entry.text, "%s", text ? text : "");
  entry.value = value;
  entry.ms = MsSinceStart();
  g_low_level.Push(entry);
  return 1;
}

int LogDumpTrace(DWORD, const char* file_name) {
  DWORD thread_id = GetCurrentThreadId();
  SetFlag(kTraceFrozen);
  LOG_I("Dumping tracelog\n");
  HANDLE low_level = OpenLowLevelOutput(file_name);
  DumpTraceRing(thread_id);
  LOG_I("Dumping tracelog done\n");
  LOG_I("Dumping lowlevel tracelog\n");
  DumpLowLevel(low_level);
  LOG_I("Dumping lowlevel tracelog done\n");
  if (low_level) CloseHandle(low_level);
  ClearFlag(kTraceFrozen);
  if (g_log.file) FlushFileBuffers(g_log.file);
  return 1;
}

void TraceResetRings() {
  {
    std::lock_guard<std::mutex> hold(g_trace_lock);
    g_trace.Reset();
    ReleaseTraceRingLocked();
  }
  g_low_level.Reset();
}
