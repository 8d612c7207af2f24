#include "platform/gdi/bmp_file.h"

#include <cstring>
#include <new>

#include "platform/gdi/bitmap_object.h"
#include "platform/gdi/dib_format.h"
#include "platform/gdi/dib_layout.h"

namespace platform::gdi::bmp {
namespace {

std::uint32_t U32(const std::uint8_t* p) { return static_cast<std::uint32_t>(p[0] | p[1] << 8 | p[2] << 16) | static_cast<std::uint32_t>(p[3]) << 24; }

// The header fields the layout takes, and those only the drawing layer keeps.
struct Fields {
  DibHeaderFields dib;
  std::int32_t x_ppm = 0;
  std::int32_t y_ppm = 0;
  std::uint32_t colors_important = 0;
};

bool KnownHeaderSize(std::uint32_t size) { return size == 12 || size == 40 || size == 52 || size == 56 || size == 108 || size == 124; }

Fields ReadFields(const std::uint8_t* h, std::size_t size) {
  Fields f;
  f.dib = *ReadDibHeader(h, size);  // the caller has checked that the header is there
  if (f.dib.header_size == 12) return f;
  f.x_ppm = static_cast<std::int32_t>(U32(h + 24));
  f.y_ppm = static_cast<std::int32_t>(U32(h + 28));
  f.colors_important = U32(h + 36);
  return f;
}

BmpError LayoutError(DibLayoutError error) {
  switch (error) {
    case DibLayoutError::None: return BmpError::None;
    case DibLayoutError::BadHeaderSize: return BmpError::BadHeaderSize;
    case DibLayoutError::BadSize: return BmpError::BadSize;
    case DibLayoutError::BadDepth: return BmpError::BadDepth;
    case DibLayoutError::BadCompression: return BmpError::BadCompression;
    case DibLayoutError::BadColorTable: return BmpError::BadColorTable;
    case DibLayoutError::BadMasks: return BmpError::BadMasks;
    case DibLayoutError::TooLarge: return BmpError::TooLarge;
  }
  return BmpError::BadSize;
}

// The parts of a file image: its header fields, the layout they give and where its pixel
// data starts. `drawable` adds the drawing layer's own refusals.
struct FileParts {
  Fields fields;
  DibLayout layout;
  std::uint64_t pixels = 0;
};

BmpError LocateParts(const std::uint8_t* data, std::size_t size, bool drawable, FileParts* parts) {
  if (!data || size < 18) return BmpError::TooShort;
  if (data[0] != 'B' || data[1] != 'M') return BmpError::NotBitmap;
  const std::uint32_t header_size = U32(data + 14);
  if (!KnownHeaderSize(header_size)) return BmpError::BadHeaderSize;
  if (size - 14 < header_size) return BmpError::TooShort;
  parts->fields = ReadFields(data + 14, size - 14);
  parts->layout = LayoutDib(parts->fields.dib);
  if (!parts->layout.Valid()) return LayoutError(parts->layout.error);
  if (drawable && !Drawable(parts->fields.dib)) return BmpError::BadDepth;
  if (14 + parts->layout.bits_offset > size) {
    return parts->layout.color_count != 0 ? BmpError::BadColorTable : BmpError::TooShort;
  }
  std::optional<std::uint64_t> pixels = FilePixelOffset(U32(data + 10), parts->layout, size);
  if (!pixels) return BmpError::BadPixelOffset;
  parts->pixels = *pixels;
  return BmpError::None;
}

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
    case BmpError::BadMasks: return "bad bit-field masks";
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
  FileParts parts;
  if (BmpError e = LocateParts(data, size, true, &parts); e != BmpError::None) return e;
  const Fields& f = parts.fields;
  const DibLayout& layout = parts.layout;
  const std::uint64_t available = size - parts.pixels;

  BmpImage image_out;
  const std::size_t mask_bytes = f.dib.compression == BI_BITFIELDS ? 12 : 0;
  image_out.info.assign(40 + mask_bytes + static_cast<std::size_t>(layout.color_count) * 4, 0);
  BITMAPINFOHEADER h{};
  h.biSize = 40;
  h.biWidth = static_cast<LONG>(f.dib.width);
  h.biHeight = static_cast<LONG>(f.dib.height);
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(layout.bits);
  h.biCompression = f.dib.compression == BI_BITFIELDS ? BI_BITFIELDS : BI_RGB;
  h.biSizeImage = static_cast<DWORD>(layout.row_bytes);
  h.biXPelsPerMeter = f.x_ppm;
  h.biYPelsPerMeter = f.y_ppm;
  h.biClrUsed = layout.bits <= 8 ? f.dib.colors_used : 0;
  h.biClrImportant = layout.bits <= 8 ? f.colors_important : 0;
  std::memcpy(image_out.info.data(), &h, sizeof h);
  if (mask_bytes != 0) std::memcpy(image_out.info.data() + 40, data + 14 + layout.mask_offset, mask_bytes);
  const std::uint8_t* table = data + 14 + layout.color_table_offset;
  for (std::uint64_t i = 0; i < layout.color_count; ++i) {
    const std::uint8_t* e = table + i * layout.entry_size;
    std::uint8_t* q = image_out.info.data() + 40 + mask_bytes + i * 4;
    q[0] = e[0];
    q[1] = e[1];
    q[2] = e[2];
    q[3] = 0;
  }

  const std::uint8_t* pixels = data + parts.pixels;
  switch (CheckDibData(f.dib, layout, pixels, available)) {
    case DibDataError::None: break;
    case DibDataError::Truncated: return BmpError::TruncatedPixels;
    case DibDataError::BadRunLength: return BmpError::BadRunLength;
  }
  if (RunLengthData(f.dib)) {
    const std::uint64_t length = PixelDataBytes(f.dib, layout, available);
    DibDescription dib;
    dib.width = static_cast<int>(f.dib.width);
    dib.height = static_cast<int>(layout.rows);
    dib.bpp = static_cast<int>(layout.bits);
    dib.compression = f.dib.compression;
    dib.stride = static_cast<std::int64_t>(layout.stride);
    dib.image_bytes = static_cast<std::int64_t>(layout.row_bytes);
    if (!DecodeRle(dib, pixels, static_cast<std::size_t>(length), &image_out.bits)) return BmpError::TooLarge;
  } else {
    try {
      image_out.bits.assign(pixels, pixels + layout.row_bytes);
    } catch (const std::bad_alloc&) {
      return BmpError::TooLarge;
    }
  }
  *out = std::move(image_out);
  return BmpError::None;
}

BmpError PackFileDib(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>* out) {
  FileParts parts;
  if (BmpError e = LocateParts(data, size, false, &parts); e != BmpError::None) return e;
  const std::uint8_t* headers = data + 14;
  const std::uint8_t* pixels = data + parts.pixels;
  try {
    std::vector<std::uint8_t> packed;
    packed.reserve(static_cast<std::size_t>(parts.layout.bits_offset + (size - parts.pixels)));
    packed.insert(packed.end(), headers, headers + parts.layout.bits_offset);
    packed.insert(packed.end(), pixels, data + size);
    *out = std::move(packed);
  } catch (const std::bad_alloc&) {
    return BmpError::TooLarge;
  }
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
