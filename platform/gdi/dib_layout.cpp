#include "platform/gdi/dib_layout.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "platform/gdi/bitmap_object.h"
#include "platform/gdi/rle_codes.h"

namespace platform::gdi {
namespace {

constexpr std::uint64_t kFileHeaderBytes = sizeof(BITMAPFILEHEADER);
// V2 and later info headers hold the bit-field masks themselves, from byte 40 on.
constexpr std::uint32_t kHeaderWithMasks = 52;

std::uint32_t U32(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// Where the bit-field masks of a header with bit fields are: inside a V2 or later header,
// else right after it.
std::uint64_t MaskOffset(std::uint32_t header_size) {
  return header_size >= kHeaderWithMasks ? sizeof(BITMAPINFOHEADER) : header_size;
}

// Each mask one run of bits within the pixel, as channels are read and written: a mask
// of two runs would have one reader take its width as the first run's and another as
// its bit count. A zero mask is a channel that is always 0; three are the defaults.
bool MasksFit(const DibMasks& masks, std::uint32_t bits) {
  if (masks == DibMasks{}) return true;
  for (std::uint32_t mask : masks) {
    if (mask == 0) continue;
    if (bits < 32 && (mask >> bits) != 0) return false;
    const std::uint32_t run = mask >> std::countr_zero(mask);
    if ((run & (run + 1)) != 0) return false;
  }
  return true;
}

bool ExactDepth(std::uint64_t bits) {
  return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Run-length data only at its own depth and with rows from the bottom (its codes run up
// the image), bit fields only where a pixel is a 16- or 32-bit word; no other encoding is
// read. A core header has no compression field: its rows are plain.
bool CompressionFits(const DibHeaderFields& header) {
  switch (header.compression) {
    case BI_RGB: return true;
    case BI_RLE8: return header.bit_count == 8 && header.height > 0;
    case BI_RLE4: return header.bit_count == 4 && header.height > 0;
    case BI_BITFIELDS: return header.bit_count == 16 || header.bit_count == 32;
    default: return false;
  }
}

DibLayout Refused(DibLayoutError error) {
  DibLayout layout;
  layout.error = error;
  return layout;
}

}  // namespace

std::optional<DibHeaderFields> ReadDibHeader(const std::uint8_t* bytes, std::size_t size) {
  if (!bytes || size < 4) return std::nullopt;
  DibHeaderFields f;
  f.header_size = U32(bytes);
  if (f.header_size == sizeof(BITMAPCOREHEADER)) {
    if (size < sizeof(BITMAPCOREHEADER)) return std::nullopt;
    BITMAPCOREHEADER core;
    std::memcpy(&core, bytes, sizeof core);
    return DibHeaderOf(core);
  }
  if (f.header_size < sizeof(BITMAPINFOHEADER)) return f;  // the layout refuses it
  if (size < f.header_size) return std::nullopt;
  BITMAPINFOHEADER header;
  std::memcpy(&header, bytes, sizeof header);
  DibHeaderFields fields = DibHeaderOf(header);
  fields.masks = ReadDibMasks(fields, bytes, size);
  return fields;
}

std::optional<DibMasks> ReadDibMasks(const DibHeaderFields& header, const std::uint8_t* bytes, std::size_t size) {
  if (header.header_size < sizeof(BITMAPINFOHEADER) || header.compression != BI_BITFIELDS) return std::nullopt;
  const std::uint64_t at = MaskOffset(header.header_size);
  if (at + sizeof(DibMasks) > size) return std::nullopt;
  DibMasks masks;
  std::memcpy(masks.data(), bytes + at, sizeof masks);
  return masks;
}

DibHeaderFields DibHeaderOf(const BITMAPCOREHEADER& header) {
  DibHeaderFields f;
  f.header_size = header.bcSize;
  f.width = header.bcWidth;
  f.height = header.bcHeight;
  f.planes = header.bcPlanes;
  f.bit_count = header.bcBitCount;
  return f;
}

DibHeaderFields DibHeaderOf(const BITMAPINFOHEADER& header) {
  DibHeaderFields f;
  f.header_size = header.biSize;
  f.width = header.biWidth;
  f.height = header.biHeight;
  f.planes = header.biPlanes;
  f.bit_count = header.biBitCount;
  f.compression = header.biCompression;
  f.size_image = header.biSizeImage;
  f.colors_used = header.biClrUsed;
  return f;
}

bool KnownDibHeaderSize(std::uint32_t size) {
  return size == sizeof(BITMAPCOREHEADER) || size == sizeof(BITMAPINFOHEADER) || size == kHeaderWithMasks ||
         size == 56 || size == 108 || size == 124;
}

bool WithinBitmapLimit(std::int64_t width, std::int64_t height) {
  constexpr auto kLimit = static_cast<std::uint64_t>(kMaxBitmapBytes);
  if (width < 1 || height < 1) return false;
  // Divided rather than multiplied: the decoders of other images ask with any sizes.
  const auto columns = static_cast<std::uint64_t>(width);
  if (columns > kLimit / 4) return false;
  const std::uint64_t row = columns * 4;  // no padding at 32 bits
  return static_cast<std::uint64_t>(height) <= kLimit / row;
}

DibLayout LayoutDib(const DibHeaderFields& header) {
  const bool core = header.header_size == sizeof(BITMAPCOREHEADER);
  if (!KnownDibHeaderSize(header.header_size)) return Refused(DibLayoutError::BadHeaderSize);
  constexpr std::int64_t kMaxLong = std::numeric_limits<std::int32_t>::max();
  // A DIB has one plane: more would have readers disagree about the depth, as the header's
  // bit count or as planes x bits.
  if (header.width < 1 || header.width > kMaxLong || header.height == 0 || header.height < -kMaxLong ||
      header.height > kMaxLong || header.planes != 1) {
    return Refused(DibLayoutError::BadSize);
  }
  const std::uint64_t bits = header.bit_count;
  if (!ExactDepth(bits)) return Refused(DibLayoutError::BadDepth);
  if (!core && !CompressionFits(header)) return Refused(DibLayoutError::BadCompression);
  if (!core && header.compression == BI_BITFIELDS && header.masks && !MasksFit(*header.masks, header.bit_count)) {
    return Refused(DibLayoutError::BadMasks);
  }

  DibLayout l;
  l.bits = static_cast<std::uint32_t>(bits);
  l.rows = static_cast<std::uint64_t>(header.height < 0 ? -header.height : header.height);
  l.stride = ((bits * static_cast<std::uint64_t>(header.width) + 31) & ~std::uint64_t{31}) / 8;
  // The rows at the DIB's own depth never take more than at 32 bits, so this bounds them too.
  if (!WithinBitmapLimit(header.width, static_cast<std::int64_t>(l.rows))) return Refused(DibLayoutError::TooLarge);
  l.row_bytes = l.stride * l.rows;
  // Run-length data is as long as the header says; plain rows are their full size
  // whatever it says, so that no reader or writer cuts off the last rows or asks for
  // bytes beyond them.
  l.image_size = RunLengthData(header) && header.size_image != 0 ? header.size_image : l.row_bytes;

  l.palette_entries = bits <= 8 ? std::uint64_t{1} << bits : 0;
  l.color_count = bits <= 8 ? (header.colors_used != 0 ? header.colors_used : l.palette_entries) : 0;
  if (l.color_count > l.palette_entries) return Refused(DibLayoutError::BadColorTable);
  l.entry_size = core ? 3 : 4;

  if (!core && header.compression == BI_BITFIELDS) {
    l.mask_offset = MaskOffset(header.header_size);
    l.mask_bytes = header.header_size >= kHeaderWithMasks ? 0 : sizeof(DibMasks);
  }
  const std::uint64_t table_start = std::uint64_t{header.header_size} + l.mask_bytes;
  l.color_table_offset = l.color_count != 0 ? table_start : 0;
  l.bits_offset = table_start + l.color_count * l.entry_size;
  l.end_offset = l.bits_offset + l.image_size;
  if (l.end_offset > std::numeric_limits<std::uint32_t>::max()) return Refused(DibLayoutError::TooLarge);
  return l;
}

bool RunLengthData(const DibHeaderFields& header) {
  return header.header_size != sizeof(BITMAPCOREHEADER) &&
         (header.compression == BI_RLE8 || header.compression == BI_RLE4);
}

std::uint64_t PixelDataBytes(const DibHeaderFields& header, const DibLayout& layout, std::uint64_t available) {
  if (!RunLengthData(header) || header.size_image != 0) return layout.image_size;
  return std::min(layout.image_size, available);
}

DibDataError CheckDibData(const DibHeaderFields& header, const DibLayout& layout, const std::uint8_t* pixels,
                          std::uint64_t available) {
  const std::uint64_t length = PixelDataBytes(header, layout, available);
  if (length > available) return DibDataError::Truncated;
  if (!RunLengthData(header)) return DibDataError::None;
  auto nothing = [](std::uint64_t, std::uint64_t, std::uint64_t, auto) {};
  return WalkRleCodes(header.compression == BI_RLE4, static_cast<std::uint64_t>(header.width), layout.rows, pixels,
                      static_cast<std::size_t>(length), nothing)
             ? DibDataError::None
             : DibDataError::BadRunLength;
}

std::optional<std::uint64_t> FilePixelOffset(std::uint32_t file_offset, const DibLayout& layout,
                                             std::uint64_t file_size) {
  const std::uint64_t packed = kFileHeaderBytes + layout.bits_offset;
  const std::uint64_t at = file_offset == 0 ? packed : file_offset;
  if (at < packed || at > file_size) return std::nullopt;
  return at;
}

}  // namespace platform::gdi
