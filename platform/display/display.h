// Choice of the display backend. It is made once, at the first call of Current(): the
// headless backend when TAVELON_DISPLAY is "headless" or UseHeadless() was called before,
// otherwise the x11 backend when an X display can be opened, otherwise headless.
#pragma once

#include "platform/display/display_backend.h"

namespace platform::display {

// The backend in use; chosen and created on first use, alive until the process ends.
Backend& Current();

// Ask for a backend before the first use. False when a different backend is already in
// use (the choice cannot change once windows may exist) or, for x11, when the display
// cannot be opened (name nullptr: the DISPLAY variable).
bool UseHeadless();
bool UseX11(const char* display_name = nullptr);

// True once Current() has chosen, and whether the choice was headless.
bool Chosen();
bool IsHeadless();

}  // namespace platform::display
