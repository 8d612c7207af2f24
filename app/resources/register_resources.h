// The program's resources: dialog templates, strings and the application icon, built in
// as data and handed to the window system, the string loader and the bitmap/icon store.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/types/wintypes.h"

namespace app::resources {

// Registers every template, installs the string loader and registers icon 128 and the
// cursors. Calling it again registers the same data again.
void RegisterResources();

// The text of a string resource, or null when the program has none with that id.
const char* ResourceString(UINT id);

// Registers the cursors of the extended header (149 and 150); RegisterResources does.
void RegisterCursors();

// Icon 128 as an .ico file image: one 32 x 32 entry with 32-bit colour and alpha.
std::vector<std::uint8_t> ApplicationIconBytes();

}  // namespace app::resources
