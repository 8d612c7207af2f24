// The call-stack tracer. A trace message gets a configurable prefix (source position, time
// of day, process and thread ids, CPU times, calling function) and is followed by the call
// stack of the calling thread; the same machinery writes the crash report
// "CrashReport.txt" when an exception reaches no handler. Every unit that includes "debug.h"
// owns one CDbgUtil object; all objects of a process share one set of settings, files and
// buffers. The first object built sets up the symbol handler and installs the crash-report
// handler.
//
// Use: g_dbgUtil(__FILE__, __LINE__, 3).Trace();  a prefixed "Call stack info:" and the stack.
// Texts end in "\r\n". Addresses are printed in full, at least eight hexadecimal digits.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

#include "debug/symbol_source.h"
#include "platform/debug/context.h"
#include "platform/debug/exception_filter.h"
#include "platform/debug/trace_file.h"
#include "platform/types/wintypes.h"

namespace __dbg_util {

using platform::debug::TraceFile;

constexpr int MAX_TRACE_MSG_LEN = 1024;
constexpr int MAX_SUPPORTED_TRACE_LEVEL = 9;
constexpr int CRASH_REPORT_LEVEL = -2;

// Option words (one per level, one for the crash report, one for stack output) and call-site flags.
enum : DWORD {
  TraceTime = 0x1,
  TraceFileLine = 0x2,
  TraceProcessId = 0x4,
  TraceThreadId = 0x8,
  TraceProcessTimes = 0x10,
  TraceThreadTimes = 0x20,
  TraceCpuTime = 0x40,
  TraceFnName = 0x100,
  TraceFnArgTypes = 0x200,
  TraceFnArgs = 0x400,
  TraceFnDisplacement = 0x800,
  TraceFnNoTemplateArgs = 0x1000,
  TraceFnStringsOnly = 0x2000,
  TraceFnWordNotString = 0x4000,
  TraceFnDecorated = 0x8000,
  TraceMicroseconds = 0x10000,
  TraceHexIds = 0x20000,
  TraceFnDecimal = 0x40000,
  TraceFnHex = 0x80000,
  TraceFnHexDisplacement = 0x100000,
  TraceDbgOutput = 0x400000,
  TraceMemBuffer = 0x800000,
  TraceFnMask = 0x1CBF00,
  // In call-site flags: 0 to 3 further frames to pass over when the prefix names the caller.
  ExtraNestingMask = 0xC000,
};

// Call-site flags: add the prefix; end the message with "\r\n".
constexpr DWORD kCallSitePrefix = 0x1;
constexpr DWORD kCallSiteLineEnd = 0x2;

// The level option word set by the first construction: time with microseconds and the
// thread id, to the debugger output.
constexpr DWORD kDefaultLevelOptions = TraceTime | TraceThreadId | TraceMicroseconds | TraceDbgOutput;
constexpr DWORD kDefaultStackOptions =
    TraceFileLine | TraceFnArgs | TraceFnDisplacement | TraceFnNoTemplateArgs | TraceFnStringsOnly;

// Called with an empty text area of 4096 characters to fill for the crash report.
using AdditionalInfoCallback = void (*)(char* text);
// Called when the report is written; the default shows the crash message and ends the process.
using ReportDoneCallback = void (*)(EXCEPTION_POINTERS* ep, TraceFile* file, const char* report_path,
                                    const char* report_name, const char* exe_path, const char* exe_name);

// Raises the calling thread's priority for the duration of an output and restores it.
class CThreadPriorityBoost {
 public:
  explicit CThreadPriorityBoost(int priority);
  CThreadPriorityBoost(bool start, int priority);
  ~CThreadPriorityBoost();
  CThreadPriorityBoost(const CThreadPriorityBoost&) = delete;
  CThreadPriorityBoost& operator=(const CThreadPriorityBoost&) = delete;

  void Start(int priority);
  void End();

 private:
  int m_nSavedPriority = 0;
  HANDLE m_hThread = nullptr;
};

class CDbgUtil {
 public:
  CDbgUtil();
  ~CDbgUtil();
  CDbgUtil(const CDbgUtil&) = delete;
  CDbgUtil& operator=(const CDbgUtil&) = delete;

  // Stores the call site for the Trace that follows on the result.
  CDbgUtil& operator()(const char* file, int line, DWORD flags);
  // Level-0 trace of a printf-style message (none for a null fmt), then the call stack.
  void Trace(const char* fmt = nullptr, ...) __attribute__((format(printf, 2, 3)));

  // Message (or "Call stack info:") and the call stack of the calling thread.
  void TraceV(int level, DWORD flags, const char* fmt, va_list args);
  // Formats and outputs one message: flags 0x1 prefix, 0x2 line end.
  void TraceMessage(int level, DWORD flags, const char* fmt, va_list args);
  // Outputs a ready text, with the prefix when flags has 0x1.
  void TraceString(int level, const char* text, DWORD flags);
  // Writes the prefix followed by text into out (size characters); opts (DWORD)-1 stands
  // for the level's option word. False when the calling function's text did not fit: out
  // then holds the prefix built so far, without text.
  bool BuildPrefix(int level, char* out, std::size_t size, const char* text, DWORD fnFlags, DWORD opts);

