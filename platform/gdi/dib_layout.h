// The layout of a packed DIB (header, masks, colour table, pixel data) worked out from
// its header in 64 bits. Every reader of bitmap files and blocks takes its sizes, its
// colour table and its pixel offset from here and refuses what this refuses, so no two
// of them disagree about where one file's pixels are or how many bytes they take.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/gdi/gdi_types.h"

namespace platform::gdi {

// Red, green and blue bit-field masks.
using DibMasks = std::array<std::uint32_t, 3>;

// The header fields the layout depends on, from a core (12-byte) or an info header.
struct DibHeaderFields {
  std::uint32_t header_size = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;  // negative for rows stored from the top
  std::uint32_t planes = 1;
  std::uint32_t bit_count = 0;
  std::uint32_t compression = 0;  // BI_RGB
  std::uint32_t size_image = 0;
  std::uint32_t colors_used = 0;
  // The bit-field masks, where the bytes read hold them; a header read on its own has none
  // to judge.
  std::optional<DibMasks> masks;
};

// The fields of the header at the start of `size` bytes, with its bit-field masks when
// they are among those bytes; nothing when the bytes do not hold its size field, or the
// header its size field names (a core header or one of 40 bytes or more).
std::optional<DibHeaderFields> ReadDibHeader(const std::uint8_t* bytes, std::size_t size);
DibHeaderFields DibHeaderOf(const BITMAPINFOHEADER& header);
DibHeaderFields DibHeaderOf(const BITMAPCOREHEADER& header);
// The bit-field masks of a header whose compression says it has them, from the `size`
// bytes that start with the header; nothing when it has none or they are not held.
std::optional<DibMasks> ReadDibMasks(const DibHeaderFields& header, const std::uint8_t* bytes, std::size_t size);

// Whether a header of this size is one of those there are: core (12 bytes), info (40), V2
// (52), V3 (56), V4 (108) or V5 (124). The layout refuses any other.
bool KnownDibHeaderSize(std::uint32_t size);

// Whether a bitmap of this size at 32 bits a pixel stays within kMaxBitmapBytes. That is
// the largest thing any reader builds from a DIB of any depth (a device bitmap, a picture,
// an enhanced bitmap), so the layout holds every DIB to it and every reader gives one
// verdict; readers of other images take the same limit.
bool WithinBitmapLimit(std::int64_t width, std::int64_t height);

enum class DibLayoutError {
  None,
  BadHeaderSize,   // not a KnownDibHeaderSize
  BadSize,         // a width below 1, a height of 0 or one whose magnitude no LONG holds, or planes other than 1
  BadDepth,        // bits per pixel other than 1, 2, 4, 8, 16, 24 or 32
  BadCompression,  // an unknown compression, run-length data at another depth than its own or with
                   // rows from the top, or bit fields at other than 16 or 32 bits per pixel
  BadColorTable,   // more colours than the depth has
  BadMasks,        // a bit-field mask that is not one run of bits within the pixel (three
                   // zero masks stand for the depth's defaults)
  TooLarge,        // beyond the bitmap limit (WithinBitmapLimit), or offsets beyond 32 bits
};

struct DibLayout {
  std::uint32_t bits = 0;             // bits per pixel
  std::uint64_t rows = 0;             // |height|
  std::uint64_t stride = 0;           // bytes of one uncompressed row, padded to 4
  std::uint64_t row_bytes = 0;        // rows x stride: the uncompressed pixels
  std::uint64_t image_size = 0;       // encoded pixels: the header's image size (row_bytes when 0);
                                      // plain rows: row_bytes, whatever the header says
  std::uint64_t palette_entries = 0;  // 2^bits up to 8 bits, else 0
  std::uint64_t color_count = 0;      // colour-table entries: up to 8 bits the used colours or 2^bits; none above
  std::uint64_t entry_size = 4;       // bytes of one table entry (3 after a core header)
  std::uint64_t mask_offset = 0;      // where the three bit-field masks are; 0 without
  std::uint64_t mask_bytes = 0;       // bytes of masks after the header (a 40-byte header's bit fields)
  std::uint64_t color_table_offset = 0;  // 0 without a table
  std::uint64_t bits_offset = 0;      // header + masks after it + colour table
  std::uint64_t end_offset = 0;       // bits_offset + image_size
  DibLayoutError error = DibLayoutError::None;

  bool Valid() const { return error == DibLayoutError::None; }
};

// Offsets count from the start of the header.
DibLayout LayoutDib(const DibHeaderFields& header);

// Whether the pixel data is run-length codes (RLE8 or RLE4) rather than plain rows.
bool RunLengthData(const DibHeaderFields& header);

// The bytes of pixel data that are read when `available` bytes follow the pixel offset:
// the whole rows of a plain image, whatever its image size says; for run-length data the
// layout's image size (the header's, or the rows' size when it gives none), or fewer when
// fewer follow and the header gives none. So a block in memory, the file saved from it
// and that file read again all take the same bytes.
std::uint64_t PixelDataBytes(const DibHeaderFields& header, const DibLayout& layout, std::uint64_t available);

enum class DibDataError {
  None,
  Truncated,     // fewer bytes than the rows, or than the image size of run-length data
  BadRunLength,  // run-length codes that end inside an absolute run or a delta
};

// Whether the `available` bytes at `pixels` hold the pixel data of a DIB whose layout is
// valid: the PixelDataBytes all there, and for run-length data codes that end within
// them. The readers of files and of blocks in memory ask this of the same bytes, so a
// block one of them takes, saved as a file, the other takes too.
DibDataError CheckDibData(const DibHeaderFields& header, const DibLayout& layout, const std::uint8_t* pixels,
                          std::uint64_t available);

// Where the pixels of a file of `file_size` bytes start, counted from the start of the
// file, when its file header gives `file_offset` and its packed headers and table end at
// 14 + bits_offset: there, when the file header gives 0; nothing when the offset lies
// inside the headers or past the end.
std::optional<std::uint64_t> FilePixelOffset(std::uint32_t file_offset, const DibLayout& layout,
                                             std::uint64_t file_size);

}  // namespace platform::gdi
