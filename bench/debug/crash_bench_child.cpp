// Ten threads, nine of them waiting a few calls deep; the main thread writes the time
// (CLOCK_MONOTONIC, nanoseconds) to standard output and then writes through a null pointer.
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <thread>
#include <vector>

#include "debug.h"

namespace {

constexpr int kWaitingThreads = 9;
std::atomic<int> g_ready{0};

__attribute__((noinline)) void Wait(int depth) {
  if (depth > 0) {
    Wait(depth - 1);
    return;
  }
  ++g_ready;
  ::sleep(60);
}

__attribute__((noinline)) void Fault() {
  volatile int* nowhere = nullptr;
  *nowhere = 1;
}

}  // namespace

int main() {
  std::vector<std::thread> threads;
  for (int i = 0; i < kWaitingThreads; ++i) threads.emplace_back(Wait, 5);
  while (g_ready.load() < kWaitingThreads) std::this_thread::yield();
  timespec now;
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  std::printf("%lld\n", static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec);
  std::fflush(stdout);
  Fault();
  return 0;
}
