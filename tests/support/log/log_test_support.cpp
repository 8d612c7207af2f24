/*
 * Gives tests direct access to the log's global state. LogResetForTest closes the log's handles
 * and sets every field of g_log back to its start value. It then empties the output queue, the
 * trace rings and the thread table, and drops the critical trace hook. The trace-ring readers use
 * g_trace, and take g_trace_lock wherever they count or walk the entries.
 */
#include "tests/support/log/log_test_support.h"

#include <cstdio>

#include "common/log/critical_trace_hook.h"
#include "common/log/log_state.h"
#include "common/log/thread_table.h"

using namespace log_state;

void LogResetForTest() {
  if (g_log.file) CloseHandle(g_log.file);
  if (g_log.mutex) CloseHandle(g_log.mutex);
  g_log.mutex = nullptr;
  g_log.file = nullptr;
  g_log.flags = kInitialFlags;
  std::snprintf(g_log.file_name, sizeof g_log.file_name, "log.txt");
  g_log.state = kStateNever;
  g_log.max_size = 0;
  g_log.callback = nullptr;
  g_log.skip_type = 0;
  g_log.nesting = 0;
  g_log.critical_guard = false;
  g_log.init_in_service = false;
  g_log.flush_busy = false;
  g_log.low_level_dumping = false;
  g_log.reopen_due = true;
  g_log.next_reopen = 0;
  g_log.told_not_written = false;
  g_output.Reset();
  TraceResetRings();
  thread_table::Clear();
  LogSetCriticalTraceHook(nullptr);
}

void* TraceRingStorageForTest(std::size_t* bytes) {
  *bytes = g_trace.StorageSize();
  return g_trace.Storage();
}

std::size_t TraceRingCountForTest() {
  std::lock_guard<std::mutex> hold(g_trace_lock);
  return g_trace.Count();
}

std::size_t TraceRingCapacityForTest() { return g_trace.Capacity(); }

std::vector<t_logentry> TraceRingEntriesForTest(std::size_t first, std::size_t count) {
  std::lock_guard<std::mutex> hold(g_trace_lock);
  std::vector<t_logentry> entries;
  const std::size_t held = g_trace.Count();
  t_logentry entry;
  // Each entry is taken out and put back at once: the ring goes round once, unchanged.
  for (std::size_t i = 0; i < held && g_trace.Pop(&entry); ++i) {
    // Entries before first are skipped and at most count are copied, but every held entry is still
    // popped and pushed back, so the ring ends in its old order; e.g. held 5, first 3, count 10
    // copies only the fourth and fifth oldest.
    if (i >= first && entries.size() < count) entries.push_back(entry);
    g_trace.Push(entry);
  }
  return entries;
}
