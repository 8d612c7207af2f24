/*
 * Reads and writes BMP file images. LocateParts checks the signature, header size and DIB layout
 * and finds the pixel offset. ConvertedInfo then rewrites the header, masks and colour table into
 * one form with a 40-byte header. ParseBmp checks the pixel data and yields plain rows, decoding
 * run-length data, while PackFileDib keeps the pixel bytes as stored. ParsePackedDib reads a
 * resource DIB by prefixing a file header, and PackedDibFileHeader and EncodeBmp go from a packed
 * DIB back to a file.
 */
#include "platform/gdi/bmp_file.h"

#include <cstring>
#include <new>

#include "platform/gdi/bitmap_object.h"
#include "platform/gdi/dib_format.h"
#include "platform/gdi/dib_layout.h"

namespace platform::gdi::bmp {
namespace {

// This is a little-endian 32-bit read: bytes 0x28, 0, 0, 0 give 40. The top byte is widened to
// unsigned before its shift, so a value of 0x80 or more does not land in an int's sign bit.
std::uint32_t U32(const std::uint8_t* p) { return static_cast<std::uint32_t>(p[0] | p[1] << 8 | p[2] << 16) | static_cast<std::uint32_t>(p[3]) << 24; }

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
  DibHeaderFields fields;
  DibLayout layout;
  std::uint64_t pixels = 0;
};

BmpError LocateParts(const std::uint8_t* data, std::size_t size, bool drawable, FileParts* parts) {
  // 18 bytes hold the 14-byte file header plus the 4-byte header size read next.
  if (!data || size < 18) return BmpError::TooShort;
  if (data[0] != 'B' || data[1] != 'M') return BmpError::NotBitmap;
  const std::uint32_t header_size = U32(data + 14);
  if (!KnownDibHeaderSize(header_size)) return BmpError::BadHeaderSize;
  // The header size is checked against the bytes after the file header before ReadDibHeader reads
  // that far.
  if (size - 14 < header_size) return BmpError::TooShort;
  parts->fields = *ReadDibHeader(data + 14, size - 14);  // the header is there, as checked
  parts->layout = LayoutDib(parts->fields);
  if (!parts->layout.Valid()) return LayoutError(parts->layout.error);
  if (drawable && !Drawable(parts->fields)) return BmpError::BadDepth;
  // The headers and colour table must end inside the file. When a table is present, a short file
  // is reported as a bad colour table.
  if (14 + parts->layout.bits_offset > size) {
    return parts->layout.color_count != 0 ? BmpError::BadColorTable : BmpError::TooShort;
  }
  // The pixel offset field sits at byte 10 of the file header.
  std::optional<std::uint64_t> pixels = FilePixelOffset(U32(data + 10), parts->layout, size);
  if (!pixels) return BmpError::BadPixelOffset;
  parts->pixels = *pixels;
  return BmpError::None;
}

// A file's headers as the DIB functions take them: a 40-byte info header with the file's
// fields (those of a core header widened to it), the three masks after it for bit fields
// (a V2 or later header holds them inside) and the colour table in 4-byte entries (a core
// header's are 3 bytes). ParseBmp and PackFileDib both give it, so that a file read either
// way has one header, one colour table and the same pixels, whatever header it has.
std::vector<std::uint8_t> ConvertedInfo(const std::uint8_t* headers, const FileParts& parts) {
  const DibHeaderFields& f = parts.fields;
  const DibLayout& layout = parts.layout;
  // Masks are copied only when the layout gives them an offset.
  const std::size_t mask_bytes = layout.mask_offset != 0 ? sizeof(DibMasks) : 0;
  std::vector<std::uint8_t> info(sizeof(BITMAPINFOHEADER) + mask_bytes + static_cast<std::size_t>(layout.color_count) * 4);
  BITMAPINFOHEADER h{};
  // The first 40 bytes of an info or larger header are taken as they stand. A core header is
  // rebuilt from the parsed fields as BI_RGB with one plane.
  if (f.header_size >= sizeof(BITMAPINFOHEADER)) {
    std::memcpy(&h, headers, sizeof h);
  } else {
    h.biWidth = static_cast<LONG>(f.width);
    h.biHeight = static_cast<LONG>(f.height);
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(layout.bits);
    h.biCompression = BI_RGB;
  }
  // biSize is forced to 40 whatever the file's header size, since only the first 40 bytes are
  // kept.
  h.biSize = sizeof h;
  std::memcpy(info.data(), &h, sizeof h);
  std::uint8_t* out = info.data() + sizeof h;
  if (mask_bytes != 0) std::memcpy(out, headers + layout.mask_offset, mask_bytes);
  out += mask_bytes;
  const std::uint8_t* table = headers + layout.color_table_offset;
  // Each entry moves from entry_size bytes into a 4-byte slot. The vector starts zeroed, so a
  // 3-byte core entry ends with a 0 byte.
  for (std::uint64_t i = 0; i < layout.color_count; ++i, out += 4) {
    // A core entry has no fourth byte; an info entry's is kept as the file has it.
    std::memcpy(out, table + i * layout.entry_size, static_cast<std::size_t>(layout.entry_size));
  }
  return info;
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
  // Two table entries must follow the 40-byte header. The fourth byte of each is ignored, and
  // black and white may come in either order.
  if (info.size() < sizeof(BITMAPINFOHEADER) + 8 || Header().biBitCount != 1) return false;
  std::uint32_t a = U32(info.data() + 40) & 0xFFFFFFu;
  std::uint32_t b = U32(info.data() + 44) & 0xFFFFFFu;
  return (a == 0 && b == 0xFFFFFFu) || (a == 0xFFFFFFu && b == 0);
}

BmpError ParseBmp(const std::uint8_t* data, std::size_t size, BmpImage* out) {
  FileParts parts;
  if (BmpError e = LocateParts(data, size, true, &parts); e != BmpError::None) return e;
  const DibHeaderFields& f = parts.fields;
  const DibLayout& layout = parts.layout;
  const std::uint64_t available = size - parts.pixels;
  const std::uint8_t* pixels = data + parts.pixels;
  // The pixel data is checked against its size and run-length rules before any byte is copied or
  // decoded.
  switch (CheckDibData(f, layout, pixels, available)) {
    case DibDataError::None: break;
    case DibDataError::Truncated: return BmpError::TruncatedPixels;
    case DibDataError::BadRunLength: return BmpError::BadRunLength;
  }

  // The image is built apart from *out, which is written only on success.
  BmpImage image_out;
  image_out.info = ConvertedInfo(data + 14, parts);
  // The rows come out plain, whatever their encoding, and as long as the layout says.
  BITMAPINFOHEADER h;
  std::memcpy(&h, image_out.info.data(), sizeof h);
  // Run-length compression is gone from the output, so only bit fields keep their compression
  // value.
  h.biCompression = f.compression == BI_BITFIELDS ? BI_BITFIELDS : BI_RGB;
  // biSizeImage becomes layout.row_bytes, the byte count copied or decoded below.
  h.biSizeImage = static_cast<DWORD>(layout.row_bytes);
  // Above 8 bits there is no colour table to count.
  if (layout.bits > 8) h.biClrUsed = h.biClrImportant = 0;
  std::memcpy(image_out.info.data(), &h, sizeof h);

  if (RunLengthData(f)) {
    const std::uint64_t length = PixelDataBytes(f, layout, available);
    DibDescription dib;
    dib.width = static_cast<int>(f.width);
    dib.height = static_cast<int>(layout.rows);
    dib.bpp = static_cast<int>(layout.bits);
    dib.compression = f.compression;
    dib.stride = static_cast<std::int64_t>(layout.stride);
    dib.image_bytes = static_cast<std::int64_t>(layout.row_bytes);
    // Decoding writes plain rows at layout.stride, and a failure is reported as TooLarge.
    if (!DecodeRle(dib, pixels, static_cast<std::size_t>(length), &image_out.bits)) return BmpError::TooLarge;
  } else {
    try {
      // CheckDibData has already confirmed that these bytes are present.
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
  // The drawing layer's depth check is skipped, so a file that layer cannot draw still packs.
  if (BmpError e = LocateParts(data, size, false, &parts); e != BmpError::None) return e;
  const std::uint8_t* pixels = data + parts.pixels;
  try {
    std::vector<std::uint8_t> packed = ConvertedInfo(data + 14, parts);
    // Everything from the pixel offset to the file's end is kept, with run-length data still
    // encoded.
    packed.insert(packed.end(), pixels, data + size);
    *out = std::move(packed);
  } catch (const std::bad_alloc&) {
    return BmpError::TooLarge;
  }
  return BmpError::None;
}

BmpError ParsePackedDib(const std::uint8_t* data, std::size_t size, BmpImage* out) {
  if (!data) return BmpError::TooShort;
  // A 14-byte prefix with the signature and zeroes lets the file parser read the DIB as it is.
  std::vector<std::uint8_t> file(14 + size);
  file[0] = 'B';
  file[1] = 'M';
  std::memcpy(file.data() + 14, data, size);  // offset 0: the pixels follow the table
  return ParseBmp(file.data(), file.size(), out);
}

std::optional<BITMAPFILEHEADER> PackedDibFileHeader(const std::uint8_t* dib, std::size_t size) {
  const std::optional<DibHeaderFields> fields = ReadDibHeader(dib, size);
  if (!fields) return std::nullopt;
  const DibLayout layout = LayoutDib(*fields);
  // The headers and table must fit in the given bytes, and the whole file's size must fit a 32-bit
  // bfSize.
  if (!layout.Valid() || layout.bits_offset > size || 14 + std::uint64_t{size} > 0xFFFFFFFFu) return std::nullopt;
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;  // "BM"
  file.bfSize = static_cast<DWORD>(14 + size);
  // The pixels start after the file header at the layout's bits offset.
  file.bfOffBits = static_cast<DWORD>(14 + layout.bits_offset);
  return file;
}

std::vector<std::uint8_t> EncodeBmp(const BITMAPINFO* info, const void* bits) {
  const BITMAPINFOHEADER& h = info->bmiHeader;
  const int bpp = h.biBitCount;
  const std::size_t masks = h.biCompression == BI_BITFIELDS ? 12 : 0;
  // Up to 8 bits the table has biClrUsed entries, or 2^bpp when that is 0. So 1 bpp with biClrUsed
  // 0 gives 2 entries and an offset of 14 + 40 + 8 = 62, and 8 bpp gives 14 + 40 + 1024 = 1078.
  const std::size_t entries = bpp <= 8 ? (h.biClrUsed ? h.biClrUsed : std::size_t{1} << bpp) : 0;
  const std::int64_t rows = h.biHeight < 0 ? -static_cast<std::int64_t>(h.biHeight) : h.biHeight;
  // Run-length data has no fixed row size, so its length comes from biSizeImage; other rows are
  // padded to 4 bytes.
  const std::size_t image = h.biCompression == BI_RLE8 || h.biCompression == BI_RLE4
                                ? h.biSizeImage
                                : static_cast<std::size_t>(RowBytes(h.biWidth, bpp, 4) * rows);
  const std::size_t offset = 14 + 40 + masks + 4 * entries;
  std::vector<std::uint8_t> file(offset + image);
  BITMAPFILEHEADER fh{0x4D42, static_cast<DWORD>(file.size()), 0, 0, static_cast<DWORD>(offset)};
  std::memcpy(file.data(), &fh, sizeof fh);
  std::memcpy(file.data() + 14, &h, 40);
  // The masks and table are copied straight from after the caller's 40-byte header.
  std::memcpy(file.data() + 54, reinterpret_cast<const std::uint8_t*>(info) + 40, masks + 4 * entries);
  // Null bits or an empty image leave the pixel area zeroed.
  if (bits && image) std::memcpy(file.data() + offset, bits, image);
  return file;
}

}  // namespace platform::gdi::bmp
