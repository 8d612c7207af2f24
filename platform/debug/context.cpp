// Register contexts and thread handles: the capture primitive, the copy of a signal's
// ucontext and the x86-64 register fields the crash report prints.
#include "platform/debug/context.h"

#include "platform/kernel/thread.h"

#include <signal.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

static_assert(sizeof(ucontext_t) <= platform::debug::kNativeContextBytes, "CONTEXT cannot hold the machine state");
static_assert(offsetof(CONTEXT, Native) == 0, "the capture primitive writes the machine state at offset 0");

// The capture primitive writes the general registers into the native state's register
// block as they are at the return to the caller: the stack pointer above the return
// address, and the return address as the program counter. The caller's frame is the one a
// walk starts in, and it stays live while the caller runs. The offsets are those of the
// ucontext register block (checked below).
static_assert(offsetof(ucontext_t, uc_mcontext.gregs) == 40 && sizeof(greg_t) == 8, "ucontext layout");
static_assert(REG_R8 == 0 && REG_R12 == 4 && REG_RDI == 8 && REG_RBP == 10 && REG_RBX == 11 && REG_RDX == 12 &&
                  REG_RAX == 13 && REG_RCX == 14 && REG_RSP == 15 && REG_RIP == 16 && REG_EFL == 17 && REG_CSGSFS == 18,
              "ucontext register numbers");
asm(R"(
  .text
  .globl TavelonCaptureMachineState
  .type TavelonCaptureMachineState, @function
TavelonCaptureMachineState:
  movq %r8, 40(%rdi)
  movq %r9, 48(%rdi)
  movq %r10, 56(%rdi)
  movq %r11, 64(%rdi)
  movq %r12, 72(%rdi)
  movq %r13, 80(%rdi)
  movq %r14, 88(%rdi)
  movq %r15, 96(%rdi)
  movq %rdi, 104(%rdi)
  movq %rsi, 112(%rdi)
  movq %rbp, 120(%rdi)
  movq %rbx, 128(%rdi)
  movq %rdx, 136(%rdi)
  movq %rax, 144(%rdi)
  movq %rcx, 152(%rdi)
  leaq 8(%rsp), %rax
  movq %rax, 160(%rdi)
  movq (%rsp), %rax
  movq %rax, 168(%rdi)
  pushfq
  popq %rax
  movq %rax, 176(%rdi)
  xorl %eax, %eax
  movw %ss, %ax
  shlq $48, %rax
  xorl %edx, %edx
  movw %cs, %dx
  orq %rdx, %rax
  movq %rax, 184(%rdi)
  ret
  .size TavelonCaptureMachineState, .-TavelonCaptureMachineState
)");

namespace platform::debug {
namespace {

constexpr std::uintptr_t kThreadHandleTag = 0x5448000000000000ull;
constexpr std::uintptr_t kThreadIdMask = 0xFFFFFFFFull;
constexpr std::uintptr_t kCurrentThreadValue = static_cast<std::uintptr_t>(-2);
constexpr std::uintptr_t kCurrentProcessValue = static_cast<std::uintptr_t>(-1);

}  // namespace

void FillContextRegisters(CONTEXT* context) {
  const auto* uc = reinterpret_cast<const ucontext_t*>(context->Native);
  const greg_t* g = uc->uc_mcontext.gregs;
  context->ContextFlags = (context->ContextFlags & kContextInterrupted) | CONTEXT_FULL;
  context->Rax = static_cast<DWORD64>(g[REG_RAX]);
  context->Rbx = static_cast<DWORD64>(g[REG_RBX]);
  context->Rcx = static_cast<DWORD64>(g[REG_RCX]);
  context->Rdx = static_cast<DWORD64>(g[REG_RDX]);
  context->Rsi = static_cast<DWORD64>(g[REG_RSI]);
  context->Rdi = static_cast<DWORD64>(g[REG_RDI]);
  context->Rbp = static_cast<DWORD64>(g[REG_RBP]);
  context->Rsp = static_cast<DWORD64>(g[REG_RSP]);
  context->R8 = static_cast<DWORD64>(g[REG_R8]);
  context->R9 = static_cast<DWORD64>(g[REG_R9]);
  context->R10 = static_cast<DWORD64>(g[REG_R10]);
  context->R11 = static_cast<DWORD64>(g[REG_R11]);
  context->R12 = static_cast<DWORD64>(g[REG_R12]);
  context->R13 = static_cast<DWORD64>(g[REG_R13]);
  context->R14 = static_cast<DWORD64>(g[REG_R14]);
  context->R15 = static_cast<DWORD64>(g[REG_R15]);
  context->Rip = static_cast<DWORD64>(g[REG_RIP]);
  context->EFlags = static_cast<DWORD>(g[REG_EFL]);
  // cs, gs, fs and (since Linux 4.8) ss share one word; 64-bit code has no ds or es of its own.
  auto segments = static_cast<std::uint64_t>(g[REG_CSGSFS]);
  context->SegCs = static_cast<WORD>(segments & 0xFFFF);
  context->SegGs = static_cast<WORD>((segments >> 16) & 0xFFFF);
  context->SegFs = static_cast<WORD>((segments >> 32) & 0xFFFF);
  context->SegSs = static_cast<WORD>((segments >> 48) & 0xFFFF);
  context->SegDs = 0;
  context->SegEs = 0;
}

void ContextFromSignal(const void* ucontext, CONTEXT* context) {
  std::memset(context, 0, sizeof *context);
  std::memcpy(context->Native, ucontext, sizeof(ucontext_t));
  // The copy's floating-point pointer would still name the signal frame; nothing of ours
  // reads it, so it is cleared rather than left dangling.
  reinterpret_cast<ucontext_t*>(context->Native)->uc_mcontext.fpregs = nullptr;
  context->ContextFlags = kContextInterrupted;
  FillContextRegisters(context);
}

DWORD ThreadIdOfHandle(HANDLE thread) {
  auto value = reinterpret_cast<std::uintptr_t>(thread);
  if (value == kCurrentThreadValue) return GetCurrentThreadId();
  if ((value & ~kThreadIdMask) != kThreadHandleTag) return 0;
  return static_cast<DWORD>(value & kThreadIdMask);
}

}  // namespace platform::debug

// The pseudo handle values of the original platform.
HANDLE GetCurrentProcess() { return reinterpret_cast<HANDLE>(platform::debug::kCurrentProcessValue); }
HANDLE GetCurrentThread() { return reinterpret_cast<HANDLE>(platform::debug::kCurrentThreadValue); }

// tgkill with signal 0: the thread exists in this process.
HANDLE OpenThread(DWORD, BOOL, DWORD thread_id) {
  if (thread_id == 0 || ::syscall(SYS_tgkill, ::getpid(), static_cast<pid_t>(thread_id), 0) != 0) return nullptr;
  return reinterpret_cast<HANDLE>(platform::debug::kThreadHandleTag | thread_id);
}
