/*
 * Decodes a picture from bytes or a file, keeps its pixels and alpha-blends them into a device
 * context. FromBytes picks a decoder from the first bytes of the data, FromFile reads the file and
 * hands its bytes to FromBytes, and both end in FromPixels, which checks the size and the pixel
 * count once more before building the object. Render reads the target rectangle into a 32-bit
 * canvas, blends each scaled source pixel over it and copies the canvas back, so transparent parts
 * show what was in the DC.
 */
#include "mfcctrls/enbitmap/picture.h"

#include <cstring>

#include "mfcctrls/enbitmap/picture_decoders.h"
#include "platform/gdi/dib_format.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/image_file.h"

namespace {

// Pictures are measured in hundredths of a millimetre; the screen has 96 pixels per inch.
constexpr LONG kHimetricPerInch = 2540;
// Together with kHimetricPerInch this converts pixels to hundredths of a millimetre.
constexpr LONG kPixelsPerInch = 96;

// The size is compared first, so a short input is rejected before memcmp reads any of it.
bool StartsWith(const std::uint8_t* bytes, std::size_t size, const char* magic, std::size_t n) {
  return size >= n && std::memcmp(bytes, magic, n) == 0;
}

// Rounds to nearest by adding half the divisor before dividing; for example, 100 pixels gives
// (254000 + 48) / 96 = 2646. The product is taken in long long so large widths cannot overflow the
// multiplication.
LONG ToHimetric(int pixels) {
  return static_cast<LONG>((static_cast<long long>(pixels) * kHimetricPerInch + kPixelsPerInch / 2) / kPixelsPerInch);
}

// The result keeps only the colour bits (0x00RRGGBB). The target's alpha byte is ignored. Fully
// opaque and fully transparent pixels are returned exactly, without rounding.
std::uint32_t Blend(std::uint32_t source, std::uint32_t target) {
  std::uint32_t alpha = source >> 24;
  if (alpha == 255) return source & 0xFFFFFFu;
  if (alpha == 0) return target & 0xFFFFFFu;
  std::uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    std::uint32_t s = source >> shift & 0xFF, t = target >> shift & 0xFF;
    // Each channel is rounded to nearest; for example, s = 255, t = 0, alpha = 128 gives (32640 +
    // 127) / 255 = 128.
    out |= ((s * alpha + t * (255 - alpha) + 127) / 255) << shift;
  }
  return out;
}

}  // namespace

// Data of an unknown format and data a decoder rejects both give nullptr. A decoded image still
// has to pass FromPixels.
std::unique_ptr<CPicture> CPicture::FromBytes(const std::uint8_t* bytes, std::size_t size) {
  if (!bytes) return nullptr;
  enbitmap::DecodedImage image;
  bool ok = false;
  if (StartsWith(bytes, size, "BM", 2)) {
    ok = enbitmap::DecodeBmp(bytes, size, &image);
  } else if (StartsWith(bytes, size, "\0\0\1\0", 4)) {
    ok = enbitmap::DecodeIcon(bytes, size, &image);
  } else if (StartsWith(bytes, size, "\xFF\xD8\xFF", 3)) {
    ok = enbitmap::DecodeJpeg(bytes, size, &image);
  } else if (StartsWith(bytes, size, "GIF87a", 6) || StartsWith(bytes, size, "GIF89a", 6)) {
    ok = enbitmap::DecodeGif(bytes, size, &image);
  }
  if (!ok) return nullptr;
  return FromPixels(image.width, image.height, std::move(image.argb));
}

std::unique_ptr<CPicture> CPicture::FromFile(const char* path) {
  if (!path) return nullptr;
  std::vector<std::uint8_t> bytes;
  // Any result other than Read gives no picture.
  if (platform::gdi::ReadImageFile(path, &bytes) != platform::gdi::ImageFileRead::Read) return nullptr;
  return FromBytes(bytes.data(), bytes.size());
}

std::unique_ptr<CPicture> CPicture::FromPixels(int width, int height, std::vector<std::uint32_t> argb) {
  // The pixel count must equal width × height exactly. AcceptableSize is checked first, so the
  // product stays within the bitmap limit.
  if (!enbitmap::AcceptableSize(width, height) || argb.size() != static_cast<std::size_t>(width) * height) {
    return nullptr;
  }
  return std::unique_ptr<CPicture>(new CPicture(width, height, std::move(argb)));
}

LONG CPicture::HimetricWidth() const { return ToHimetric(m_width); }
LONG CPicture::HimetricHeight() const { return ToHimetric(m_height); }

// Scaling is nearest-neighbour. Row r of the target samples source row r × m_height / cy, which is
// always below m_height because r < cy. For example, with a 32-pixel-wide picture drawn 64 wide,
// column 63 samples column 31.
BOOL CPicture::Render(HDC hdc, int x, int y, int cx, int cy) const {
  // The canvas is the size of the target rectangle, so that rectangle is held to the same bitmap
  // limit as any image.
  if (!hdc || cx <= 0 || cy <= 0 || !enbitmap::AcceptableSize(cx, cy)) return FALSE;
  BITMAPINFO info = platform::gdi::TopDown32(cx, cy);
  void* bits = nullptr;
  HBITMAP canvas = CreateDIBSection(hdc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC memory = CreateCompatibleDC(hdc);
  BOOL ok = FALSE;
  if (canvas && bits && memory) {
    HGDIOBJ old = SelectObject(memory, canvas);
    // A DC whose pixels cannot be copied out leaves the target untouched, and the call returns
    // FALSE.
    if (BitBlt(memory, 0, 0, cx, cy, hdc, x, y, SRCCOPY)) {
      auto* pixels = static_cast<std::uint32_t*>(bits);
      for (int row = 0; row < cy; ++row) {
        int sy = static_cast<int>(static_cast<long long>(row) * m_height / cy);
        for (int col = 0; col < cx; ++col) {
          int sx = static_cast<int>(static_cast<long long>(col) * m_width / cx);
          std::uint32_t& target = pixels[static_cast<std::size_t>(row) * cx + col];
          target = Blend(Pixel(sx, sy), target);
        }
      }
      ok = BitBlt(hdc, x, y, cx, cy, memory, 0, 0, SRCCOPY);
    }
    // The canvas is deselected before DeleteObject, because a bitmap still selected into a DC is
    // not deleted.
    SelectObject(memory, old);
  }
  if (memory) DeleteDC(memory);
  if (canvas) DeleteObject(canvas);
  return ok;
}
