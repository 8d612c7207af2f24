// CDbgUtil's lifecycle and its trace entry points, and the log unit's own tracer, which the
// log's critical entries call.
#include <cstdio>
#include <cstring>

#include <unistd.h>

#include "common/debug/assertion.h"
#include "common/debug/dbg_state.h"
#include "common/debug/installed_program.h"
#include "common/log/critical_trace_hook.h"
#include "platform/debug/imagehlp.h"
#include "platform/debug/process_info.h"
#include "platform/kernel/handles.h"

namespace __dbg_util {
namespace {

constexpr char kReportFileName[] = "CrashReport.txt";

// The executable's directory followed by "CrashReport.txt", with the current directory,
// where the log goes, standing by in case the executable's directory cannot take the
// report. An installed program writes it in the current directory straight away: its
// folder is the system's, and root, who can write there, would leave a file that no
// package owns. A report that goes to the current directory already has nothing to fall
// back on. Empty when neither directory can be read.
void SetDefaultReportPath() {
  char start_report[kPathSize] = "";
  char folder[kPathSize];
  if (::getcwd(folder, sizeof folder)) {
    const char* separator = folder[std::strlen(folder) - 1] == '/' ? "" : "/";
    int length = std::snprintf(start_report, sizeof start_report, "%s%s%s", folder, separator, kReportFileName);
    if (length <= 0 || length >= kPathSize) start_report[0] = '\0';
  }
  char module[4096];
  DWORD length = GetModuleFileNameA(nullptr, module, sizeof module);
  if (length > 0 && length < sizeof module) {
    const char* slash = std::strrchr(module, '/');
    const char* backslash = std::strrchr(module, '\\');
    const char* last = slash > backslash ? slash : backslash;
    std::size_t directory = last ? static_cast<std::size_t>(last - module) + 1 : 0;
    if (InstalledProgramFolder(std::string_view(module, directory))) {
      std::memcpy(g_dbg.crash_report_path, start_report, kPathSize);
    } else {
      std::snprintf(g_dbg.crash_report_path, kPathSize, "%.*s%s", static_cast<int>(directory), module, kReportFileName);
    }
  }
  const bool same = std::strcmp(g_dbg.crash_report_path, start_report) == 0;
  std::snprintf(g_dbg.crash_report_fallback, kPathSize, "%s", same ? "" : start_report);
}

}  // namespace

bool InstalledProgramFolder(std::string_view folder) {
  return folder.starts_with("/usr/") || folder.starts_with("/opt/");
}

CDbgUtil::CDbgUtil() : m_pdwCrashRptOpts(&g_dbg.crash_report_options) {
  if (g_dbg.instance_count++ == 0) {
    SetDefaultReportPath();
    InitSymbolHandler();
    InstallCrashFilter();
    for (int level = 0; level < kLevelCount; ++level) {
      g_dbg.level_files[level].Close();
      g_dbg.level_options[level] = kDefaultLevelOptions;
    }
  }
  CalibrateClock();
}

CDbgUtil::~CDbgUtil() {
  if (--g_dbg.instance_count == 0 && m_hMutex) SymCleanup(GetCurrentProcess());
  if (m_hMutex) CloseHandle(m_hMutex);
}

CDbgUtil& CDbgUtil::operator()(const char* file, int line, DWORD flags) {
  m_pszFile = file ? file : "";
  m_nLine = line;
  m_dwFlags = flags;
  return *this;
}

// Trace and TraceV stay out of line and out of tail calls: the frame-skip count counts
// their two frames above the caller.
__attribute__((noinline)) void CDbgUtil::Trace(const char* fmt, ...) {
  if (!IsLevelEnabled(0)) return;
  va_list args;
  va_start(args, fmt);
  TraceV(0, m_dwFlags, fmt, args);
  va_end(args);
  DBG_KEEP_FRAME();
}

__attribute__((noinline)) void CDbgUtil::TraceV(int level, DWORD flags, const char* fmt, va_list args) {
  CONTEXT context;
  RtlCaptureContext(&context);
  if (fmt) TraceMessage(level, flags & ~static_cast<DWORD>(ExtraNestingMask), fmt, args);
  else TraceString(level, "Call stack info:\r\n", kCallSitePrefix);
  WalkStack(level, context, static_cast<DWORD>(g_dbg.frame_skip), GetCurrentThread(), true);
  DBG_KEEP_FRAME();
}

__attribute__((noinline)) void CDbgUtil::TraceMessage(int level, DWORD flags, const char* fmt, va_list args) {
  char message[MAX_TRACE_MSG_LEN];
  message[0] = '\0';
  bool complete = true;
  if (flags & kCallSitePrefix)
    complete = BuildPrefix(level, message, sizeof message, "", flags & (TraceFnMask | ExtraNestingMask), static_cast<DWORD>(-1));
  // The message is formatted after the prefix, never with it as the format: the prefix
  // holds file names and symbol texts in which a '%' would be taken for a conversion.
  std::size_t length = std::strlen(message);
  if (complete && fmt) std::vsnprintf(message + length, sizeof message - length, fmt, args);
  length = std::strlen(message);
  if (flags & kCallSiteLineEnd) {
    bool has_crlf = length >= 2 && message[length - 2] == '\r' && message[length - 1] == '\n';
    if (!has_crlf) {
      if (length > 0 && message[length - 1] == '\n') --length;
      if (length > sizeof message - 3) length = sizeof message - 3;
      std::memcpy(message + length, "\r\n", 3);
    }
  }
  Output(level, message);
  DBG_KEEP_FRAME();
}

__attribute__((noinline)) void CDbgUtil::TraceString(int level, const char* text, DWORD flags) {
  if (!(flags & kCallSitePrefix)) {
    Output(level, text);
    return;
  }
  char buffer[MAX_TRACE_MSG_LEN];
  BuildPrefix(level, buffer, sizeof buffer, text, flags & TraceFnMask, static_cast<DWORD>(-1));
  Output(level, buffer);
  DBG_KEEP_FRAME();
}

namespace {

// The log unit's tracer: built before every other object of the program, so that it is
// the one that sets up the symbol handler and installs the crash-report handler.
CDbgUtil g_logDbgUtil __attribute__((init_priority(101)));

// A critical log entry traces the log's call stack. This frame is passed over like the
// tracer's own, so the stack starts at the log.
void TraceCriticalEntry(const char* file, int line) {
  g_logDbgUtil(file, line, kCallSitePrefix | kCallSiteLineEnd).Trace();
  DBG_KEEP_FRAME();
}

struct CriticalTraceInstaller {
  CriticalTraceInstaller() { LogSetCriticalTraceHook(TraceCriticalEntry); }
} g_criticalTraceInstaller __attribute__((init_priority(101)));

}  // namespace

CDbgUtil& LogUnitTracer() { return g_logDbgUtil; }

}  // namespace __dbg_util
