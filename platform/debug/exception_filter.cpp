// Fatal signals and uncaught C++ exceptions to the unhandled-exception filter.
#include "platform/debug/exception_filter.h"

#include <setjmp.h>
#include <signal.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <exception>

#include "platform/debug/exception_codes.h"
#include "platform/debug/unwinder.h"
#include "platform/kernel/thread.h"

namespace platform::debug {
namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT};
constexpr int kFatalSignalCount = sizeof kFatalSignals / sizeof kFatalSignals[0];
// A report that has not ended after this long is stuck (a lock held by a stopped thread):
// the process ends with the report's exit code all the same.
constexpr unsigned kWatchdogSeconds = 60;

std::atomic<LPTOP_LEVEL_EXCEPTION_FILTER> g_filter{nullptr};
std::atomic<bool> g_installed{false};
std::atomic<int> g_reporting_tid{0};
struct sigaction g_previous[kFatalSignalCount];
std::terminate_handler g_previous_terminate = nullptr;

thread_local sigjmp_buf* t_guard = nullptr;

int CallingTid() { return static_cast<int>(::syscall(SYS_gettid)); }

const struct sigaction* PreviousAction(int signal_number) {
  for (int i = 0; i < kFatalSignalCount; ++i)
    if (kFatalSignals[i] == signal_number) return &g_previous[i];
  return nullptr;
}

void OnWatchdog(int) { ::_exit(1); }

void ArmWatchdog() {
  struct sigaction action {};
  action.sa_handler = OnWatchdog;
  ::sigaction(SIGALRM, &action, nullptr);
  ::alarm(kWatchdogSeconds);
}

// Only one thread reports; a second faulting thread waits for the first to end the process,
// and a fault inside the report outside any guarded step ends it at once.
bool EnterReport() {
  int expected = 0;
  int self = CallingTid();
  if (g_reporting_tid.compare_exchange_strong(expected, self)) return true;
  if (expected == self) ::_exit(1);
  for (;;) ::pause();
}

LONG RunFilter(EXCEPTION_RECORD* record, CONTEXT* context) {
  LPTOP_LEVEL_EXCEPTION_FILTER filter = g_filter.load();
  if (!filter) return EXCEPTION_CONTINUE_SEARCH;
  ArmWatchdog();
  EXCEPTION_POINTERS pointers{record, context};
  LONG result = filter(&pointers);
  ::alarm(0);
  return result;
}

// The handling that was in place before the filter: a handler of its own is called, the
// default action is taken by raising the signal again with the default disposition.
void PassOn(int signal_number, siginfo_t* info, void* ucontext) {
  const struct sigaction* previous = PreviousAction(signal_number);
  if (previous && (previous->sa_flags & SA_SIGINFO) && previous->sa_sigaction) {
    previous->sa_sigaction(signal_number, info, ucontext);
    return;
  }
  if (previous && previous->sa_handler != SIG_DFL && previous->sa_handler != SIG_IGN && previous->sa_handler) {
    previous->sa_handler(signal_number);
    return;
  }
  ::signal(signal_number, SIG_DFL);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signal_number);
  ::sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  ::syscall(SYS_tgkill, ::getpid(), CallingTid(), signal_number);
}

void FollowResult(LONG result, int signal_number, siginfo_t* info, void* ucontext) {
  if (result == EXCEPTION_EXECUTE_HANDLER) ::_exit(1);
  g_reporting_tid.store(0);
  if (result == EXCEPTION_CONTINUE_EXECUTION) return;
  PassOn(signal_number, info, ucontext);
}

void OnFatalSignal(int signal_number, siginfo_t* info, void* ucontext) {
  if (sigjmp_buf* guard = t_guard) siglongjmp(*guard, 1);
  EnterReport();
  CONTEXT context;
  ContextFromSignal(ucontext, &context);
  EXCEPTION_RECORD record{};
  auto fault_address = reinterpret_cast<std::uintptr_t>(info->si_addr);
  record.ExceptionCode = ExceptionCodeForSignal(signal_number, info->si_code, fault_address, context.Rsp);
  record.ExceptionAddress = reinterpret_cast<LPVOID>(context.Rip);
  if (signal_number == SIGSEGV || signal_number == SIGBUS) {
    // As on the original platform: whether the access was a write, and the address.
    const auto* uc = static_cast<const ucontext_t*>(ucontext);
    record.NumberParameters = 2;
    record.ExceptionInformation[0] = (uc->uc_mcontext.gregs[REG_ERR] & 2) ? 1 : 0;
    record.ExceptionInformation[1] = fault_address;
  }
  FollowResult(RunFilter(&record, &context), signal_number, info, ucontext);
}

[[noreturn]] void OnTerminate() {
  CONTEXT context;
  RtlCaptureContext(&context);
  EnterReport();
  EXCEPTION_RECORD record{};
  record.ExceptionCode = EXCEPTION_CPP_UNHANDLED;
  record.ExceptionAddress = reinterpret_cast<LPVOID>(context.Rip);
  LONG result = RunFilter(&record, &context);
  if (result == EXCEPTION_EXECUTE_HANDLER) ::_exit(1);
  // The handling before ours ends the program; its abort must not come back here.
  ::signal(SIGABRT, SIG_DFL);
  if (g_previous_terminate) g_previous_terminate();
  std::abort();
}

void InstallHandlers() {
  EnsureAlternateStack();
  LoadUnwinder();  // now, not inside a report
  struct sigaction action {};
  action.sa_sigaction = OnFatalSignal;
  // SA_NODEFER: a fault inside a guarded step of the report reaches the handler again.
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  for (int i = 0; i < kFatalSignalCount; ++i) ::sigaction(kFatalSignals[i], &action, &g_previous[i]);
  g_previous_terminate = std::set_terminate(OnTerminate);
}

}  // namespace

bool RunGuarded(void (*step)(void* data), void* data) {
  sigjmp_buf buffer;
  sigjmp_buf* const outer = t_guard;
  if (sigsetjmp(buffer, 1) != 0) {
    t_guard = outer;
    return false;
  }
  t_guard = &buffer;
  step(data);
  t_guard = outer;
  return true;
}

bool InCrashReport() {
  int reporting = g_reporting_tid.load();
  return reporting != 0 && reporting == static_cast<int>(GetCurrentThreadId());
}

void DisarmCrashWatchdog() { ::alarm(0); }

}  // namespace platform::debug

LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter) {
  LPTOP_LEVEL_EXCEPTION_FILTER previous = platform::debug::g_filter.exchange(filter);
  if (!platform::debug::g_installed.exchange(true)) platform::debug::InstallHandlers();
  return previous;
}

BOOL TerminateProcess(HANDLE, UINT exit_code) { ::_exit(static_cast<int>(exit_code)); }
