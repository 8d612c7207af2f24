/*
 * Reads a whole image file through the shared regular-file reader, capped at kMaxImageFileBytes.
 */
#include "platform/gdi/image_file.h"

namespace platform::gdi {

ImageFileRead ReadImageFile(const char* path, std::vector<std::uint8_t>* bytes) {
  return platform::kernel::ReadRegularFile(path, kMaxImageFileBytes, bytes);
}

}  // namespace platform::gdi
