// Reading an image file whole, with the one size limit every reader of bitmap and picture
// files shares (LoadImageA, CDibData's load and dumps, CEnBitmap's pictures). Only a
// regular file is read: a FIFO, a directory or a device under the name is refused at once
// with a warning entry, never waited on. The file is read to its end in one pass, never to
// a length measured beforehand, so a file that grows or shrinks meanwhile is read as it
// then is and can never make a size wrap (ReadRegularFile).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/bitmap_object.h"
#include "platform/kernel/regular_file.h"

namespace platform::gdi {

// The largest bitmap with room for its headers and colour table besides.
constexpr std::int64_t kMaxImageFileBytes = kMaxBitmapBytes + (std::int64_t{1} << 20);

// Read, NotRead (no such file, or it cannot be read), NotRegular (the warning entry says
// so) or TooLarge (longer than kMaxImageFileBytes).
using ImageFileRead = platform::kernel::RegularFileRead;

// `path` is the system's own path; Windows separators are taken as '/'.
ImageFileRead ReadImageFile(const char* path, std::vector<std::uint8_t>* bytes);

}  // namespace platform::gdi
