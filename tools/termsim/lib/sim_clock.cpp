#include "tools/termsim/lib/sim_clock.h"

#include <chrono>

namespace termsim {

std::uint64_t SimClock::Now() const {
  if (now_ms) return now_ms();
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

}  // namespace termsim
