// crash_program MODE: faults in a known way so that the crash report can be checked.
// Modes: null-write, divide, trap, overflow, exception, thread-overflow, none. A second
// thread waits in SecondThreadWaits the whole time. Lines marked "fault:" are where the
// fault of their mode happens.
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "debug.h"

namespace {

std::atomic<bool> g_waiting{false};
volatile int g_sink = 0;

__attribute__((noinline)) void SecondThreadWaits(int seconds) {
  g_waiting = true;
  ::sleep(static_cast<unsigned>(seconds));
}

__attribute__((noinline)) void WriteThroughNull(int code, const char* label) {
  volatile int* nowhere = nullptr;
  (void)label;
  *nowhere = code;  // fault: null-write
}

__attribute__((noinline)) int DivideByZero(int numerator) {
  volatile int zero = 0;
  return numerator / zero;  // fault: divide
}

__attribute__((noinline)) void HitTrap() {
  asm volatile("int3"); g_sink = 1;  // fault: trap
}

// Deeper without end while g_deeper holds (it always does; the compiler cannot know).
volatile bool g_deeper = true;

__attribute__((noinline)) int Recurse(int depth) {
  volatile char pad[256];
  pad[0] = static_cast<char>(depth);
  if (!g_deeper) return pad[0];
  return Recurse(depth + 1) + pad[0];  // fault: overflow
}

__attribute__((noinline)) void ThrowUncaught(int reason) {
  throw std::runtime_error("reason " + std::to_string(reason));  // fault: exception
}

__attribute__((noinline)) void OverflowInThread() {
  std::thread worker([] { g_sink = Recurse(1); });
  worker.join();
}

}  // namespace

int main(int argc, char** argv) {
  std::thread second(SecondThreadWaits, 60);
  second.detach();
  while (!g_waiting) std::this_thread::yield();
  const char* mode = argc > 1 ? argv[1] : "none";
  if (std::strcmp(mode, "null-write") == 0) WriteThroughNull(42, "label");
  if (std::strcmp(mode, "divide") == 0) g_sink = DivideByZero(7);
  if (std::strcmp(mode, "trap") == 0) HitTrap();
  if (std::strcmp(mode, "overflow") == 0) g_sink = Recurse(1);
  if (std::strcmp(mode, "exception") == 0) ThrowUncaught(3);
  if (std::strcmp(mode, "thread-overflow") == 0) OverflowInThread();
  return 0;
}
