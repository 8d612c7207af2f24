// Bitmap and icon pictures, decoded by the drawing and window layers' own readers.
#include "mfcctrls/enbitmap/picture_decoders.h"

#include <cstdlib>

#include "platform/gdi/dib_format.h"
#include "platform/gdi/bmp_file.h"
#include "platform/gdi/gdi.h"
#include "platform/user/icon_file.h"

namespace enbitmap {

bool DecodeBmp(const std::uint8_t* bytes, std::size_t size, DecodedImage* out) {
  platform::gdi::bmp::BmpImage bmp;
  if (platform::gdi::bmp::ParseBmp(bytes, size, &bmp) != platform::gdi::bmp::BmpError::None) return false;
  // The reader's layout has held the size to the limit of a 32-bit bitmap, as built here.
  const BITMAPINFOHEADER& header = bmp.Header();
  // A negative biHeight marks a top-down bitmap, so the height is taken as an absolute value. The
  // width is used as it stands.
  const long long width = header.biWidth, height = std::llabs(static_cast<long long>(header.biHeight));

  HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  if (!screen) return false;
  // The file's pixels are first turned into a screen-compatible bitmap, and GetDIBits below then
  // reads them back in one layout whatever the file's bit depth.
  HBITMAP bitmap = CreateDIBitmap(screen, &header, CBM_INIT, bmp.bits.data(), bmp.Info(), DIB_RGB_COLORS);
  bool ok = false;
  if (bitmap) {
    BITMAPINFO info = platform::gdi::TopDown32(static_cast<LONG>(width), static_cast<LONG>(height));
    out->width = static_cast<int>(width);
    out->height = static_cast<int>(height);
    out->argb.assign(static_cast<std::size_t>(width * height), 0);
    // Success needs every row copied. A partial read returns false, even though out has already
    // been filled.
    ok = GetDIBits(screen, bitmap, 0, static_cast<UINT>(height), out->argb.data(), &info, DIB_RGB_COLORS) ==
         static_cast<int>(height);
    // Bitmap pixels carry no alpha, so each one is made opaque; Render then copies them instead of
    // blending them away.
    for (std::uint32_t& p : out->argb) p |= 0xFF000000u;
    DeleteObject(bitmap);
  }
  DeleteDC(screen);
  return ok;
}

bool DecodeIcon(const std::uint8_t* bytes, std::size_t size, DecodedImage* out) {
  std::optional<platform::user::IconPixels> icon =
      platform::user::ReadIconFile(std::vector<std::uint8_t>(bytes, bytes + size), 0, 0);
  // The pixel count is checked against width × height, so CPicture::FromPixels cannot be handed a
  // buffer of the wrong length.
  if (!icon || !AcceptableSize(icon->width, icon->height) ||
      icon->argb.size() != static_cast<std::size_t>(icon->width) * icon->height) {
    return false;
  }
  out->width = icon->width;
  out->height = icon->height;
  out->argb = std::move(icon->argb);
  return true;
}

}  // namespace enbitmap
