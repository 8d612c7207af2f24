/*
 * Keeps one virtual clock for the process over CLOCK_MONOTONIC, read as an anchor plus the real
 * time since that anchor multiplied by a rate. Every reading goes through VirtualNs, a lock-free
 * read guarded by a sequence count. Every change (a new rate, a step forward) goes through
 * Rewrite, which first re-anchors at the current reading under the writer mutex. After a change
 * the keeper is told, so registered waits look at the time again. On a frozen clock Sleep becomes
 * a wait that only the clock reaching its deadline can end.
 */
#include "platform/clock/clock.h"

#include "platform/clock/clock_internal.h"

#include <atomic>
#include <ctime>
#include <thread>

namespace platform::clock {
namespace {

// Only differences against anchor_real are used, so the origin of CLOCK_MONOTONIC never shows in a
// reading.
std::int64_t RealNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// The clock reads virtual = anchor_virtual + (real - anchor_real) * rate. Changes of rate
// re-anchor under a mutex; readers take a consistent snapshot through a sequence count,
// so reading never blocks (it is used from signal handlers of the crash report too).
struct State {
  std::atomic<std::uint32_t> sequence{0};
  std::atomic<std::int64_t> anchor_real{0};
  std::atomic<std::int64_t> anchor_virtual{0};
  std::atomic<double> rate{1.0};
  std::mutex writer;
};

// Built on first use, so a reading taken during another file's static initialisation still finds
// an anchored state.
State& TheState() {
  static State* state = [] {
    auto* s = new State;  // never destroyed: readers may run during exit
    s->anchor_real = RealNs();
    return s;
  }();
  return *state;
}

// Whatever the clock was at static initialisation counts as the process start.
[[maybe_unused]] const bool started = (TheState(), true);

// An odd count means a writer is midway through a change, so the read retries. A count that moved
// between the two loads means the three fields may mix old and new values, so it retries too.
// Example: anchor_virtual 5 s, rate 2.0 and 1 ms of real time since the anchor read as 5.002 s.
std::int64_t VirtualNs() {
  State& s = TheState();
  for (;;) {
    std::uint32_t before = s.sequence.load(std::memory_order_acquire);
    if (before & 1u) continue;
    std::int64_t ar = s.anchor_real.load(std::memory_order_relaxed);
    std::int64_t av = s.anchor_virtual.load(std::memory_order_relaxed);
    double rate = s.rate.load(std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_acquire);
    if (s.sequence.load(std::memory_order_relaxed) != before) continue;
    return av + static_cast<std::int64_t>(static_cast<double>(RealNs() - ar) * rate);
  }
}

// Re-anchoring at the current reading keeps the clock continuous: a new rate applies only to real
// time from now on.
template <class Change>
void Rewrite(Change change) {
  State& s = TheState();
  std::lock_guard<std::mutex> hold(s.writer);
  // Read before the count turns odd, because VirtualNs spins while the count is odd and would
  // never return here.
  std::int64_t now_virtual = VirtualNs();
  s.sequence.fetch_add(1, std::memory_order_acq_rel);
  s.anchor_real.store(RealNs(), std::memory_order_relaxed);
  s.anchor_virtual.store(now_virtual, std::memory_order_relaxed);
  change(s);
  s.sequence.fetch_add(1, std::memory_order_release);
}

}  // namespace

std::uint64_t NowMs() { return static_cast<std::uint64_t>(VirtualNs() / 1'000'000); }
std::uint64_t Now100ns() { return static_cast<std::uint64_t>(VirtualNs() / 100); }

void SetRate(double rate) {
  // A negative rate is treated as frozen, so the clock never runs backwards.
  if (rate < 0.0) rate = 0.0;
  Rewrite([rate](State& s) { s.rate.store(rate, std::memory_order_relaxed); });
  // Every wait is woken so that it recomputes its real deadline with the new rate.
  WakeAllWaits();
}

double Rate() { return TheState().rate.load(std::memory_order_relaxed); }

void Advance(std::uint64_t ms) {
  MoveForward(ms);
  WakeDueWaits();
}

void MoveForward(std::uint64_t ms) {
  Rewrite([ms](State& s) {
    s.anchor_virtual.store(s.anchor_virtual.load(std::memory_order_relaxed) + static_cast<std::int64_t>(ms) * 1'000'000,
                           std::memory_order_relaxed);
  });
}

void ResetTestMode() { SetRate(1.0); }

// Divides by the rate: 1000 ms at rate 50 is 20 ms of real time. A frozen clock gets now, since
// real time does not move it.
std::chrono::steady_clock::time_point RealDeadline(DWORD ms) {
  auto now = std::chrono::steady_clock::now();
  double rate = Rate();
  if (rate <= 0.0) return now;
  auto real_ns = static_cast<std::int64_t>(static_cast<double>(ms) * 1'000'000.0 / rate);
  return now + std::chrono::nanoseconds(real_ns);
}

void SleepFor(DWORD ms) {
  if (ms == 0) {
    std::this_thread::yield();
    return;
  }
  // A private condition variable whose predicate never holds, so only the clock reaching the
  // deadline ends this sleep.
  if (Rate() == 0.0) {
    std::mutex m;
    std::condition_variable_any cv;
    std::unique_lock<std::mutex> hold(m);
    WaitFor(cv, hold, ms, [] { return false; });
    return;
  }
  std::this_thread::sleep_until(RealDeadline(ms));
}

}  // namespace platform::clock

// Truncated to 32 bits, so it wraps every 2^32 ms; compare ticks with TickReached.
DWORD GetTickCount() { return static_cast<DWORD>(platform::clock::NowMs()); }
ULONGLONG GetTickCount64() { return platform::clock::NowMs(); }
void Sleep(DWORD ms) { platform::clock::SleepFor(ms); }

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
  if (!count) return FALSE;
  count->QuadPart = static_cast<LONGLONG>(platform::clock::Now100ns());
  return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  if (!frequency) return FALSE;
  // Matches Now100ns's unit, so dividing the counter by this value gives seconds.
  frequency->QuadPart = 10'000'000;
  return TRUE;
}
