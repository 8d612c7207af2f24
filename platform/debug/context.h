// Register contexts, exception records and thread handles of the crash machinery.
// A CONTEXT holds the x86-64 registers that the crash report prints and, in front of them,
// the captured machine state (a ucontext) from which the stack walk starts.
#pragma once

#include <cstddef>

#include "platform/types/wintypes.h"

namespace platform::debug {

// Room for the captured machine state; the platform's ucontext must fit (checked).
constexpr std::size_t kNativeContextBytes = 1024;
// ContextFlags bit of our own: the state was interrupted by a signal, so the first frame's
// program counter is the exact faulting instruction, not a return address.
constexpr DWORD kContextInterrupted = 0x40000000;

}  // namespace platform::debug

constexpr DWORD CONTEXT_AMD64 = 0x00100000;
constexpr DWORD CONTEXT_CONTROL = CONTEXT_AMD64 | 0x1;
constexpr DWORD CONTEXT_INTEGER = CONTEXT_AMD64 | 0x2;
constexpr DWORD CONTEXT_SEGMENTS = CONTEXT_AMD64 | 0x4;
constexpr DWORD CONTEXT_FULL = CONTEXT_CONTROL | CONTEXT_INTEGER | CONTEXT_SEGMENTS;

struct CONTEXT {
  // The native state first: the capture primitive writes it at offset 0.
  alignas(16) unsigned char Native[platform::debug::kNativeContextBytes];
  DWORD ContextFlags;
  DWORD EFlags;
  DWORD64 Rax, Rbx, Rcx, Rdx, Rsi, Rdi, Rbp, Rsp;
  DWORD64 R8, R9, R10, R11, R12, R13, R14, R15;
  DWORD64 Rip;
  WORD SegCs, SegSs, SegDs, SegEs, SegFs, SegGs;
};
using PCONTEXT = CONTEXT*;

constexpr DWORD EXCEPTION_MAXIMUM_PARAMETERS = 15;

struct EXCEPTION_RECORD {
  DWORD ExceptionCode;
  DWORD ExceptionFlags;
  EXCEPTION_RECORD* ExceptionRecord;
  LPVOID ExceptionAddress;
  DWORD NumberParameters;
  ULONG_PTR ExceptionInformation[EXCEPTION_MAXIMUM_PARAMETERS];
};

struct EXCEPTION_POINTERS {
  EXCEPTION_RECORD* ExceptionRecord;
  CONTEXT* ContextRecord;
};
using PEXCEPTION_POINTERS = EXCEPTION_POINTERS*;

// Pseudo handles of the calling process and thread, as on the original platform.
HANDLE GetCurrentProcess();
HANDLE GetCurrentThread();

constexpr DWORD THREAD_SUSPEND_RESUME = 0x0002;
constexpr DWORD THREAD_GET_CONTEXT = 0x0008;

// A handle naming a thread of this process by its id. Thread handles live outside the
// kernel's handle table (a crash report must not wait for a lock that a stopped thread
// holds); they need no closing, and CloseHandle refuses them harmlessly. Null when no such
// thread runs in this process.
HANDLE OpenThread(DWORD access, BOOL inherit, DWORD thread_id);

// Stops another thread of the process: a reserved real-time signal parks it in a handler
// that keeps its registers. The request is sent at once; GetThreadContext waits for the
// thread to arrive, up to a time-out, so that a thread that blocks the signal only loses
// its stack. Returns the previous suspend count, or (DWORD)-1 for the calling thread, an
// unknown thread or a full park table.
DWORD SuspendThread(HANDLE thread);
// Lets a parked thread go on; returns the previous suspend count or (DWORD)-1.
DWORD ResumeThread(HANDLE thread);
// The registers of a suspended thread as it was interrupted. FALSE when the thread did not
// arrive in time or is not suspended. For the calling thread use RtlCaptureContext.
BOOL GetThreadContext(HANDLE thread, CONTEXT* context);

// Captures the caller's registers as of the return from this call, so that a walk from the
// context starts in the calling function while its frame stays live. Inlined so that the
// capture runs in the caller's own frame.
extern "C" void TavelonCaptureMachineState(CONTEXT* context);
namespace platform::debug {
void FillContextRegisters(CONTEXT* context);
}
__attribute__((always_inline)) inline void RtlCaptureContext(CONTEXT* context) {
  TavelonCaptureMachineState(context);
  context->ContextFlags = 0;  // captured, not interrupted
  platform::debug::FillContextRegisters(context);
}

namespace platform::debug {

// Fills context (registers and native state) from a signal handler's ucontext; the state
// counts as interrupted.
void ContextFromSignal(const void* ucontext, CONTEXT* context);
// The thread id named by a handle from OpenThread or GetCurrentThread; 0 for others.
DWORD ThreadIdOfHandle(HANDLE thread);

}  // namespace platform::debug
