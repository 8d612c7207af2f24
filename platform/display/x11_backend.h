// The x11 backend: one X window per top-level window (override-redirect for pop-ups),
// X input turned into raw input for the window system, the CLIPBOARD selection, and
// activation of other programs' windows through the window manager.
#pragma once

#include <memory>

#include "platform/display/display_backend.h"

namespace platform::display {

// Opens the display (nullptr: the DISPLAY variable); nullptr when it cannot be opened.
std::unique_ptr<Backend> CreateX11Backend(const char* display_name);

}  // namespace platform::display
