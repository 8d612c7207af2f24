// The tracer on the running program (this file is built without optimisation, as a
// debugger sees code best): real stacks, source lines, argument values from the debugging
// information, the calling function in a prefix, a deadlock report, and other threads
// stopped and walked.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <csignal>
#include <string>
#include <set>
#include <thread>
#include <vector>

#include "debug.h"
#include "common/log/critical_trace_hook.h"
#include "common/log/log.h"
#include "debug_capture.h"
#include "platform/debug/exception_filter.h"
#include "platform/debug/process_info.h"
#include "platform/kernel/thread.h"
#include "support/descriptors.h"
#include "support/scratch_dir.h"

namespace {

using namespace __dbg_util;
using debug_test::DebugCapture;
using test_support::ScratchDir;

int g_trace_line = 0;

// noinline keeps this call in its own frame. The int, char* and string parameters give the
// formatter one argument of each kind to print from the debugging information. The casts only keep
// the unused parameters from raising warnings.
__attribute__((noinline)) void LevelTwo(int depth, char* label, const std::string& text) {
  (void)depth;
  (void)label;
  (void)text;
  // __LINE__ + 1 is the line of the Trace call just below. The test then matches the real line
  // number without writing it into the expectation.
  g_trace_line = __LINE__ + 1;
  // A Trace with no text writes the call stack, and its first frame must be this function.
  g_dbgUtil(__FILE__, __LINE__, 3).Trace();
}

__attribute__((noinline)) void LevelOne() {
  // An array rather than a string literal, so LevelTwo receives a char* pointing at "two".
  char label[] = "two";
  LevelTwo(2, label, "text");
}

TEST(LiveTraceTest, FirstFrameIsTheCallerWithItsLineAndArguments) {
  DebugCapture capture;
  LevelOne();
  // The pieces come in pairs after piece 0: a "file(line)" location, then the function text with
  // its arguments. Piece 1 is LevelTwo's location, piece 2 its function text, and piece 4
  // LevelOne's function text.
  std::vector<std::string> pieces = capture.Pieces();
  ASSERT_GE(pieces.size(), 5u);
  EXPECT_NE(pieces[1].find("live_trace_test.cpp(" + std::to_string(g_trace_line) + ")"), std::string::npos) << pieces[1];
  EXPECT_NE(pieces[2].find("LevelTwo(int=2,char*=\"two\",basic_string<> const&=\"text\") + "), std::string::npos)
      << pieces[2];
  EXPECT_NE(pieces[4].find("LevelOne() + "), std::string::npos) << pieces[4];
  // Piece 1 and piece 3 are both locations. Equal sizes show the locations are padded to one
  // width, so the function texts start in one column.
  EXPECT_EQ(pieces[1].size(), pieces[3].size()) << "one column for all frame texts";
  // No frame of the tracer's own namespace may appear: the walk starts at the caller.
  for (const std::string& piece : pieces) EXPECT_EQ(piece.find("__dbg_util::"), std::string::npos) << piece;
}

// Descriptors open before any test ran: the test program may have inherited some.
const std::set<int> g_descriptors_at_start = test_support::OpenDescriptors();

// The trace above loads symbols, which can open files. InheritableSince lists the descriptors
// opened since startup that a child started by exec would inherit, and that list must be empty.
TEST(LiveTraceTest, TheFilesTheSymbolLookUpKeepsOpenAreClosedOnExec) {
  DebugCapture capture;
  LevelOne();
  EXPECT_EQ(test_support::InheritableSince(g_descriptors_at_start), std::vector<std::string>{});
}

// TraceFnName adds the calling function's name to the prefix, ahead of the " : " that separates
// prefix and text.
__attribute__((noinline)) void NamedCaller() { g_dbgUtil(__FILE__, __LINE__, 3 | TraceFnName).Trace("named"); }

TEST(LiveTraceTest, PrefixNamesTheCallingFunction) {
  DebugCapture capture;
  NamedCaller();
  std::string first = capture.Pieces().at(0);
  EXPECT_NE(first.find("] `anonymous namespace'::NamedCaller : named\r\n"), std::string::npos)
      << "the function's own ' : ' ends the prefix: " << first;
}

int g_critical_calls = 0;

TEST(LiveTraceTest, CriticalLogEntryTracesTheLogsStackFirst) {
  // The hook must exist before the entry is logged, or no stack would be traced at all.
  ASSERT_NE(LogGetCriticalTraceHook(), nullptr) << "installed by the log's tracer";
  DebugCapture capture;
  // The callback counts calls so the test can show it ran once, after the stack was written. It is
  // reset right after the entry so later tests are not affected.
  LogSetCriticalCallback([](char*) { ++g_critical_calls; });
  LOG_C("broken\n");
  LogSetCriticalCallback(nullptr);
  std::vector<std::string> pieces = capture.Pieces();
  ASSERT_GE(pieces.size(), 3u);
  EXPECT_NE(pieces[0].find("] : Call stack info:\r\n"), std::string::npos) << pieces[0];
  // The first frame is inside the log code, and this test's own function appears further down.
  EXPECT_NE(pieces[1].find("/common/log/"), std::string::npos) << "the stack starts in the log: " << pieces[1];
  EXPECT_NE(capture.All().find("CriticalLogEntryTracesTheLogsStackFirst"), std::string::npos);
  EXPECT_EQ(g_critical_calls, 1) << "then the application's callback";
}

TEST(LiveTraceTest, PlacesOutsideEveryModule) {
  std::string out;
  // Address 16 lies in no loaded module. GetLocation returns false and still fills the text with
  // "?(?)".
  EXPECT_FALSE(CDbgUtil::GetLocation(16, out));
  EXPECT_EQ(out, "?(?)");
}

TEST(LiveTraceTest, SymbolSetUpCountsFramesAndBuildsThePath) {
  EXPECT_EQ(CDbgUtil::GetFrameSkipCount(), 2);
  EXPECT_EQ(CDbgUtil::GetNestingBase(), 3);
  std::string path;
  // The call returns false because the handler is already set up, but it still writes the path.
  // For an executable at /a/b/debug_tests the path is "/a/b/", the folder with its trailing slash.
  EXPECT_FALSE(g_dbgUtil.BuildSymbolSearchPath(path)) << "the log's tracer set the symbol handler up first";
  char module[4096];
  GetModuleFileNameA(nullptr, module, sizeof module);
  std::string executable = module;
  EXPECT_EQ(path, executable.substr(0, executable.rfind('/') + 1));
}

// Deadlock mode: the calling thread's stack, the configuration, the optional sections, and
// the report-done callback instead of the message.
struct DoneCall {
  // Set only when the callback got no exception pointers, which is how a deadlock report calls it.
  bool called = false;
  std::string report_name;
  std::string exe_name;
};
DoneCall g_done;

// Records what the report-done callback receives. The two unnamed strings and the trace file are
// ignored.
void RecordDone(EXCEPTION_POINTERS* ep, TraceFile*, const char*, const char* report_name, const char*,
                const char* exe_name) {
  g_done.called = ep == nullptr;
  g_done.report_name = report_name ? report_name : "";
  g_done.exe_name = exe_name ? exe_name : "";
}

// Writes the text that appears under "Additional information" in the report.
void AddInformation(char* text) { std::strcpy(text, "operator notes\r\n"); }

// noinline keeps this function as its own frame, so it is the first line of the report's call
// stack. Passing nullptr for the exception selects deadlock mode.
__attribute__((noinline)) LONG ReportDeadlockHere() { return LogUnitTracer().WriteCrashReport(nullptr, false); }

TEST(LiveTraceTest, DeadlockReportHasTheCallersStackAndTheSections) {
  ScratchDir dir;
  std::string path = dir / "CrashReport.txt";
  // Old content lets the test check that opening the report empties the file.
  ScratchDir::Write(path, "an older report\r\n");
  std::string saved_path = CDbgUtil::GetCrashReportPath();
  CDbgUtil::SetCrashReportPath(path.c_str());
  CDbgUtil::SetCrashCallbacks(AddInformation, RecordDone);
  // Level 3 is routed into the memory buffer, so "buffered line" shows up in the report's
  // buffered-traces section.
  ASSERT_TRUE(CDbgUtil::SetMemoryBuffer(64 + MAX_TRACE_MSG_LEN, 64));
  CDbgUtil::SetLevelOptions(3, TraceMemBuffer);
  CDbgUtil::Output(3, "buffered line\r\n");

  EXPECT_EQ(ReportDeadlockHere(), EXCEPTION_CONTINUE_SEARCH);

  // Every setting is restored before the first ASSERT. An ASSERT returns from the test on failure
  // and would leave the next tests with changed settings.
  CDbgUtil::SetLevelOptions(3, kDefaultLevelOptions);
  CDbgUtil::SetMemoryBuffer(0, 0);
  CDbgUtil::SetCrashCallbacks(nullptr, ShowCrashMessage);
  CDbgUtil::SetCrashReportPath(saved_path.c_str());
  std::string report = ScratchDir::Read(path);
  std::string heading = "Deadlock detected in the thread " + std::to_string(GetCurrentThreadId()) + ". Call stack:\r\n";
  // rfind(heading, 0) == 0 is a starts-with test: the heading must be at offset 0, not after the
  // older text.
  ASSERT_EQ(report.rfind(heading, 0), 0u) << "emptied when opened: " << report;
  std::size_t first_line_end = report.find("\r\n", heading.size());
  EXPECT_NE(report.substr(heading.size(), first_line_end - heading.size()).find("ReportDeadlockHere()"), std::string::npos)
      << report;
  EXPECT_EQ(report.find(" -> Call stack (thread"), std::string::npos) << "no other thread is stopped";
  std::size_t configuration = report.find(" -> Computer configuration:\r\n        OS type: Linux\r\n");
  std::size_t additional = report.find(" -> Additional information:\r\noperator notes\r\n");
  std::size_t buffered = report.find(" -> Buffered traces:\r\nbuffered line\r\n");
  EXPECT_NE(configuration, std::string::npos);
  EXPECT_NE(additional, std::string::npos);
  EXPECT_NE(buffered, std::string::npos);
  // The sections must come in this order: configuration, then additional information, then
  // buffered traces.
  EXPECT_LT(configuration, additional);
  EXPECT_LT(additional, buffered);
  EXPECT_TRUE(g_done.called);
  EXPECT_EQ(g_done.report_name, "CrashReport.txt");
  EXPECT_EQ(g_done.exe_name, "debug_tests");
}

TEST(LiveTraceTest, ReportTextsGetThePrefixOfTheReportsOptions) {
  ScratchDir dir;
  std::string path = dir / "CrashReport.txt";
  std::string saved_path = CDbgUtil::GetCrashReportPath();
  CDbgUtil::SetCrashReportPath(path.c_str());
  CDbgUtil::SetCrashCallbacks(nullptr, RecordDone);
  // With TraceThreadId the report's texts carry the thread id as their prefix.
  CDbgUtil::SetCrashReportOptions(TraceThreadId);
  ReportDeadlockHere();
  CDbgUtil::SetCrashReportOptions(0);
  CDbgUtil::SetCrashCallbacks(nullptr, ShowCrashMessage);
  CDbgUtil::SetCrashReportPath(saved_path.c_str());
  std::string id = std::to_string(GetCurrentThreadId());
  // The id is padded with zeros to at least five digits. For id 123 this gives "[00123]"; for
  // 1234567 the count is 5 - 5 = 0 and no zeros are added.
  EXPECT_EQ(ScratchDir::Read(path).rfind("[" + std::string(5 - std::min<std::size_t>(5, id.size()), '0') + id +
                                             "] : Deadlock detected in the thread " + id + ". Call stack:\r\n",
                                         0),
            0u)
      << ScratchDir::Read(path).substr(0, 200);
}

TEST(LiveTraceTest, GuardedStepsSurviveFaults) {
  // RunGuarded returns false when the step faults.
  EXPECT_FALSE(platform::debug::RunGuarded([] {
    // The lowest page is never mapped; a null pointer would stop the undefined-behaviour
    // checker of a sanitizer build first.
    *reinterpret_cast<volatile int*>(std::uintptr_t{16}) = 1;
  }));
  bool inner_failed = false;
  EXPECT_TRUE(platform::debug::RunGuarded([&] {
    // A fault inside a nested guard is caught by the inner guard. The outer step then finishes
    // normally and the outer call returns true.
    inner_failed = !platform::debug::RunGuarded([] { std::raise(SIGFPE); });
  }));
  EXPECT_TRUE(inner_failed);
  EXPECT_TRUE(platform::debug::RunGuarded([] {}));
}

// A thread that waits in a known function until released.
class ParkedThread {
 public:
  explicit ParkedThread(bool block_park_signal) {
    // The constructor only returns after the thread has published its id, so Suspend can open it
    // right away.
    m_thread = std::thread([this, block_park_signal] { Body(block_park_signal); });
    while (!m_ready.load()) std::this_thread::yield();
  }
  ~ParkedThread() {
    // Releases the wait loop first; join would otherwise never return.
    m_release.store(true);
    m_thread.join();
  }
  // Opens the thread and asks it to stop; the handle, or null.
  HANDLE Suspend() const {
    HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT, FALSE, m_id.load());
    // SuspendThread returns the previous suspend count. Anything but 0 means the thread was
    // already stopped or the call failed, and then no handle is returned.
    if (thread && SuspendThread(thread) != 0) return nullptr;
    return thread;
  }

