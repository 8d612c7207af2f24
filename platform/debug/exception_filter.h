// The unhandled-exception filter on Linux. Fatal signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGTRAP, SIGABRT), taken on an alternate stack in every thread, and C++ exceptions that
// reach the terminate handler become exception records with the original platform's codes
// and are handed to the filter on the faulting thread.
#pragma once

#include <type_traits>

#include "platform/debug/context.h"
#include "platform/types/wintypes.h"

using LPTOP_LEVEL_EXCEPTION_FILTER = LONG (*)(EXCEPTION_POINTERS* pointers);

constexpr LONG EXCEPTION_EXECUTE_HANDLER = 1;
constexpr LONG EXCEPTION_CONTINUE_SEARCH = 0;
constexpr LONG EXCEPTION_CONTINUE_EXECUTION = -1;

// Makes filter the process's filter and returns the one it replaces (null at first). The
// first call installs the signal and terminate handlers. After the filter: 0 hands the
// fault to the handling that was in place before (by default the process dies of the
// signal), 1 ends the process with exit code 1, -1 resumes the thread.
LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter);

// Ends the process at once with the exit code (_exit: no destructors, no flushing).
BOOL TerminateProcess(HANDLE process, UINT exit_code);

namespace platform::debug {

// Runs step; a fatal signal raised inside it on this thread ends the step instead of the
// program. False when the step was ended that way. Steps may nest.
bool RunGuarded(void (*step)(void* data), void* data);
template <class F>
bool RunGuarded(F&& step) {
  using Step = std::remove_reference_t<F>;
  return RunGuarded([](void* data) { (*static_cast<Step*>(data))(); }, &step);
}

// True on the thread that is inside the filter for a fatal fault.
bool InCrashReport();
// Stops the time limit that ends a crash report which hangs (before waiting for the user).
void DisarmCrashWatchdog();

// Gives the calling thread its alternate signal stack (the filter's handlers run on it, so
// that a stack overflow can be reported). Threads started through pthread_create get one
// automatically; this covers the thread that installs the filter.
void EnsureAlternateStack();

}  // namespace platform::debug
