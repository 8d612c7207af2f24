// Feeds arbitrary bytes to the BMP reader, as a .bmp file and as a packed DIB resource,
// and draws whatever it accepts, so that a crafted file can neither overrun the reader
// nor the DIB transfers that follow it. Every declared size is taken: a run-length file
// may declare a large image with a few bytes, and its decoding costs no more than that
// image's pixels.
#include <cstddef>
#include <cstdint>
#include <vector>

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  bmp::BmpImage image;
  if (bmp::ParseBmp(data, size, &image) == bmp::BmpError::None) Draw(image);
  if (bmp::ParsePackedDib(data, size, &image) == bmp::BmpError::None) Draw(image);
  std::vector<std::uint8_t> packed;
  bmp::PackFileDib(data, size, &packed);
  return 0;
}
