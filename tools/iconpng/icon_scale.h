// An icon drawn at another size: every new pixel is the average of the part of the icon it
// covers, weighted by alpha, so whole-number enlargements keep the icon's pixels exactly
// and reductions blend them without dark fringes at transparent edges.
#pragma once

#include "platform/user/icon_file.h"

namespace tools::iconpng {

// The icon at size x size; a new pixel that covers only transparent ones is 0. An empty
// icon (no pixels) for a size below 1 or an empty or short icon.
platform::user::IconPixels ScaleIcon(const platform::user::IconPixels& icon, int size);

}  // namespace tools::iconpng
