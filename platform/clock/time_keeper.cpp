// The frozen clock's time keeper: waits with a time-out register their deadlines, and a
// thread of its own moves the clock to the earliest of them once every other thread of the
// process is blocked, then wakes the waits that are due.
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <map>
#include <thread>

#include "platform/clock/clock.h"
#include "platform/clock/clock_internal.h"
#include "platform/clock/quiescence.h"

namespace platform::clock {
namespace {

struct Waiting {
  std::uint64_t due;
  std::function<void()> wake;
};

struct Keeper {
  std::mutex lock;
  std::condition_variable changed;
  std::map<std::uint64_t, Waiting> waiting;
  std::uint64_t next_id = 1;
  std::uint64_t generation = 0;  // grows with every registration and removal
  bool running = false;
};

Keeper& TheKeeper() {
  static Keeper* keeper = [] {
    auto* k = new Keeper;  // never destroyed: waits may end during exit
    // A forked child has none of the parent's threads: it starts its own keeper on demand
    // and forgets waits that belong to threads it does not have.
    pthread_atfork([] { TheKeeper().lock.lock(); }, [] { TheKeeper().lock.unlock(); },
                   [] {
                     Keeper& child = TheKeeper();
                     child.running = false;
                     child.waiting.clear();
                     child.lock.unlock();
                   });
    return k;
  }();
  return *keeper;
}

// Wakes the waits that are due. Called with the keeper's lock held, so a wait cannot end
// (and free what its wake refers to) while it is woken.
bool WakeDueLocked(Keeper& k) {
  std::uint64_t now = NowMs();
  bool woke = false;
  for (auto& [id, w] : k.waiting) {
    if (w.due > now || !w.wake) continue;
    w.wake();
    w.wake = nullptr;  // once is enough; the wait removes itself when it runs
    woke = true;
  }
  return woke;
}

void Run() {
  Keeper& k = TheKeeper();
  const auto self = static_cast<pid_t>(::syscall(SYS_gettid));
  constexpr auto kFirstPause = std::chrono::microseconds(20);
  constexpr auto kLongestPause = std::chrono::milliseconds(2);
  auto pause = kFirstPause;
  std::unique_lock<std::mutex> hold(k.lock);
  for (;;) {
    k.changed.wait(hold, [&k] { return Rate() == 0.0 && !k.waiting.empty(); });
    if (WakeDueLocked(k)) continue;
    std::uint64_t generation = k.generation;
    hold.unlock();
    bool quiet = OtherThreadsQuiescent(self);
    hold.lock();
    if (!quiet || generation != k.generation || Rate() != 0.0 || k.waiting.empty()) {
      // Someone is still at work: look again soon, less often the longer it takes.
      k.changed.wait_for(hold, pause);
      pause = std::min<std::chrono::microseconds>(pause * 2, kLongestPause);
      continue;
    }
    pause = kFirstPause;
    std::uint64_t earliest = UINT64_MAX;
    for (const auto& [id, w] : k.waiting) earliest = std::min(earliest, w.due);
    std::uint64_t now = NowMs();
    if (earliest > now) MoveForward(earliest - now);
    WakeDueLocked(k);
  }
}

}  // namespace

PendingDeadline::PendingDeadline(std::uint64_t due_ms, std::function<void()> wake) {
  Keeper& k = TheKeeper();
  std::lock_guard<std::mutex> hold(k.lock);
  m_id = k.next_id++;
  k.waiting.emplace(m_id, Waiting{due_ms, std::move(wake)});
  ++k.generation;
  if (!k.running) {
    k.running = true;
    std::thread(Run).detach();
  }
  k.changed.notify_all();
}

PendingDeadline::~PendingDeadline() {
  Keeper& k = TheKeeper();
  std::lock_guard<std::mutex> hold(k.lock);
  k.waiting.erase(m_id);
  ++k.generation;
}

void WakeDueWaits() {
  Keeper& k = TheKeeper();
  std::lock_guard<std::mutex> hold(k.lock);
  WakeDueLocked(k);
  k.changed.notify_all();
}

void WakeAllWaits() {
  Keeper& k = TheKeeper();
  std::lock_guard<std::mutex> hold(k.lock);
  for (auto& [id, w] : k.waiting)
    if (w.wake) w.wake();
  k.changed.notify_all();
}

int PollFor(pollfd* fds, nfds_t count, DWORD timeout_ms) {
  if (Rate() != 0.0 || timeout_ms == 0 || timeout_ms == INFINITE) {
    int real_ms = timeout_ms == INFINITE ? -1 : 0;
    if (timeout_ms != INFINITE && timeout_ms != 0) {
      // The deadline first: read the other way round, the moment between the two readings
      // would round up to a whole millisecond of sleep.
      auto deadline = RealDeadline(timeout_ms);
      auto left = deadline - std::chrono::steady_clock::now();
      real_ms = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
      if (real_ms < 0) real_ms = 0;
    }
    return ::poll(fds, count, real_ms);
  }
  // Frozen clock: the wait's deadline goes to the keeper, whose wake is an event among the
  // descriptors polled.
  thread_local int wake_fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  std::vector<pollfd> all(fds, fds + count);
  all.push_back({wake_fd, POLLIN, 0});
  const std::uint64_t due = NowMs() + timeout_ms;
  PendingDeadline deadline(due, [fd = wake_fd] {
    std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(fd, &one, sizeof one);
  });
  for (;;) {
    int ready = ::poll(all.data(), all.size(), -1);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return ready;
    }
    if (all.back().revents & POLLIN) {
      std::uint64_t drained = 0;
      [[maybe_unused]] ssize_t n = ::read(wake_fd, &drained, sizeof drained);
      all.back().revents = 0;
      --ready;
    }
    if (ready != 0 || NowMs() >= due) {
      std::copy(all.begin(), all.end() - 1, fds);
      return ready;
    }
  }
}

}  // namespace platform::clock
