/*
 * Implements the helpers the fixture header declares. TestBitmap moves a top-down list of 32-bit
 * pixels into a screen-compatible bitmap and back through the DIB calls. The Make functions build
 * image files in memory: BMP through the platform encoder, JPEG through libjpeg's memory
 * destination, GIF through giflib with a callback that appends to a byte vector, and the icon byte
 * by byte.
 */
#include "enbitmap_fixture.h"

#include <gif_lib.h>
#include <jpeglib.h>

#include <cstdio>
#include <cstring>

#include "platform/gdi/bmp_file.h"
#include "platform/user/winuser.h"

namespace enbitmap_test {
namespace {

// CEnBitmap::ReplaceWithPixels is the class's own; the test builds bitmaps the long way.
BITMAPINFO Info32(int width, int height) {
  BITMAPINFO info{};
  // A negative height makes the rows top-down. At 32 bits with BI_RGB each Pixel32 is exactly one
  // pixel, and rows need no padding.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB};
  return info;
}

void Put16(Bytes& b, unsigned v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(Bytes& b, unsigned v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

}  // namespace

bool TestBitmap::Set(int width, int height, const std::vector<Pixel32>& pixels) {
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
  BITMAPINFO info = Info32(width, height);
  // SetDIBits returns the number of scan lines it set, so anything short of the full height counts
  // as failure, as does a null bitmap.
  bool ok = bitmap && ::SetDIBits(screen, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS) == height;
  ReleaseDC(nullptr, screen);
  // The bitmap held so far is released first; if the new one was not set, the object is left
  // holding none.
  DeleteObject();
  return ok && Attach(bitmap);
}

std::vector<Pixel32> TestBitmap::Pixels() const {
  int width = GetWidth(), height = GetHeight();
  std::vector<Pixel32> pixels(static_cast<std::size_t>(width) * height);
  // A bitmap with zero width or height gives an empty list without taking a screen DC.
  if (pixels.empty()) return pixels;
  HDC screen = GetDC(nullptr);
  BITMAPINFO info = Info32(width, height);
  ::GetDIBits(screen, static_cast<HBITMAP>(m_hObject), 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  return pixels;
}

std::string Hex(const std::vector<Pixel32>& pixels, int width) {
  std::string text;
  char word[8];
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    // A '/' goes before the first pixel of each row after the first and a space before the others.
    // A width of 0 never splits rows, so 2 x 2 gives "R G/R G" style text.
    if (i && width && i % static_cast<std::size_t>(width) == 0) text += '/';
    else if (i) text += ' ';
    std::snprintf(word, sizeof word, "%02X%02X%02X", pixels[i].red, pixels[i].green, pixels[i].blue);
    text += word;
  }
  return text;
}

Bytes MakeBmp(int width, int height, const std::vector<std::uint32_t>& rgb) {
  BITMAPINFO info = Info32(width, height);
  return platform::gdi::bmp::EncodeBmp(&info, rgb.data());
}

Bytes MakeJpeg(int width, int height, std::uint32_t rgb) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  // Quality 100 keeps the decoded colour near the requested one for comparisons.
  jpeg_set_quality(&info, 100, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
  for (int x = 0; x < width; ++x) {
    row[x * 3] = static_cast<unsigned char>(rgb >> 16);
    row[x * 3 + 1] = static_cast<unsigned char>(rgb >> 8);
    row[x * 3 + 2] = static_cast<unsigned char>(rgb);
  }
  // The same single row is written once for each scan line, giving a solid image.
  while (info.next_scanline < info.image_height) {
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&info, &r, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  Bytes bytes(out, out + size);
  // jpeg_mem_dest allocated the output with malloc, so it is freed once the bytes are copied.
  std::free(out);
  return bytes;
}

Bytes MakeGif(int width, int height, std::uint32_t first, std::uint32_t second, bool transparent) {
  Bytes bytes;
  int error = 0;
  // UserData is the byte vector passed to EGifOpen; returning n reports every byte as written.
  GifFileType* gif = EGifOpen(&bytes, [](GifFileType* g, const GifByteType* data, int n) {
    auto* out = static_cast<Bytes*>(g->UserData);
    out->insert(out->end(), data, data + n);
    return n;
  }, &error);
  GifColorType colours[2] = {
      {static_cast<GifByteType>(first >> 16), static_cast<GifByteType>(first >> 8), static_cast<GifByteType>(first)},
      {static_cast<GifByteType>(second >> 16), static_cast<GifByteType>(second >> 8), static_cast<GifByteType>(second)}};
  ColorMapObject* map = GifMakeMapObject(2, colours);
  // Selects GIF89, which the graphics control extension below needs.
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, width, height, 1, 0, map);
  if (transparent) {
    GraphicsControlBlock control{};
    // Index 0 becomes the transparent colour, so every pixel where (x + y) is even shows through.
    control.TransparentColor = 0;
    GifByteType block[4];
    std::size_t length = EGifGCBToExtension(&control, block);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), block);
  }
  EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr);
  std::vector<GifPixelType> line(static_cast<std::size_t>(width));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) line[static_cast<std::size_t>(x)] = static_cast<GifPixelType>((x + y) % 2);
    EGifPutLine(gif, line.data(), width);
  }
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return bytes;
}

Bytes MakeIcon(int size, std::uint32_t rgb) {
  Bytes b;
  Put16(b, 0);
  Put16(b, 1);  // icon
  Put16(b, 1);  // one entry
  // Each AND-mask row is padded to whole 32-bit words: size 16 gives (16 + 31) / 32 * 4 = 4 bytes.
  const unsigned mask_row = ((static_cast<unsigned>(size) + 31) / 32) * 4;
  // Header, colour pixels and mask: for size 16, 40 + 16 * 16 * 4 + 4 * 16 = 1128 bytes.
  const unsigned image = 40 + static_cast<unsigned>(size * size) * 4 + mask_row * static_cast<unsigned>(size);
  b.push_back(static_cast<std::uint8_t>(size));
  b.push_back(static_cast<std::uint8_t>(size));
  b.push_back(0);
  b.push_back(0);
  Put16(b, 1);
  Put16(b, 32);
  Put32(b, image);
  // The image data starts after the 6-byte directory header and the single 16-byte entry.
  Put32(b, 22);
  // BITMAPINFOHEADER: height counts image and mask.
  Put32(b, 40);
  Put32(b, static_cast<unsigned>(size));
  Put32(b, static_cast<unsigned>(size * 2));
  Put16(b, 1);
  Put16(b, 32);
  // Compression, image size, both resolutions, colours used and colours important are all zero.
  for (int i = 0; i < 6; ++i) Put32(b, 0);
  // Rows go bottom-up, so y = 0 is written last and its first pixel, zero with alpha 0, lands
  // top-left.
  for (int y = size - 1; y >= 0; --y) {  // bottom-up
    for (int x = 0; x < size; ++x) Put32(b, (x == 0 && y == 0) ? 0u : (0xFF000000u | rgb));
  }
  // An all-zero AND mask leaves transparency to the alpha channel alone.
  for (unsigned i = 0; i < mask_row * static_cast<unsigned>(size); ++i) b.push_back(0);
  return b;
}

std::string AsString(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace enbitmap_test
