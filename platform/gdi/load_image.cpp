// LoadImageA and LoadBitmapA; maps .bmp files and registered resources through our BMP
// reader onto DIB sections or device bitmaps.
#include <algorithm>
#include <cstring>

#include "platform/gdi/bitmap_object.h"
#include "platform/gdi/bmp_file.h"
#include "platform/gdi/image_file.h"
#include "platform/gdi/resources.h"
#include "platform/gdi/user_draw.h"

#ifndef ERROR_RESOURCE_NAME_NOT_FOUND
// LoadImageA reports this code when FindResourceBytes has no bytes for the requested name.
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L
#endif

using namespace platform::gdi;

namespace {

// A DIB section is made only when LR_CREATEDIBSECTION is set and cx and cy are both 0. Any other
// request gives a device bitmap of 1 bit (for LR_MONOCHROME or a black-and-white image) or 32
// bits, stretched when the requested size differs from the image's.
HBITMAP MakeBitmap(const bmp::BmpImage& image, int cx, int cy, UINT flags) {
  const BITMAPINFOHEADER& h = image.Header();
  const int width = h.biWidth;
  // A negative biHeight marks top-down rows, and the pixel height is its magnitude, so -40 gives
  // 40.
  const int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  if ((flags & LR_CREATEDIBSECTION) && cx == 0 && cy == 0) {
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, image.Info(), DIB_RGB_COLORS, &bits, nullptr, 0);
    // At most biSizeImage bytes are copied, and never more than the parsed bits hold. If the
    // section could not be made, nothing is copied and null is returned.
    if (section) std::memcpy(bits, image.bits.data(), std::min(image.bits.size(), static_cast<std::size_t>(h.biSizeImage)));
    return section;
  }
  const bool mono = (flags & LR_MONOCHROME) || image.BlackAndWhite();
  // A zero cx or cy keeps the image's own dimension. So cx 0 and cy 64 on a 32x32 image give
  // 32x64, which takes the stretch path.
  const int out_width = cx > 0 ? cx : width;
  const int out_height = cy > 0 ? cy : height;
  HBITMAP bitmap = CreateBitmap(out_width, out_height, 1, mono ? 1 : 32, nullptr);
  if (!bitmap) return nullptr;
  if (out_width == width && out_height == height) {
    // A zero return from SetDIBits means no rows were set, so the bitmap is deleted rather than
    // returned blank.
    if (SetDIBits(nullptr, bitmap, 0, static_cast<UINT>(height), image.bits.data(), image.Info(), DIB_RGB_COLORS) == 0) {
      DeleteObject(bitmap);
      return nullptr;
    }
    return bitmap;
  }
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, bitmap);
  SetStretchBltMode(dc, COLORONCOLOR);
  StretchDIBits(dc, 0, 0, out_width, out_height, 0, 0, width, height, image.bits.data(), image.Info(), DIB_RGB_COLORS, SRCCOPY);
  // The previous bitmap is selected back before DeleteDC, so the returned bitmap is no longer
  // selected into the temporary DC.
  SelectObject(dc, previous);
  DeleteDC(dc);
  return bitmap;
}

HANDLE LoadIconOrCursor(const std::vector<std::uint8_t>& bytes, UINT type, int cx, int cy, UINT flags) {
  IconLoader loader = CurrentIconLoader();
  // Icons and cursors are decoded only by a registered loader. Without one, the call fails with
  // ERROR_NOT_SUPPORTED.
  if (!loader) return SetLastError(ERROR_NOT_SUPPORTED), nullptr;
  return loader(type == IMAGE_ICON ? ResourceKind::Icon : ResourceKind::Cursor, bytes, cx, cy, flags);
}

}  // namespace

HANDLE LoadImageA(HINSTANCE, LPCSTR name, UINT type, int cx, int cy, UINT flags) {
  // Bad names, types above IMAGE_CURSOR and negative sizes are rejected before any file or
  // resource is touched.
  if (!name || type > IMAGE_CURSOR || cx < 0 || cy < 0) return SetLastError(ERROR_INVALID_PARAMETER), nullptr;
  std::vector<std::uint8_t> bytes;
  // For files, data points at the local buffer. For resources, it points at the registered bytes,
  // which are parsed in place.
  const std::vector<std::uint8_t>* data = &bytes;
  if (flags & LR_LOADFROMFILE) {
    // A resource ordinal cannot name a file, so it is reported as not found.
    if (IS_INTRESOURCE(name)) return SetLastError(ERROR_FILE_NOT_FOUND), nullptr;
    switch (ReadImageFile(name, &bytes)) {
      case ImageFileRead::Read: break;
      case ImageFileRead::NotRead: return SetLastError(ERROR_FILE_NOT_FOUND), nullptr;
      case ImageFileRead::NotRegular: return SetLastError(ERROR_BAD_FILE_TYPE), nullptr;
      case ImageFileRead::TooLarge: return SetLastError(ERROR_NOT_ENOUGH_MEMORY), nullptr;
    }
  } else {
    ResourceKind kind = type == IMAGE_BITMAP ? ResourceKind::Bitmap : type == IMAGE_ICON ? ResourceKind::Icon : ResourceKind::Cursor;
    data = FindResourceBytes(kind, name);
    if (!data) return SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND), nullptr;
  }
  if (type != IMAGE_BITMAP) return LoadIconOrCursor(*data, type, cx, cy, flags);
  bmp::BmpImage image;
  // Bytes starting with 'BM' are parsed as a whole .bmp file with its file header. Anything else
  // is parsed as a packed DIB.
  bool file_image = data->size() >= 2 && (*data)[0] == 'B' && (*data)[1] == 'M';
  bmp::BmpError error = file_image ? bmp::ParseBmp(data->data(), data->size(), &image)
                                   : bmp::ParsePackedDib(data->data(), data->size(), &image);
  if (error != bmp::BmpError::None) return SetLastError(ERROR_INVALID_DATA), nullptr;
  return MakeBitmap(image, cx, cy, flags);
}

HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name) {
  // Loads the bitmap at its own size with no flags, so the result is always a device bitmap and
  // never a DIB section.
  return static_cast<HBITMAP>(LoadImageA(instance, name, IMAGE_BITMAP, 0, 0, 0));
}
