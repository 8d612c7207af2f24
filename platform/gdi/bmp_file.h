// BMP files. Reading takes every variant (core, info, V4 and V5 headers; 1 to 32 bits;
// plain, run-length or bit-field pixels; bottom-up or top-down), works out the layout with
// the shared DIB layout (dib_layout.h), takes the pixels from the file's pixel offset and
// checks every size and offset against the file before any arithmetic on buffers, so a
// crafted file is refused with its reason instead of being read out of bounds. Writing gives the plain layout:
// BITMAPFILEHEADER, BITMAPINFOHEADER, masks, colour table, then the rows as stored
// (bottom-up for a positive height), each padded to 4 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/gdi/gdi_types.h"

namespace platform::gdi::bmp {

enum class BmpError {
  None,
  TooShort,         // the file ends inside its headers
  NotBitmap,        // no "BM" signature
  BadHeaderSize,    // a header size the DIB layout does not know (KnownDibHeaderSize)
  BadSize,          // width below 1, height 0, or planes other than 1
  BadDepth,         // bits per pixel other than 1, 4, 8, 16, 24, 32
  BadCompression,   // unknown, or not matching the depth or row order
  BadColorTable,    // more colours than the depth allows, or a table past the end
  BadMasks,         // a bit-field mask that is not one run of bits within the pixel
  BadPixelOffset,   // pixel data inside the headers or past the end
  TruncatedPixels,  // fewer pixel bytes than the size needs
  BadRunLength,     // run-length data that breaks off inside a run or leaves the image
  TooLarge,         // more pixels than a bitmap may hold at 32 bits (WithinBitmapLimit)
};

const char* BmpErrorText(BmpError error);

// A packed DIB ready for the DIB functions: `info` holds a 40-byte BITMAPINFOHEADER
// whatever header the file has (BI_RGB or BI_BITFIELDS; run-length files come out
// decoded), the three masks for bit fields and the colour table in 4-byte entries;
// `bits` the plain rows in the file's row order.
struct BmpImage {
  std::vector<std::uint8_t> info;
  std::vector<std::uint8_t> bits;

  const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(info.data()); }
  const BITMAPINFOHEADER& Header() const { return Info()->bmiHeader; }
  // One bit per pixel with a black and a white entry: loads as a monochrome bitmap.
  bool BlackAndWhite() const;
};

BmpError ParseBmp(const std::uint8_t* data, std::size_t size, BmpImage* out);
// A packed DIB (header, masks, table, rows) as bitmap resources hold it.
BmpError ParsePackedDib(const std::uint8_t* data, std::size_t size, BmpImage* out);

// The packed DIB a file holds, for readers that keep its pixel data as it is: the headers
// as ParseBmp converts them (a 40-byte info header with the file's fields, the masks after
// it for bit fields, a colour table of 4-byte entries), then the pixel data from the
// file's pixel offset to its end (run-length data stays encoded, its header saying so).
// Refuses what the DIB layout refuses and offsets outside the file, as ParseBmp does; it
// does not ask whether the drawing layer could draw the image.
BmpError PackFileDib(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>* out);

// The file header that makes the `size` bytes at `dib`, a packed DIB (header, masks,
// colour table, pixels), a .bmp file: its pixels where the DIB layout puts them. Nothing
// for a header the layout refuses, headers and table the bytes do not hold, or a file
// past 4 GiB.
std::optional<BITMAPFILEHEADER> PackedDibFileHeader(const std::uint8_t* dib, std::size_t size);

// The file image of a packed DIB given as its BITMAPINFO (40-byte header, then the masks
// for bit fields, then biClrUsed or 2^bpp colours up to 8 bits) and its rows.
std::vector<std::uint8_t> EncodeBmp(const BITMAPINFO* info, const void* bits);

}  // namespace platform::gdi::bmp
