// X key symbols to the window system's virtual-key codes (a US keyboard's positions for
// the punctuation keys).
#pragma once

#include "platform/types/wintypes.h"

namespace platform::display {

// The virtual key of an unshifted key symbol, 0 for keys the window system has no code for.
UINT VirtualKeyOf(unsigned long keysym);

}  // namespace platform::display
