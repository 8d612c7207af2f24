#include "platform/kernel/regular_file.h"

#include <algorithm>
#include <new>

#include "platform/kernel/files.h"
#include "platform/kernel/handles.h"
#include "platform/types/winerror.h"

namespace platform::kernel {

RegularFileRead ReadRegularFile(const char* path, std::uint64_t limit, std::vector<std::uint8_t>* bytes) {
  ScopedHandle file(OpenRegularFileA(path, FILE_SHARE_READ | FILE_SHARE_WRITE));
  if (!file.IsOpen()) {
    return GetLastError() == ERROR_BAD_FILE_TYPE ? RegularFileRead::NotRegular : RegularFileRead::NotRead;
  }
  // A file already too long is refused without reading it; one that grows past the limit
  // while it is read is caught below.
  LARGE_INTEGER length{};
  if (GetFileSizeEx(file.Get(), &length) && static_cast<std::uint64_t>(length.QuadPart) > limit) {
    return RegularFileRead::TooLarge;
  }
  constexpr std::size_t kChunk = std::size_t{1} << 20;
  // The length measured at the open only sizes the first read, one byte beyond it to see
  // a file that has grown since; a short read is followed by a small one that finds the
  // end, so a small file costs no chunk of zeroed memory.
  constexpr std::size_t kProbe = 4096;
  std::size_t want = length.QuadPart > 0 ? static_cast<std::size_t>(length.QuadPart) + 1 : kProbe;
  std::vector<std::uint8_t> read;
  try {
    for (;;) {
      const std::size_t at = read.size();
      // One byte beyond the limit tells a file that is too long from one that just fits.
      const std::size_t room = static_cast<std::size_t>(limit) + 1 - at;
      if (room == 0) return RegularFileRead::TooLarge;
      const std::size_t asked = std::min({want, room, std::size_t{0xFFFFFFFFu}});
      read.resize(at + asked);
      DWORD got = 0;
      if (!ReadFile(file.Get(), read.data() + at, static_cast<DWORD>(asked), &got, nullptr)) {
        return RegularFileRead::NotRead;
      }
      read.resize(at + got);
      if (got == 0) break;
      want = got < asked ? kProbe : kChunk;
    }
  } catch (const std::bad_alloc&) {
    return RegularFileRead::TooLarge;
  }
  *bytes = std::move(read);
  return RegularFileRead::Read;
}

}  // namespace platform::kernel
