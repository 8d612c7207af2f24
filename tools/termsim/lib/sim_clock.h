// The simulator's time source. It depends on nothing of the program's, so by default it
// reads the steady clock; a test that runs the program's link on a fast or frozen test
// clock passes that clock's reading here, and the machine's delays (late replies, time
// away on a reboot, exchange time-outs) then follow it.
#pragma once

#include <cstdint>
#include <functional>

namespace termsim {

struct SimClock {
  // Milliseconds, from any fixed start; empty means the steady clock.
  std::function<std::uint64_t()> now_ms;

  std::uint64_t Now() const;
  bool Custom() const { return static_cast<bool>(now_ms); }
};

}  // namespace termsim