 private:
  __attribute__((noinline)) void Body(bool block_park_signal) {
    // Blocking every signal before the id is published means that any signal sent to this thread
    // stays pending while it is parked.
    if (block_park_signal) {
      sigset_t all;
      sigfillset(&all);
      pthread_sigmask(SIG_BLOCK, &all, nullptr);
    }
    m_id.store(GetCurrentThreadId());
    m_ready.store(true);
    while (!m_release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  std::atomic<bool> m_ready{false};
  std::atomic<bool> m_release{false};
  std::atomic<DWORD> m_id{0};
  std::thread m_thread;
};

TEST(LiveTraceTest, StoppedThreadIsWalkedFromAnotherThread) {
  ParkedThread parked(false);
  HANDLE thread = parked.Suspend();
  ASSERT_NE(thread, nullptr);
  CONTEXT context;
  ASSERT_TRUE(GetThreadContext(thread, &context));
  DebugCapture capture;
  g_dbgUtil.WalkStack(0, context, 0, thread, true);
  // ResumeThread returns the previous count: 1 after exactly one suspension.
  EXPECT_EQ(ResumeThread(thread), 1u);
  EXPECT_NE(capture.All().find("ParkedThread::Body(bool="), std::string::npos) << capture.All();
  EXPECT_EQ(OpenThread(THREAD_GET_CONTEXT, FALSE, 0x7FFFFFF0), nullptr) << "no such thread";
  // Suspending the calling thread fails with (DWORD)-1.
  EXPECT_EQ(SuspendThread(GetCurrentThread()), static_cast<DWORD>(-1)) << "the calling thread cannot park itself";
}

TEST(LiveTraceTest, ThreadThatBlocksTheSignalOnlyLosesItsContext) {
  ParkedThread parked(true);
  HANDLE thread = parked.Suspend();
  ASSERT_NE(thread, nullptr);
  CONTEXT context;
  // The thread still counts as suspended, but with every signal blocked it never hands over its
  // registers, so GetThreadContext fails.
  EXPECT_FALSE(GetThreadContext(thread, &context));
  ResumeThread(thread);
}

}  // namespace
