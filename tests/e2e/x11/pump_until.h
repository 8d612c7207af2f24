// Handles this process's messages until a condition holds: what the X server shows comes
// back in its own time, so a test waits for it with a generous bound, never for a fixed
// while.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "platform/user/window_system.h"

namespace e2e {

// True once `done` holds; false when it still does not after ms milliseconds.
inline bool PumpUntil(const std::function<bool()>& done, int ms = 3000) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) {
    platform::user::PumpPending();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return done();
}

}  // namespace e2e
