#include "platform/gdi/bmp_file.h"

#include <cstring>
#include <new>

#include "platform/gdi/bitmap_object.h"
#include "platform/gdi/dib_format.h"

namespace platform::gdi::bmp {
namespace {

std::uint32_t U32(const std::uint8_t* p) { return static_cast<std::uint32_t>(p[0] | p[1] << 8 | p[2] << 16) | static_cast<std::uint32_t>(p[3]) << 24; }
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

struct Fields {
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::uint32_t planes = 0;
  std::uint32_t bpp = 0;
  std::uint32_t compression = BI_RGB;
  std::uint32_t size_image = 0;
  std::int32_t x_ppm = 0;
  std::int32_t y_ppm = 0;
  std::uint32_t colors_used = 0;
  std::uint32_t colors_important = 0;
};

bool KnownHeaderSize(std::uint32_t size) { return size == 12 || size == 40 || size == 52 || size == 56 || size == 108 || size == 124; }

Fields ReadFields(const std::uint8_t* h, std::uint32_t header_size) {
  Fields f;
  if (header_size == 12) {
    f.width = U16(h + 4);
    f.height = U16(h + 6);
    f.planes = U16(h + 8);
    f.bpp = U16(h + 10);
    return f;
  }
  f.width = static_cast<std::int32_t>(U32(h + 4));
  f.height = static_cast<std::int32_t>(U32(h + 8));
  f.planes = U16(h + 12);
  f.bpp = U16(h + 14);
  f.compression = U32(h + 16);
  f.size_image = U32(h + 20);
  f.x_ppm = static_cast<std::int32_t>(U32(h + 24));
  f.y_ppm = static_cast<std::int32_t>(U32(h + 28));
  f.colors_used = U32(h + 32);
  f.colors_important = U32(h + 36);
  return f;
}

BmpError CheckFields(const Fields& f) {
  if (f.width < 1 || f.height == 0 || f.height == INT32_MIN || f.planes != 1) return BmpError::BadSize;
  if (f.bpp != 1 && f.bpp != 4 && f.bpp != 8 && f.bpp != 16 && f.bpp != 24 && f.bpp != 32) return BmpError::BadDepth;
  bool top_down = f.height < 0;
  switch (f.compression) {
    case BI_RGB: return BmpError::None;
    case BI_RLE8: return f.bpp == 8 && !top_down ? BmpError::None : BmpError::BadCompression;
    case BI_RLE4: return f.bpp == 4 && !top_down ? BmpError::None : BmpError::BadCompression;
    case BI_BITFIELDS: return f.bpp == 16 || f.bpp == 32 ? BmpError::None : BmpError::BadCompression;
    default: return BmpError::BadCompression;
  }
}

void PutU32(std::uint8_t* p, std::uint32_t v) { std::memcpy(p, &v, 4); }

}  // namespace

const char* BmpErrorText(BmpError error) {
  switch (error) {
    case BmpError::None: return "no error";
    case BmpError::TooShort: return "the file ends inside its headers";
    case BmpError::NotBitmap: return "not a bitmap file";
    case BmpError::BadHeaderSize: return "unknown bitmap header size";
    case BmpError::BadSize: return "bad bitmap width, height or planes";
    case BmpError::BadDepth: return "unsupported bits per pixel";
    case BmpError::BadCompression: return "unsupported or inconsistent compression";
    case BmpError::BadColorTable: return "bad colour table";
    case BmpError::BadPixelOffset: return "pixel data offset outside the file";
    case BmpError::TruncatedPixels: return "pixel data cut short";
    case BmpError::BadRunLength: return "bad run-length data";
    case BmpError::TooLarge: return "bitmap too large";
  }
  return "unknown error";
}

bool BmpImage::BlackAndWhite() const {
  if (info.size() < sizeof(BITMAPINFOHEADER) + 8 || Header().biBitCount != 1) return false;
  std::uint32_t a = U32(info.data() + 40) & 0xFFFFFFu;
  std::uint32_t b = U32(info.data() + 44) & 0xFFFFFFu;
  return (a == 0 && b == 0xFFFFFFu) || (a == 0xFFFFFFu && b == 0);
}

BmpError ParseBmp(const std::uint8_t* data, std::size_t size, BmpImage* out) {
  if (!data || size < 18) return BmpError::TooShort;
  if (data[0] != 'B' || data[1] != 'M') return BmpError::NotBitmap;
  const std::uint32_t offset = U32(data + 10);
  const std::uint32_t header_size = U32(data + 14);
  if (!KnownHeaderSize(header_size)) return BmpError::BadHeaderSize;
  if (size - 14 < header_size) return BmpError::TooShort;
  Fields f = ReadFields(data + 14, header_size);
  if (BmpError e = CheckFields(f); e != BmpError::None) return e;

  const bool core = header_size == 12;
  const std::int64_t rows = f.height < 0 ? -f.height : f.height;
  const std::int64_t stride = RowBytes(f.width, static_cast<int>(f.bpp), 4);
  if (stride > kMaxBitmapBytes || stride * rows > kMaxBitmapBytes) return BmpError::TooLarge;
  const std::int64_t image = stride * rows;

  std::uint64_t position = 14 + std::uint64_t{header_size};
  std::uint32_t masks[3] = {0, 0, 0};
  if (f.compression == BI_BITFIELDS) {
    const std::uint8_t* m = data + 14 + 40;
    if (header_size == 40) {
      if (size < position + 12) return BmpError::TooShort;
      m = data + position;
      position += 12;
    }
    for (int i = 0; i < 3; ++i) masks[i] = U32(m + 4 * i);
  }
  const std::uint64_t limit = f.bpp <= 8 ? (std::uint64_t{1} << f.bpp) : 0;
  std::uint64_t entries = f.colors_used ? f.colors_used : limit;
  if (f.bpp <= 8 && entries > limit) return BmpError::BadColorTable;
  const std::uint64_t entry_size = core ? 3 : 4;
  if (entries > (size - position) / entry_size) return BmpError::BadColorTable;
  const std::uint8_t* table = data + position;
  position += entries * entry_size;

  std::uint64_t pixels = offset == 0 ? position : offset;
  if (pixels < position || pixels > size) return BmpError::BadPixelOffset;
  const std::uint64_t available = size - pixels;

  BmpImage image_out;
  const std::uint64_t kept = f.bpp <= 8 ? entries : 0;
  const std::size_t mask_bytes = f.compression == BI_BITFIELDS ? 12 : 0;
  image_out.info.assign(40 + mask_bytes + static_cast<std::size_t>(kept) * 4, 0);
  BITMAPINFOHEADER h{};
  h.biSize = 40;
  h.biWidth = static_cast<LONG>(f.width);
  h.biHeight = static_cast<LONG>(f.height);
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(f.bpp);
  h.biCompression = f.compression == BI_BITFIELDS ? BI_BITFIELDS : BI_RGB;
  h.biSizeImage = static_cast<DWORD>(image);
  h.biXPelsPerMeter = f.x_ppm;
  h.biYPelsPerMeter = f.y_ppm;
  h.biClrUsed = f.bpp <= 8 ? f.colors_used : 0;
  h.biClrImportant = f.bpp <= 8 ? f.colors_important : 0;
  std::memcpy(image_out.info.data(), &h, sizeof h);
  for (std::size_t i = 0; i < mask_bytes / 4; ++i) PutU32(image_out.info.data() + 40 + 4 * i, masks[i]);
  for (std::uint64_t i = 0; i < kept; ++i) {
    const std::uint8_t* e = table + i * entry_size;
    std::uint8_t* q = image_out.info.data() + 40 + mask_bytes + i * 4;
    q[0] = e[0];
    q[1] = e[1];
    q[2] = e[2];
    q[3] = 0;
  }

  if (f.compression == BI_RLE8 || f.compression == BI_RLE4) {
    std::uint64_t length = f.size_image ? f.size_image : available;
    if (length > available) return BmpError::TruncatedPixels;
    DibDescription dib;
    dib.width = static_cast<int>(f.width);
    dib.height = static_cast<int>(rows);
    dib.bpp = static_cast<int>(f.bpp);
    dib.compression = f.compression;
    dib.stride = stride;
    dib.image_bytes = image;
    if (!DecodeRle(dib, data + pixels, static_cast<std::size_t>(length), &image_out.bits)) return BmpError::BadRunLength;
  } else {
    if (static_cast<std::uint64_t>(image) > available) return BmpError::TruncatedPixels;
    try {
      image_out.bits.assign(data + pixels, data + pixels + image);
    } catch (const std::bad_alloc&) {
      return BmpError::TooLarge;
    }
  }
  *out = std::move(image_out);
  return BmpError::None;
}

BmpError ParsePackedDib(const std::uint8_t* data, std::size_t size, BmpImage* out) {
  if (!data) return BmpError::TooShort;
  std::vector<std::uint8_t> file(14 + size);
  file[0] = 'B';
  file[1] = 'M';
  std::memcpy(file.data() + 14, data, size);  // offset 0: the pixels follow the table
  return ParseBmp(file.data(), file.size(), out);
}

std::vector<std::uint8_t> EncodeBmp(const BITMAPINFO* info, const void* bits) {
  const BITMAPINFOHEADER& h = info->bmiHeader;
  const int bpp = h.biBitCount;
  const std::size_t masks = h.biCompression == BI_BITFIELDS ? 12 : 0;
  const std::size_t entries = bpp <= 8 ? (h.biClrUsed ? h.biClrUsed : std::size_t{1} << bpp) : 0;
  const std::int64_t rows = h.biHeight < 0 ? -static_cast<std::int64_t>(h.biHeight) : h.biHeight;
  const std::size_t image = h.biCompression == BI_RLE8 || h.biCompression == BI_RLE4
                                ? h.biSizeImage
                                : static_cast<std::size_t>(RowBytes(h.biWidth, bpp, 4) * rows);
  const std::size_t offset = 14 + 40 + masks + 4 * entries;
  std::vector<std::uint8_t> file(offset + image);
  BITMAPFILEHEADER fh{0x4D42, static_cast<DWORD>(file.size()), 0, 0, static_cast<DWORD>(offset)};
  std::memcpy(file.data(), &fh, sizeof fh);
  std::memcpy(file.data() + 14, &h, 40);
  std::memcpy(file.data() + 54, reinterpret_cast<const std::uint8_t*>(info) + 40, masks + 4 * entries);
  if (bits && image) std::memcpy(file.data() + offset, bits, image);
  return file;
}

}  // namespace platform::gdi::bmp
