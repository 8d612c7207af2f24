#include "tools/iconpng/png_file.h"

#include <png.h>

#include <cstdio>

namespace tools::iconpng {

bool WritePng(const std::string& path, const platform::user::IconPixels& icon) {
  if (icon.width < 1 || icon.height < 1 ||
      icon.argb.size() < static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height))
    return false;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(icon.width);
  image.height = static_cast<png_uint_32>(icon.height);
  // 0xAARRGGBB words lie in memory as B, G, R, A on this little-endian machine.
  image.format = PNG_FORMAT_BGRA;
  if (png_image_write_to_file(&image, path.c_str(), 0, icon.argb.data(), 0, nullptr)) return true;
  std::remove(path.c_str());
  return false;
}

}  // namespace tools::iconpng
