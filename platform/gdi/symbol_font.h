// The "Marlett" symbol face, drawn from shapes. Controls take their arrows from that face
// (the character '6' is the drop-down arrow); Linux machines do not have it, and any face
// fontconfig would substitute shows the plain digit instead.
#pragma once

#include <memory>

#include "platform/gdi/font_engine.h"

namespace platform::gdi {

// True when the font names the symbol face (compared without case).
bool IsSymbolFace(const LOGFONTA& log);

// The symbol face at the font's size: every character takes a square cell one character
// height wide; the characters we draw are filled shapes, all others leave the cell blank.
std::shared_ptr<FontFace> MakeSymbolFace(const LOGFONTA& log);

}  // namespace platform::gdi
