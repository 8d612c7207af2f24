// The one clock behind the tick count, the performance counter, Sleep, wait time-outs and
// window timers. It runs on CLOCK_MONOTONIC; tests may speed it up, freeze it or move it
// forward so that second-long time-outs and 5-second spacings run in milliseconds.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

#include <poll.h>

#include "platform/types/wintypes.h"

namespace platform::clock {

// Milliseconds of this clock since the process started.
std::uint64_t NowMs();
// The same in units of 100 ns (the performance counter's resolution).
std::uint64_t Now100ns();

// Test mode. rate 1.0 is real time, 50.0 runs fifty times faster, 0.0 freezes the clock:
// then it moves only through Advance and through the time-outs of waits. A wait's
// time-out passes only once every other thread of the process is blocked too: then the
// clock jumps to the earliest deadline of all the waits at once. So on the frozen clock a
// time-out never passes while another thread could still end the wait, however loaded
// the machine, and seconds of waiting cost no real time.
void SetRate(double rate);
double Rate();
// Moves the clock forward (tests: a 5-second reopen, a 49.7-day tick wrap).
void Advance(std::uint64_t ms);
// Back to real time with no offset; the clock never runs backwards, so this keeps the
// current reading and only restores the rate.
void ResetTestMode();

// Sleeps for ms of this clock.
void SleepFor(DWORD ms);

// A wait on the frozen clock registers its deadline while it waits; wake is called (under
// the keeper's lock, so it may refer to the waiting frame) once the clock has reached it.
class PendingDeadline {
 public:
  PendingDeadline(std::uint64_t due_ms, std::function<void()> wake);
  ~PendingDeadline();
  PendingDeadline(const PendingDeadline&) = delete;
  PendingDeadline& operator=(const PendingDeadline&) = delete;

 private:
  std::uint64_t m_id = 0;
};

// poll(2) with a time-out of this clock (INFINITE for none). Returns what poll returns.
int PollFor(pollfd* fds, nfds_t count, DWORD timeout_ms);

// The real (steady_clock) instant at which ms of this clock from now will have passed.
std::chrono::steady_clock::time_point RealDeadline(DWORD ms);

// Waits on cv until pred() holds or timeout_ms of this clock pass (INFINITE waits
// forever). Returns pred(). With the clock frozen, a wait that would time out moves the
// clock forward by the time-out instead of blocking.
template <class Lock, class Pred>
bool WaitFor(std::condition_variable_any& cv, Lock& lock, DWORD timeout_ms, Pred pred) {
  if (timeout_ms == INFINITE) {
    cv.wait(lock, pred);
    return true;
  }
  if (Rate() == 0.0) {
    if (pred()) return true;
    if (timeout_ms == 0) return false;
    const std::uint64_t due = NowMs() + timeout_ms;
    PendingDeadline deadline(due, [&cv] { cv.notify_all(); });
    while (!pred()) {
      std::uint64_t now = NowMs();
      if (now >= due) return false;
      if (Rate() != 0.0) return cv.wait_until(lock, RealDeadline(static_cast<DWORD>(due - now)), pred);
      // The keeper wakes this wait; the real bound only covers a wake lost between the
      // look at the time and the wait.
      cv.wait_for(lock, std::chrono::milliseconds(50));
    }
    return true;
  }
  return cv.wait_until(lock, RealDeadline(timeout_ms), pred);
}

}  // namespace platform::clock

// Windows-style entry points over the same clock.
DWORD GetTickCount();
ULONGLONG GetTickCount64();
void Sleep(DWORD ms);
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);

// Wrap-safe ordering of 32-bit tick counts: true when tick a is at or after tick b,
// assuming they are less than 24.8 days apart.
constexpr bool TickReached(DWORD now, DWORD deadline) {
  return static_cast<std::int32_t>(now - deadline) >= 0;
}
