// Suspending other threads for the crash report. A thread is asked to stop by a reserved
// real-time signal; its handler stores the interrupted registers in a park slot, reports
// its arrival and waits until it is resumed. Everything here is async-signal-safe (atomics,
// futexes, memcpy), because the asking thread is itself inside a fatal-signal handler.
#include <linux/futex.h>
#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/debug/context.h"
#include "platform/debug/thread_park.h"
#include "platform/kernel/handles.h"

namespace platform::debug {
namespace {

// How long a stopped thread has to arrive before it loses its stack section.
constexpr long long kArrivalTimeoutNs = 1'000'000'000;
constexpr int kParkSlots = 64;

enum SlotState : int { kFree, kRequested, kParked, kReleased, kAbandoned };

struct ParkSlot {
  std::atomic<int> tid{0};
  std::atomic<int> state{kFree};
  int suspend_count = 0;
  long long deadline_ns = 0;
  ucontext_t context;
};

ParkSlot g_slots[kParkSlots];
std::atomic<bool> g_handler_installed{false};

long long MonotonicNs() {
  timespec now;
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1'000'000'000ll + now.tv_nsec;
}

int* FutexWord(std::atomic<int>& word) { return reinterpret_cast<int*>(&word); }

void FutexWait(std::atomic<int>& word, int expected, long long timeout_ns) {
  timespec limit{static_cast<time_t>(timeout_ns / 1'000'000'000), static_cast<long>(timeout_ns % 1'000'000'000)};
  ::syscall(SYS_futex, FutexWord(word), FUTEX_WAIT_PRIVATE, expected, timeout_ns >= 0 ? &limit : nullptr, nullptr, 0);
}

void FutexWakeAll(std::atomic<int>& word) {
  ::syscall(SYS_futex, FutexWord(word), FUTEX_WAKE_PRIVATE, 0x7FFFFFFF, nullptr, nullptr, 0);
}

void FreeSlot(ParkSlot& slot) {
  slot.suspend_count = 0;
  slot.state.store(kFree);
  slot.tid.store(0);
}

ParkSlot* FindSlot(int tid) {
  for (ParkSlot& slot : g_slots)
    if (slot.tid.load() == tid) return &slot;
  return nullptr;
}

void OnParkSignal(int, siginfo_t*, void* ucontext) {
  int saved_errno = errno;
  ParkSlot* slot = FindSlot(static_cast<int>(::syscall(SYS_gettid)));
  if (slot) {
    std::memcpy(&slot->context, ucontext, sizeof slot->context);
    int expected = kRequested;
    if (slot->state.compare_exchange_strong(expected, kParked)) {
      FutexWakeAll(slot->state);
      while (slot->state.load() == kParked) FutexWait(slot->state, kParked, -1);
      FreeSlot(*slot);
    } else if (expected == kAbandoned) {
      FreeSlot(*slot);  // arrived too late: the asker has given up on this thread
    }
  }
  errno = saved_errno;
}

void InstallParkHandler() {
  if (g_handler_installed.exchange(true)) return;
  struct sigaction action {};
  action.sa_sigaction = OnParkSignal;
  action.sa_flags = SA_SIGINFO | SA_RESTART | SA_ONSTACK;
  sigfillset(&action.sa_mask);
  ::sigaction(ParkSignal(), &action, nullptr);
}

ParkSlot* ClaimSlot(int tid) {
  for (ParkSlot& slot : g_slots) {
    int expected = 0;
    if (slot.tid.compare_exchange_strong(expected, tid)) return &slot;
  }
  return nullptr;
}

}  // namespace

int ParkSignal() { return SIGRTMIN + 6; }

}  // namespace platform::debug

using namespace platform::debug;

// tgkill with the park signal; the thread's arrival is awaited by GetThreadContext.
DWORD SuspendThread(HANDLE thread) {
  int tid = static_cast<int>(ThreadIdOfHandle(thread));
  if (tid == 0 || tid == static_cast<int>(::syscall(SYS_gettid))) {
    SetLastError(ERROR_INVALID_HANDLE);
    return static_cast<DWORD>(-1);
  }
  if (ParkSlot* slot = FindSlot(tid)) return static_cast<DWORD>(slot->suspend_count++);
  InstallParkHandler();
  ParkSlot* slot = ClaimSlot(tid);
  if (!slot) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return static_cast<DWORD>(-1);
  }
  slot->suspend_count = 1;
  slot->deadline_ns = MonotonicNs() + kArrivalTimeoutNs;
  slot->state.store(kRequested);
  if (::syscall(SYS_tgkill, ::getpid(), tid, ParkSignal()) != 0) {
    FreeSlot(*slot);
    SetLastError(ERROR_INVALID_HANDLE);
    return static_cast<DWORD>(-1);
  }
  return 0;
}

// Releases the parked thread when the count drops to zero.
DWORD ResumeThread(HANDLE thread) {
  ParkSlot* slot = FindSlot(static_cast<int>(ThreadIdOfHandle(thread)));
  if (!slot || slot->suspend_count == 0) return static_cast<DWORD>(-1);
  int previous = slot->suspend_count--;
  if (previous > 1) return static_cast<DWORD>(previous);
  int expected = kRequested;
  if (slot->state.compare_exchange_strong(expected, kAbandoned)) return 1;  // never arrived; its handler frees the slot
  if (expected == kParked) {
    slot->state.store(kReleased);
    FutexWakeAll(slot->state);
  } else if (expected == kAbandoned) {
    FreeSlot(*slot);
  }
  return 1;
}

BOOL GetThreadContext(HANDLE thread, CONTEXT* context) {
  ParkSlot* slot = FindSlot(static_cast<int>(ThreadIdOfHandle(thread)));
  if (!slot || !context) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  for (;;) {
    int state = slot->state.load();
    if (state == kParked) break;
    long long left = slot->deadline_ns - MonotonicNs();
    if (state != kRequested || left <= 0) {
      int expected = kRequested;
      slot->state.compare_exchange_strong(expected, kAbandoned);
      SetLastError(ERROR_TIMEOUT);
      return FALSE;
    }
    FutexWait(slot->state, kRequested, left);
  }
  ContextFromSignal(&slot->context, context);
  return TRUE;
}
