// Icons written as PNG files with their alpha.
#pragma once

#include <string>

#include "platform/user/icon_file.h"

namespace tools::iconpng {

// Writes the icon as an 8-bit RGBA PNG; false (and no file left behind) when it cannot.
bool WritePng(const std::string& path, const platform::user::IconPixels& icon);

}  // namespace tools::iconpng
