// The crash message box. The crashed process's other threads are stopped and may hold the
// locks a window needs, so the box is shown by a process of its own, the small helper
// "tavelon-crashbox", when a display is there; otherwise, or when the helper cannot show
// it, the text goes to standard error.
#pragma once

#include <cstddef>

namespace platform::debug {

// Waits until the user has closed the box. Meant for a fatal-signal handler: the helper is
// started through SpawnProgram, posix_spawn (no fork handlers run), and gets nothing of
// the crashed process but its standard descriptors; the only allocation is the C
// library's small list of descriptor actions for the spawn.
void ShowCrashBox(const char* text, const char* caption);

// The helper for the program at `program` (an absolute path) into path: beside the
// program (the build tree puts it beside the program), else in ../libexec/tavelon/ from
// the program's folder (an installed program). No folder is compiled in, so the program is
// the same whatever folder it was built in. False (path empty) when there is none.
// Allocates nothing.
bool FindCrashBoxHelper(const char* program, char* path, std::size_t size);

}  // namespace platform::debug
