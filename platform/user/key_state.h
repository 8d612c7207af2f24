// A key's state byte, as the process's and each thread's key states keep it: bit 7 while the
// key is held, bit 0 turned over by each press.
#pragma once

#include "platform/types/wintypes.h"

namespace platform::user {

inline void SetHeld(BYTE& state, bool held) { state = static_cast<BYTE>(held ? (state | 0x80) : (state & ~0x80)); }

// A press of a key not held already turns its toggle over; a repeat does not.
inline void PressOrRelease(BYTE& state, bool down) {
  if (down && !(state & 0x80)) state ^= 0x01;
  SetHeld(state, down);
}

}  // namespace platform::user
