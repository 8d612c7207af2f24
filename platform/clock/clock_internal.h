// Between the clock and its time keeper.
#pragma once

#include <cstdint>

namespace platform::clock {

// Moves the clock forward without waking anyone (the keeper wakes what is due itself).
void MoveForward(std::uint64_t ms);
// Wakes the registered waits whose deadline has passed / every registered wait (after a
// change of rate, so each looks at the time afresh).
void WakeDueWaits();
void WakeAllWaits();

}  // namespace platform::clock
