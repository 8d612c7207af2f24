// The simulator's time source. It depends on nothing of the program's, so by default it
// reads the steady clock; a test that runs the program's link on a fast or frozen test
// clock passes that clock's reading and its wait here, and the machine's delays (late
// replies, time away on a reboot, exchange time-outs) then follow it.
#pragma once

#include <poll.h>

#include <cstdint>
#include <functional>

namespace termsim {

struct SimClock {
  // Milliseconds, from any fixed start; empty means the steady clock.
  std::function<std::uint64_t()> now_ms;
  // poll(2) with a time-out in this clock's milliseconds (-1: none); empty means poll
  // itself. A clock that can stop needs it, so that the machine's next deadline is one the
  // clock knows about.
  std::function<int(pollfd*, nfds_t, int)> poll;

  std::uint64_t Now() const;
  bool Custom() const { return static_cast<bool>(now_ms); }
  int Poll(pollfd* fds, nfds_t count, int timeout_ms) const;
};

}  // namespace termsim
