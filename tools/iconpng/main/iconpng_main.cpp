// iconpng SIZE FILE: writes the program's icon (icon resource 128) at SIZE x SIZE pixels
// to FILE as a PNG.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/resources/register_resources.h"
#include "platform/user/icon_file.h"
#include "tools/iconpng/icon_scale.h"
#include "tools/iconpng/png_file.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: iconpng SIZE FILE\n");
    return 2;
  }
  char* end = nullptr;
  long size = std::strtol(argv[1], &end, 10);
  // end must land on the terminating zero, so "12px" is rejected; an empty argument parses as 0
  // and fails the range check.
  if (*end != '\0' || size < 1 || size > 1024) {
    std::fprintf(stderr, "iconpng: the size \"%s\" is not a number from 1 to 1024\n", argv[1]);
    return 2;
  }
  std::optional<platform::user::IconPixels> icon = platform::user::ReadIconFile(app::resources::ApplicationIconBytes(), 0, 0);
  if (!icon) {
    std::fprintf(stderr, "iconpng: the program's icon resource cannot be read\n");
    return 1;
  }
  // Exit codes: 2 for a wrong command line, 1 when the icon cannot be read or the PNG cannot be
  // written.
  if (!tools::iconpng::WritePng(argv[2], tools::iconpng::ScaleIcon(*icon, static_cast<int>(size)))) {
    std::fprintf(stderr, "iconpng: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