  // The level's option word and, when asked, its file (for CRASH_REPORT_LEVEL the
  // crash-report file, opened on this request).
  static DWORD GetLevelOptions(int level, TraceFile** file = nullptr);
  static void Output(int level, const char* text);
  static void WriteToLevelFile(int level, const char* text, DWORD length);
  static void WriteToMemoryBuffer(const char* text, DWORD size);
  static void DumpMemoryBuffer(int level);
  static bool OpenTraceFile(TraceFile& file, const char* path, DWORD mode);

  // The symbol handler and stack walks.
  void InitSymbolHandler();
  // False when another initialiser of the symbol handler exists in the process.
  bool BuildSymbolSearchPath(std::string& out);
  void WalkStack(int level, CONTEXT& context, DWORD skip, HANDLE thread, bool platformWalk);
  std::string GetFunctionName(DWORD fnFlags, int nesting);
  static bool GetLocation(std::uintptr_t address, std::string& out);
  void OutputStackLine(int level, const char* text);

  // One frame's function, argument types and values, and offset.
  static bool FormatSymbol(std::uintptr_t pc, std::uintptr_t frame, DWORD dwInfoFlags, std::string& out);
  static std::string FormatArgValue(std::string& type, DWORD flags, std::uintptr_t& argPtr, std::size_t tmplStart,
                                    std::size_t& tmplEnd, bool& lostTrack);
  static std::string FormatStringArg(const std::string& type, DWORD flags, std::size_t tmplEnd, std::uintptr_t& argPtr,
                                     bool wide, int words, int pointerWord, int indirections);
  static bool ReadStringArg(DWORD flags, std::string& out, std::uintptr_t address, bool wide);
  static std::string FormatRawArgs(std::uintptr_t& argPtr, DWORD count, const char* before, const char* after);
  static bool MatchTemplateArgs(const std::string& s, std::size_t base, std::size_t& pos, std::size_t& start,
                                std::size_t& end);
  static int CountIndirections(const std::string& type, std::size_t from, bool& reference);
  static void ReplaceAll(std::string& s, const std::string& from, const std::string& to);
  static bool IsPrintableString(std::uintptr_t text);
  static bool IsPrintableStringW(std::uintptr_t text);

  // The crash report: exception mode with ep, deadlock mode without.
  LONG WriteCrashReport(EXCEPTION_POINTERS* ep, bool terminate);
  // Appends one text of the report's text area to the crash-report file.
  void WriteReportText(char* text);

  // Settings the system leaves at their defaults; tests and tools may change them.
  static void SetLevelOptions(int level, DWORD options);
  static bool SetLevelFile(int level, const char* path, DWORD mode);
  static void SetEnabledLevels(const int* levels, int count, int highest);
  static void SetStackOptions(DWORD options);
  static DWORD GetStackOptions();
  static void SetCrashReportOptions(DWORD options);
  static void SetCrashReportPath(const char* path);
  static const char* GetCrashReportPath();
  static void SetCrashCallbacks(AdditionalInfoCallback additional, ReportDoneCallback done);
  // A memory buffer of size bytes that wraps after threshold; size must exceed threshold by
  // MAX_TRACE_MSG_LEN. Zero removes it.
  static bool SetMemoryBuffer(int size, int threshold);
  // Replaces the symbol handler and memory reads of the frame formatter; null restores them.
  static void SetSymbolSource(SymbolSource* symbols, MemoryReader* memory);
  static int GetFrameSkipCount();
  static int GetNestingBase();

 private:
  void CalibrateClock();
  // The time of day as 100-ns units of local time since 1601.
  LONGLONG LocalTimeNow() const;
  LONGLONG UtcTimeNow() const;
  void AppendTimes(char* out, std::size_t size, DWORD opts) const;
  void LoadOwnModuleSymbols();

  HANDLE m_hMutex = nullptr;
  const char* m_pszFile = "";
  int m_nLine = 0;
  DWORD m_dwFlags = 0;
  LONGLONG m_llFrequency = 0;
  LONGLONG m_llLocalTimeBase = 0;
  LONGLONG m_llUtcTimeBase = 0;
  DWORD* m_pdwCrashRptOpts;
};

// The previous unhandled-exception filter's location; the first call installs ours.
LPTOP_LEVEL_EXCEPTION_FILTER* InstallCrashFilter();
LONG CrashExceptionFilter(EXCEPTION_POINTERS* ep);
const char* GetExceptionName(DWORD code);
// The processor identification instruction, replaceable for tests.
using CpuidFunction = void (*)(std::uint32_t leaf, std::uint32_t registers[4]);
void GetComputerConfiguration(char* out, std::size_t size);
void GetProcessorInfo(char* out, std::size_t size, CpuidFunction cpuid);
void GetProcessorFeatures(char* out, std::size_t size, bool notAmd, DWORD features, DWORD extendedFeatures);
void ShowCrashMessage(EXCEPTION_POINTERS* ep, TraceFile* file, const char* report_path, const char* report_name,
                      const char* exe_path, const char* exe_name);
// The crash message text (cut to 255 characters); without a report path it says that no
// report file could be written.
std::string FormatCrashMessage(bool exception, const char* exe_name, const char* report_path);
const char* GetFileNamePart(const char* path);

// The log's own tracer (the log's critical entries trace through it) and the one that
// writes the crash report.
CDbgUtil& LogUnitTracer();

}  // namespace __dbg_util
