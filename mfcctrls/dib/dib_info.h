// DibInfo: the packed layout a BITMAPINFOHEADER describes (header, masks, colour table,
// pixel rows), offsets counted from the start of the header. It is the drawing layer's
// DIB layout (platform/gdi/dib_layout.h), the one every reader of bitmaps shares, in the
// fields this class uses; `valid` says whether the header describes a DIB this class can
// address; its sizes and offsets are all 0 when it does not.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/gdi/gdi_constants.h"
#include "platform/gdi/gdi_types.h"

struct DibInfo {
  DWORD compression = 0;
  WORD bitCount = 0;      // bits per pixel (the layout takes one plane only)
  DWORD stride = 0;       // bytes per row
  DWORD imageSize = 0;    // |height| x stride; for run-length data the header's image size when
                          // not 0
  DWORD endOffset = 0;    // just past the pixel data
  DWORD maskSize = 0;     // 12 for BI_BITFIELDS (after a 40-byte header)
  DWORD colorCount = 0;   // entries of the colour table (none above 8 bits, whatever biClrUsed says)
  DWORD colorTableSize = 0;
  DWORD bitsOffset = 0;
  DWORD maskOffset = 0;        // 0 without masks
  DWORD colorTableOffset = 0;  // 0 without a table
  DWORD allocSize = 0;         // always room for a full colour table
  DWORD paletteEntries = 0;

  // The rows as the pixel accessors address them: |height| x stride bytes from bitsOffset.
  std::uint64_t uncompressedEnd = 0;
  // The header asks for nothing out of reach: an info header whose layout the drawing
  // layer takes (a positive width, a height whose magnitude exists, one plane, a depth of
  // exactly 1, 2, 4, 8, 16, 24 or 32 bits, no more colours than the depth has, rows within
  // the bitmap limit, and bit-field masks of one run of bits each where they are judged),
  // and every size within 32 bits.
  bool valid = false;

  // The layout of a header on its own: its bit-field masks are not judged.
  explicit DibInfo(const BITMAPINFOHEADER& header);
  // The layout of the header at the start of `size` bytes, judging the bit-field masks
  // those bytes hold.
  DibInfo(const BITMAPINFOHEADER* header, std::uint64_t size);

  // Whether a block of this many bytes has pixels to address: plain rows, all held. The
  // bytes of run-length data are codes, not rows: read as pixels they would show nothing
  // that is drawn, and written they would break the codes.
  bool RowsAddressable(std::uint64_t blockSize) const;
};

// How many of the `size` bytes from `header` on a packed DIB that every reader of bitmaps
// takes is made of: its header, masks and colour table, then the pixel data those
// readers read (dib_layout.h's PixelDataBytes); nothing when the bytes are no such DIB.
// Such a DIB has a 40-byte info header whose layout, masks included, is valid, headers
// and table within the bytes, and pixel data that the file reader's own test passes
// (plain rows whole, whatever the image size says beyond them; run-length codes that end
// within what is read of them). Attach takes only such a block and SaveDIB writes just
// those bytes of it, so whatever was attached or saved loads again.
std::optional<std::uint64_t> DibReadableBytes(const BITMAPINFOHEADER* header, std::uint64_t size);
inline bool DibBlockReadable(const BITMAPINFOHEADER* header, std::uint64_t size) {
  return DibReadableBytes(header, size).has_value();
}

// |height| without overflow for INT_MIN.
std::uint64_t DibRowCount(LONG height);
