#pragma once

// The simulated machine on the program's own clock: its delays read the program's time
// and its waits are deadlines that clock knows about, so that on the frozen clock a reply
// the machine has scheduled is never overtaken by a time-out of the program's.
#include "platform/clock/clock.h"
#include "tools/termsim/lib/sim_clock.h"

namespace tavelon_test {

inline termsim::SimClock ProgramClock() {
  termsim::SimClock clock;
  clock.now_ms = [] { return platform::clock::NowMs(); };
  clock.poll = [](pollfd* fds, nfds_t count, int timeout_ms) {
    return platform::clock::PollFor(fds, count, timeout_ms < 0 ? INFINITE : static_cast<DWORD>(timeout_ms));
  };
  return clock;
}

}  // namespace tavelon_test
