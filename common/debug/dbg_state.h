// The tracer's class-wide state: one per process, shared by every CDbgUtil object. It is
// constant-initialised, so it is complete before the first object is constructed.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "debug/dbg_util.h"

namespace __dbg_util {

constexpr int kLevelCount = MAX_SUPPORTED_TRACE_LEVEL + 1;
constexpr int kPathSize = 260;

struct MemoryBuffer {
  std::unique_ptr<char[]> data;
  std::int32_t allocated = 0;
  std::int32_t threshold = 0;
  std::atomic<std::int32_t> write_position{0};
  std::atomic<std::int32_t> end_mark{0};
};

struct DbgState {
  int instance_count = 0;
  int highest_enabled_level = MAX_SUPPORTED_TRACE_LEVEL;
  int enabled_levels[kLevelCount] = {};  // sorted
  int enabled_count = 0;
  DWORD level_options[kLevelCount] = {};
  TraceFile level_files[kLevelCount];
  DWORD crash_report_options = 0;
  DWORD crash_report_open_mode = 3;
  char crash_report_path[kPathSize] = "";
  // Where the default report goes when the program's folder cannot take it: the folder the
  // program started in, beside its log. Empty for an installed program, whose report path
  // is that folder already, and once the program names a report path of its own.
  char crash_report_fallback[kPathSize] = "";
  TraceFile crash_report_file;
  AdditionalInfoCallback additional_info = nullptr;
  ReportDoneCallback report_done = ShowCrashMessage;
  MemoryBuffer memory;
  int frame_skip = -1;
  int nesting_base = -1;
  DWORD stack_options = kDefaultStackOptions;
  LPTOP_LEVEL_EXCEPTION_FILTER previous_filter = nullptr;
  bool filter_installed = false;
  SymbolSource* symbols = nullptr;  // replacement for tests; null: the platform's
  MemoryReader* memory_reader = nullptr;
};

extern constinit DbgState g_dbg;

// Opens the crash report file if it is not open yet, at its path or else at the fallback
// path, which then becomes the report's path; when neither opens, standard error takes
// the report and the report's path is empty.
void OpenCrashReportFile();

bool IsValidLevel(int level);
bool IsLevelEnabled(int level);
SymbolSource& Symbols();
MemoryReader& Memory();

// The size of one argument word.
constexpr std::size_t kWordBytes = sizeof(std::uintptr_t);

}  // namespace __dbg_util
