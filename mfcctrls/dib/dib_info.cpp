/*
 * Computes the packed layout an info header describes through the shared drawing-layer layout, and
 * measures how much of a block a bitmap reader would take. Each size is narrowed to 32 bits only
 * after the whole layout is shown to fit, so a DibInfo is either fully filled or left all zero
 * with `valid` false. DibReadableBytes builds on both the layout and a DibInfo: it takes only a
 * 40-byte header, then has the drawing layer check the pixel data and count the bytes a reader
 * consumes.
 */
#include "mfcctrls/dib/dib_info.h"

#include <limits>

#include "platform/gdi/dib_layout.h"

namespace {

bool FitsDword(std::uint64_t value) { return value <= std::numeric_limits<DWORD>::max(); }

// The header's fields, with the bit-field masks that the `size` bytes from it hold.
platform::gdi::DibHeaderFields FieldsHeld(const BITMAPINFOHEADER* header, std::uint64_t size) {
  platform::gdi::DibHeaderFields fields = platform::gdi::DibHeaderOf(*header);
  fields.masks =
      platform::gdi::ReadDibMasks(fields, reinterpret_cast<const std::uint8_t*>(header), static_cast<std::size_t>(size));
  return fields;
}

}  // namespace

std::uint64_t DibRowCount(LONG height) {
  // Negating in 64 bits keeps the most negative height: -2147483648 gives 2147483648, which a LONG
  // cannot hold.
  return height < 0 ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(height)) : static_cast<std::uint64_t>(height);
}

// The header alone is 40 bytes, so any bit-field masks after it lie outside what is judged.
DibInfo::DibInfo(const BITMAPINFOHEADER& header) : DibInfo(&header, sizeof header) {}

DibInfo::DibInfo(const BITMAPINFOHEADER* header, std::uint64_t size) {
  compression = header->biCompression;
  // A header this class addresses is an info header (40 bytes or more) whose layout every
  // reader of bitmaps takes.
  const platform::gdi::DibLayout layout = platform::gdi::LayoutDib(FieldsHeld(header, size));
  // A header shorter than 40 bytes or a rejected layout leaves every field at 0.
  if (header->biSize < sizeof(BITMAPINFOHEADER) || !layout.Valid()) return;

  // Counts a full palette_entries table whatever colorCount is: a 40-byte 8-bit header with 256
  // entries and a 1000-byte image needs 40 + 0 + 1000 + 1024 = 2064.
  const std::uint64_t alloc64 = std::uint64_t{header->biSize} + layout.mask_bytes + layout.image_size + layout.palette_entries * 4;
  uncompressedEnd = layout.bits_offset + layout.row_bytes;
  // Both totals are checked here so that none of the casts below truncates.
  valid = FitsDword(alloc64) && FitsDword(uncompressedEnd);
  if (!valid) return;

  bitCount = static_cast<WORD>(layout.bits);
  stride = static_cast<DWORD>(layout.stride);
  imageSize = static_cast<DWORD>(layout.image_size);
  maskSize = static_cast<DWORD>(layout.mask_bytes);
  colorCount = static_cast<DWORD>(layout.color_count);
  colorTableSize = static_cast<DWORD>(layout.color_count * 4);
  bitsOffset = static_cast<DWORD>(layout.bits_offset);
  endOffset = static_cast<DWORD>(layout.end_offset);
  allocSize = static_cast<DWORD>(alloc64);
  paletteEntries = static_cast<DWORD>(layout.palette_entries);
  maskOffset = static_cast<DWORD>(layout.mask_offset);
  colorTableOffset = static_cast<DWORD>(layout.color_table_offset);
}

bool DibInfo::RowsAddressable(std::uint64_t blockSize) const {
  // Run-length data is refused whatever the block size.
  return valid && compression != BI_RLE8 && compression != BI_RLE4 && uncompressedEnd <= blockSize;
}

std::optional<std::uint64_t> DibReadableBytes(const BITMAPINFOHEADER* header, std::uint64_t size) {
  if (!header || size < sizeof(BITMAPINFOHEADER) || header->biSize != sizeof(BITMAPINFOHEADER)) return std::nullopt;
  const DibInfo info(header, size);
  // A bits offset past `size` means the headers and colour table do not fit in the bytes.
  if (!info.valid || info.bitsOffset > size) return std::nullopt;
  const platform::gdi::DibHeaderFields fields = FieldsHeld(header, size);
  const platform::gdi::DibLayout layout = platform::gdi::LayoutDib(fields);
  // With 2000 bytes and a bits offset of 1078, 922 bytes are left for pixel data.
  const std::uint64_t available = size - info.bitsOffset;
  const auto* pixels = reinterpret_cast<const std::uint8_t*>(header) + info.bitsOffset;
  if (platform::gdi::CheckDibData(fields, layout, pixels, available) != platform::gdi::DibDataError::None) {
    return std::nullopt;
  }
  // The result can be less than `size`: bytes past what the reader consumes are not counted.
  return info.bitsOffset + platform::gdi::PixelDataBytes(fields, layout, available);
}
