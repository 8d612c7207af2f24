// The tracer's outputs: the debugger output, the level files and the memory buffer, and the
// settings behind them.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/debug/dbg_state.h"
#include "platform/debug/process_info.h"
#include "platform/kernel/debug_output.h"

namespace __dbg_util {

// The crash report level opens its file only when the file is asked for; levels out of range give
// options 0 and a null file.
DWORD CDbgUtil::GetLevelOptions(int level, TraceFile** file) {
  if (level == CRASH_REPORT_LEVEL) {
    if (file) {
      OpenCrashReportFile();
      *file = &g_dbg.crash_report_file;
    }
    return g_dbg.crash_report_options;
  }
  if (level < 0 || level > MAX_SUPPORTED_TRACE_LEVEL) {
    if (file) *file = nullptr;
    return 0;
  }
  if (file) *file = &g_dbg.level_files[level];
  return g_dbg.level_options[level];
}

void CDbgUtil::Output(int level, const char* text) {
  DWORD opts = GetLevelOptions(level);
  std::size_t length = std::strlen(text);
  // With the memory buffer on, a text goes only there, terminator included, since the buffer keeps
  // texts separated by nulls; the debugger output and level file get it when the buffer is dumped.
  if ((opts & TraceMemBuffer) && g_dbg.memory.data) {
    WriteToMemoryBuffer(text, static_cast<DWORD>(length + 1));
    return;
  }
  if (opts & TraceDbgOutput) OutputDebugStringA(text);
  WriteToLevelFile(level, text, static_cast<DWORD>(length));
}

void CDbgUtil::WriteToLevelFile(int level, const char* text, DWORD length) {
  TraceFile* file = nullptr;
  GetLevelOptions(level, &file);
  // No file for the level, or none open: the text is dropped.
  if (!file || !file->IsOpen()) return;
  CThreadPriorityBoost boost(THREAD_PRIORITY_TIME_CRITICAL);
  file->Append(text, length);
}

bool CDbgUtil::OpenTraceFile(TraceFile& file, const char* path, DWORD mode) { return file.Open(path, mode); }

// Runs inside a crash report: no allocation. When no file can take the report, it goes to
// standard error, and the report path is emptied: no file holds the report.
void OpenCrashReportFile() {
  TraceFile& file = g_dbg.crash_report_file;
  if (file.IsOpen()) return;
  // Tried in order: the report path, the fallback, then standard error.
  if (CDbgUtil::OpenTraceFile(file, g_dbg.crash_report_path, g_dbg.crash_report_open_mode)) return;
  if (g_dbg.crash_report_fallback[0] &&
      CDbgUtil::OpenTraceFile(file, g_dbg.crash_report_fallback, g_dbg.crash_report_open_mode)) {
    // The path now names the file that took the report, for GetCrashReportPath.
    std::memcpy(g_dbg.crash_report_path, g_dbg.crash_report_fallback, kPathSize);
    return;
  }
  g_dbg.crash_report_path[0] = '\0';
  file.OpenStandardError();
}

void CDbgUtil::SetLevelOptions(int level, DWORD options) {
  // Levels out of range are ignored.
  if (level >= 0 && level <= MAX_SUPPORTED_TRACE_LEVEL) g_dbg.level_options[level] = options;
}

bool CDbgUtil::SetLevelFile(int level, const char* path, DWORD mode) {
  if (level < 0 || level > MAX_SUPPORTED_TRACE_LEVEL) return false;
  // A null path closes the level's file and counts as success.
  if (!path) {
    g_dbg.level_files[level].Close();
    return true;
  }
  return OpenTraceFile(g_dbg.level_files[level], path, mode);
}

void CDbgUtil::SetEnabledLevels(const int* levels, int count, int highest) {
  // At most kLevelCount levels are kept, sorted ascending; highest is stored as given.
  count = std::clamp(count, 0, kLevelCount);
  std::copy(levels, levels + count, g_dbg.enabled_levels);
  std::sort(g_dbg.enabled_levels, g_dbg.enabled_levels + count);
  g_dbg.enabled_count = count;
  g_dbg.highest_enabled_level = highest;
}

void CDbgUtil::SetStackOptions(DWORD options) { g_dbg.stack_options = options; }
DWORD CDbgUtil::GetStackOptions() { return g_dbg.stack_options; }
void CDbgUtil::SetCrashReportOptions(DWORD options) { g_dbg.crash_report_options = options; }

void CDbgUtil::SetCrashReportPath(const char* path) {
  // Closing first makes the next report open the new path; a path set here has no fallback.
  g_dbg.crash_report_file.Close();
  std::snprintf(g_dbg.crash_report_path, kPathSize, "%s", path ? path : "");
  g_dbg.crash_report_fallback[0] = '\0';
}

const char* CDbgUtil::GetCrashReportPath() { return g_dbg.crash_report_path; }

void CDbgUtil::SetCrashCallbacks(AdditionalInfoCallback additional, ReportDoneCallback done) {
  g_dbg.additional_info = additional;
  g_dbg.report_done = done;
}

// Any non-null symbols makes FullForm prepare names afresh instead of using the cache of prepared
// names.
void CDbgUtil::SetSymbolSource(SymbolSource* symbols, MemoryReader* memory) {
  g_dbg.symbols = symbols;
  g_dbg.memory_reader = memory;
}

int CDbgUtil::GetFrameSkipCount() { return g_dbg.frame_skip; }
int CDbgUtil::GetNestingBase() { return g_dbg.nesting_base; }

}  // namespace __dbg_util
