// The crash message box. The crashed process's other threads are stopped and may hold the
// locks a window needs, so the box is shown by a process of its own, the small helper
// "tavelon-crashbox" (beside the program, else where the build puts it), when a display is
// there; otherwise, or when the helper cannot show it, the text goes to standard error.
#pragma once

namespace platform::debug {

// Waits until the user has closed the box. Safe inside a fatal-signal handler: no
// allocation, the helper is started with posix_spawn (no fork handlers run).
void ShowCrashBox(const char* text, const char* caption);

}  // namespace platform::debug
