/*
 * Supplies the simulator's time reading and its wait, using the test's hooks when they are set and
 * otherwise the steady clock and poll(2).
 */
#include "tools/termsim/lib/sim_clock.h"

#include <chrono>

namespace termsim {

std::uint64_t SimClock::Now() const {
  if (now_ms) return now_ms();
  // The steady clock's epoch is unspecified, so only differences between readings carry meaning.
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

int SimClock::Poll(pollfd* fds, nfds_t count, int timeout_ms) const {
  if (poll) return poll(fds, count, timeout_ms);
  return ::poll(fds, count, timeout_ms);
}

}  // namespace termsim
