#pragma once

// Waits for something another process does (a started program writing a file): that
// takes real time whatever the test clock does, so the bound is real and generous.
#include <chrono>
#include <functional>
#include <thread>

namespace test_support {

inline bool WaitForOutside(const std::function<bool()>& pred, std::chrono::seconds limit = std::chrono::seconds(60)) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!pred()) {
    if (std::chrono::steady_clock::now() >= until) return pred();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace test_support
