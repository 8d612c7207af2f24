#include "platform/gdi/image_file.h"

#include <algorithm>
#include <fstream>
#include <new>

namespace platform::gdi {

ImageFileRead ReadImageFile(const std::string& path, std::vector<std::uint8_t>* bytes) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return ImageFileRead::NotRead;
  constexpr std::size_t kChunk = std::size_t{1} << 20;
  std::vector<std::uint8_t> read;
  try {
    while (file) {
      const std::size_t at = read.size();
      // One byte beyond the limit tells a file that is too long from one that just fits.
      const std::size_t room = static_cast<std::size_t>(kMaxImageFileBytes) + 1 - at;
      if (room == 0) return ImageFileRead::TooLarge;
      read.resize(at + std::min(kChunk, room));
      file.read(reinterpret_cast<char*>(read.data() + at), static_cast<std::streamsize>(read.size() - at));
      read.resize(at + static_cast<std::size_t>(file.gcount()));
    }
  } catch (const std::bad_alloc&) {
    return ImageFileRead::TooLarge;
  }
  if (!file.eof()) return ImageFileRead::NotRead;
  if (read.size() > static_cast<std::size_t>(kMaxImageFileBytes)) return ImageFileRead::TooLarge;
  *bytes = std::move(read);
  return ImageFileRead::Read;
}

}  // namespace platform::gdi
