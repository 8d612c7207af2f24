/*
 * Maps a fatal signal, with its si_code and fault address, to the exception code that the crash
 * report names. SIGSEGV is split by the fault's distance from the stack pointer, and SIGFPE by
 * FloatingPointCode.
 */
#include "platform/debug/exception_codes.h"

#include <signal.h>

namespace platform::debug {
namespace {

// A fault this close to the stack pointer hit the guard below the stack.
constexpr std::uintptr_t kStackReach = 64 * 1024;

bool NearStackPointer(std::uintptr_t address, std::uintptr_t sp) {
  // The window is 64 KiB on either side: with sp 0x70000000, a fault at 0x6FFF0000 is exactly
  // 0x10000 below it and still counts.
  return address + kStackReach >= sp && address <= sp + kStackReach;
}

DWORD FloatingPointCode(int si_code) {
  switch (si_code) {
    case FPE_INTDIV: return EXCEPTION_INT_DIVIDE_BY_ZERO;
    case FPE_INTOVF: return EXCEPTION_INT_OVERFLOW;
    case FPE_FLTDIV: return EXCEPTION_FLT_DIVIDE_BY_ZERO;
    case FPE_FLTOVF: return EXCEPTION_FLT_OVERFLOW;
    case FPE_FLTUND: return EXCEPTION_FLT_UNDERFLOW;
    case FPE_FLTRES: return EXCEPTION_FLT_INEXACT_RESULT;
    case FPE_FLTSUB: return EXCEPTION_ARRAY_BOUNDS_EXCEEDED;
    // FPE_FLTINV and any code not listed land here.
    default: return EXCEPTION_FLT_INVALID_OPERATION;
  }
}

}  // namespace

DWORD ExceptionCodeForSignal(int signal_number, int si_code, std::uintptr_t fault_address,
                             std::uintptr_t stack_pointer) {
  switch (signal_number) {
    case SIGSEGV:
      return NearStackPointer(fault_address, stack_pointer) ? EXCEPTION_STACK_OVERFLOW : EXCEPTION_ACCESS_VIOLATION;
    case SIGBUS: return si_code == BUS_ADRALN ? EXCEPTION_DATATYPE_MISALIGNMENT : EXCEPTION_IN_PAGE_ERROR;
    case SIGFPE: return FloatingPointCode(si_code);
    case SIGILL:
      return si_code == ILL_PRVOPC || si_code == ILL_PRVREG ? EXCEPTION_PRIV_INSTRUCTION : EXCEPTION_ILLEGAL_INSTRUCTION;
    case SIGTRAP: return si_code == TRAP_TRACE ? EXCEPTION_SINGLE_STEP : EXCEPTION_BREAKPOINT;
    case SIGABRT: return EXCEPTION_FATAL_APP_EXIT;
    // Any other signal, SIGTERM for one, gets the non-continuable code.
    default: return EXCEPTION_NONCONTINUABLE_EXCEPTION;
  }
}

}  // namespace platform::debug
