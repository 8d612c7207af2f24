// Cursors the program provides as resources, for LoadCursorA with the program's instance.
// The display backends show named pointer shapes only, so a program cursor is registered
// as the shape that stands for its image; its handle is its own, distinct from the system
// cursors', and the same on every load.
#pragma once

#include <optional>

#include "platform/display/display_backend.h"
#include "platform/types/wintypes.h"

namespace platform::user {

// Registers (or replaces) cursor `id` of the program.
void RegisterCursorResource(WORD id, platform::display::PointerShape shape);
// Forgets every program cursor (tests).
void ClearCursorResources();

// The handle of the program cursor `name` (a MAKEINTRESOURCE id), or null when the
// program has none by that id.
HCURSOR FindCursorResource(LPCSTR name);
// The shape a program cursor handle shows; nothing for any other handle.
std::optional<platform::display::PointerShape> CursorResourceShape(HCURSOR cursor);

}  // namespace platform::user
