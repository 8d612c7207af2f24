// Feeds arbitrary bytes to the BMP reader, as a .bmp file and as a packed DIB resource,
// and draws whatever it accepts, so that a crafted file can neither overrun the reader
// nor the DIB transfers that follow it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/gdi/bmp_file.h"
#include "platform/gdi/user_draw.h"

namespace bmp = platform::gdi::bmp;

namespace {

void Draw(const bmp::BmpImage& image) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP target = CreateBitmap(16, 16, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, target);
  StretchDIBits(dc, 0, 0, 16, 16, 0, 0, 8, 8, image.bits.data(), image.Info(), DIB_RGB_COLORS, SRCCOPY);
  SelectObject(dc, old);
  DeleteObject(target);
  DeleteDC(dc);
}

// Large but valid sizes only cost time (run-length files may declare them with a few
// bytes); the unit tests cover the size limits, so the fuzzer skips them.
bool Huge(const std::uint8_t* header, std::size_t size) {
  if (size < 12) return false;
  std::int32_t width;
  std::int32_t height;
  std::memcpy(&width, header + 4, 4);
  std::memcpy(&height, header + 8, 4);
  return std::abs(static_cast<std::int64_t>(width) * height) > (std::int64_t{1} << 22);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if ((size > 14 && Huge(data + 14, size - 14)) || Huge(data, size)) return 0;
  bmp::BmpImage image;
  if (bmp::ParseBmp(data, size, &image) == bmp::BmpError::None) Draw(image);
  if (bmp::ParsePackedDib(data, size, &image) == bmp::BmpError::None) Draw(image);
  return 0;
}
