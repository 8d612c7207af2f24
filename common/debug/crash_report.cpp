// The crash report "CrashReport.txt": the exception and the registers, the call stack of
// the faulting thread and of every other thread (stopped first), the computer's
// configuration, optional additional information and buffered traces; then the message
// and the end of the process. Each step runs guarded: a fault inside one ends that step
// and the report goes on with the next.
#include <cstdio>
#include <cstring>

#include "common/debug/assertion.h"
#include "common/debug/dbg_state.h"
#include "common/debug/tool_help.h"
#include "platform/debug/exception_filter.h"
#include "platform/debug/process_info.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/thread.h"

namespace __dbg_util {
namespace {

// The report's threads, the calling one included.
constexpr int kThreadTable = 64;
constexpr std::size_t kTextArea = 4096;
constexpr std::size_t kExecutablePathArea = 260;

struct ThreadEntry {
  DWORD id;
  HANDLE handle;
};

// One report at a time runs (the filter lets a single thread in), so the report's buffer
// is a static area: no allocation is needed when the heap may be what failed.
struct ReportBuffer {
  char text[kTextArea];
  char executable[kExecutablePathArea];
  CONTEXT context;
};
ReportBuffer g_report;

// Stops every other thread of the process; the table's 64 entries bound how many. Threads
// beyond them run on and get no stack section.
void SuspendOtherThreads(ThreadEntry* table, int& count) {
  CToolHelp tool_help;
  if (!tool_help.IsUsable() || !tool_help.HasOpenThread() || !tool_help.CreateSnapshot(TH32CS_SNAPTHREAD)) return;
  DWORD self = GetCurrentThreadId();
  DWORD process = GetCurrentProcessId();
  for (bool more = tool_help.FirstThread(); more && count < kThreadTable; more = tool_help.NextThread()) {
    if (tool_help.ThreadOwner() != process || tool_help.ThreadId() == self) continue;
    HANDLE handle = tool_help.OpenCurrentThread(THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT, FALSE);
    table[count++] = ThreadEntry{tool_help.ThreadId(), handle};
    if (handle) SuspendThread(handle);
  }
}

void AppendToReport(const char* text, std::size_t length) {
  TraceFile* file = nullptr;
  CDbgUtil::GetLevelOptions(CRASH_REPORT_LEVEL, &file);
  if (file) file->Append(text, length);
}

void AppendToReport(const char* text) { AppendToReport(text, std::strlen(text)); }

void FormatExceptionText(char* text, std::size_t size, const EXCEPTION_POINTERS* ep, DWORD last_error) {
  const EXCEPTION_RECORD& r = *ep->ExceptionRecord;
  const CONTEXT& c = *ep->ContextRecord;
  int thread = static_cast<int>(GetCurrentThreadId());
  auto u = [](DWORD64 value) { return static_cast<unsigned long>(value); };
  std::snprintf(text, size,
                "Unhandled exception 0x%08X (%s) caught at address 0x%08lX in the thread %d.\r\n"
                " -> Registers:\r\n"
                "        RAX = 0x%08lX, RBX = 0x%08lX, RCX = 0x%08lX, RDX = 0x%08lX, \r\n"
                "        RSI = 0x%08lX, RDI = 0x%08lX, RBP = 0x%08lX, RSP = 0x%08lX, \r\n"
                "        R8 = 0x%08lX, R9 = 0x%08lX, R10 = 0x%08lX, R11 = 0x%08lX, \r\n"
                "        R12 = 0x%08lX, R13 = 0x%08lX, R14 = 0x%08lX, R15 = 0x%08lX, \r\n"
                "        EFlags = 0x%08X, CS = 0x%04X, SS = 0x%04X, DS = 0x%04X, ES = 0x%0X, FS = 0x%04X, GS = 0x%04X\r\n"
                " -> Last error: 0x%08X\r\n"
                " -> Call stack (thread %d):\r\n",
                r.ExceptionCode, GetExceptionName(r.ExceptionCode),
                static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(r.ExceptionAddress)), thread, u(c.Rax),
                u(c.Rbx), u(c.Rcx), u(c.Rdx), u(c.Rsi), u(c.Rdi), u(c.Rbp), u(c.Rsp), u(c.R8), u(c.R9), u(c.R10),
                u(c.R11), u(c.R12), u(c.R13), u(c.R14), u(c.R15), c.EFlags, c.SegCs, c.SegSs, c.SegDs, c.SegEs, c.SegFs,
                c.SegGs, last_error, thread);
}

bool AnyLevelBuffersTraces() {
  for (int level = 0; level <= MAX_SUPPORTED_TRACE_LEVEL; ++level)
    if (CDbgUtil::GetLevelOptions(level) & TraceMemBuffer) return true;
  return false;
}

}  // namespace

LPTOP_LEVEL_EXCEPTION_FILTER* InstallCrashFilter() {
  if (!g_dbg.filter_installed) {
    g_dbg.filter_installed = true;
    g_dbg.previous_filter = SetUnhandledExceptionFilter(CrashExceptionFilter);
  }
  return &g_dbg.previous_filter;
}

LONG CrashExceptionFilter(EXCEPTION_POINTERS* ep) { return LogUnitTracer().WriteCrashReport(ep, false); }

void CDbgUtil::WriteReportText(char* text) {
  std::size_t length = std::strlen(text);
  if (*m_pdwCrashRptOpts & 0xFF) {
    // The prefix is built in the rest of the text area, after the text's terminator.
    bool inside = text >= g_report.text && text < g_report.text + kTextArea;
    std::size_t room = inside ? kTextArea - static_cast<std::size_t>(text - g_report.text) - length - 1 : 0;
    char* prefixed = text + length + 1;
    if (room > 1 && platform::debug::RunGuarded([&] {
          BuildPrefix(CRASH_REPORT_LEVEL, prefixed, room, text, 0, static_cast<DWORD>(-1));
        })) {
      AppendToReport(prefixed);
      return;
    }
  }
  AppendToReport(text, length);
}

__attribute__((noinline)) LONG CDbgUtil::WriteCrashReport(EXCEPTION_POINTERS* ep, bool terminate) {
  using platform::debug::RunGuarded;
  // The program's last error, read before the report's own calls (the thread list ends with
  // "no more files") replace it.
  DWORD last_error = static_cast<DWORD>(-1);
  RunGuarded([&] { last_error = GetLastError(); });
  bool suspend = ep || terminate;
  ThreadEntry table[kThreadTable] = {};
  int count = 1;
  table[0] = ThreadEntry{GetCurrentThreadId(), GetCurrentThread()};
  CThreadPriorityBoost boost(THREAD_PRIORITY_TIME_CRITICAL);
  if (suspend) RunGuarded([&] { SuspendOtherThreads(table, count); });
  ReportBuffer& buffer = g_report;
  if (!RunGuarded([&] { OpenCrashReportFile(); }))
    return EXCEPTION_CONTINUE_SEARCH;
  if (ep) {
    RunGuarded([&] {
      FormatExceptionText(buffer.text, sizeof buffer.text, ep, last_error);
      DBG_ASSERT(!(*m_pdwCrashRptOpts & (TraceDbgOutput | TraceFnMask | ExtraNestingMask)),
                 "!(*m_pdwCrashRptOpts & (TraceDbgOutput | TraceFnMask | ExtraNestingMask))");
      WriteReportText(buffer.text);
    });
    RunGuarded([&] {
      std::memcpy(&buffer.context, ep->ContextRecord, sizeof buffer.context);
      WalkStack(CRASH_REPORT_LEVEL, buffer.context, 0, GetCurrentThread(), true);
    });
  } else {
    // Captured here, in a frame that lives on while the step walks from it. The capture
    // adds no frames of the platform's below this one, so the walk passes over none by
    // count: this frame is the tracer's own and the caller comes first.
    RtlCaptureContext(&buffer.context);
    RunGuarded([&] {
      std::snprintf(buffer.text, sizeof buffer.text, "Deadlock detected in the thread %d. Call stack:\r\n",
                    static_cast<int>(GetCurrentThreadId()));
      WriteReportText(buffer.text);
      WalkStack(CRASH_REPORT_LEVEL, buffer.context, 0, GetCurrentThread(), true);
    });
  }
  // Each thread's stack is a step of its own, so a fault in one walk costs only that stack.
  for (int i = 1; suspend && i < count; ++i) {
    if (!table[i].handle) continue;
    RunGuarded([&] {
      if (!GetThreadContext(table[i].handle, &buffer.context)) return;
      char heading[64];
      std::snprintf(heading, sizeof heading, " -> Call stack (thread %d):\r\n", static_cast<int>(table[i].id));
      AppendToReport(heading);
      WalkStack(CRASH_REPORT_LEVEL, buffer.context, 0, table[i].handle, true);
    });
  }
  RunGuarded([&] {
    AppendToReport(" -> Computer configuration:\r\n");
    GetComputerConfiguration(buffer.text, sizeof buffer.text);
    AppendToReport(buffer.text);
    if (!g_dbg.additional_info) return;
    buffer.text[0] = '\0';
    g_dbg.additional_info(buffer.text);
    buffer.text[sizeof buffer.text - 1] = '\0';
    if (!buffer.text[0]) return;
    AppendToReport(" -> Additional information:\r\n");
    AppendToReport(buffer.text);
  });
  RunGuarded([&] {
    if (!AnyLevelBuffersTraces()) return;
    AppendToReport(" -> Buffered traces:\r\n");
    DumpMemoryBuffer(CRASH_REPORT_LEVEL);
  });
  RunGuarded([&] {
    if (!g_dbg.report_done) return;
    buffer.executable[0] = '\0';
    RunGuarded([&] {
      DWORD length = GetModuleFileNameA(nullptr, buffer.executable, sizeof buffer.executable);
      if (length >= sizeof buffer.executable) buffer.executable[0] = '\0';
    });
    g_dbg.report_done(ep, &g_dbg.crash_report_file, g_dbg.crash_report_path, GetFileNamePart(g_dbg.crash_report_path),
                      buffer.executable, GetFileNamePart(buffer.executable));
  });
  if (terminate) TerminateProcess(GetCurrentProcess(), 1);
  LONG result = ep && g_dbg.previous_filter ? g_dbg.previous_filter(ep) : EXCEPTION_CONTINUE_SEARCH;
  DBG_KEEP_FRAME();
  return result;
}

}  // namespace __dbg_util
