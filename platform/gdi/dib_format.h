// Reading DIB descriptions: a BITMAPINFO (core, info, V4 or V5 header) with its masks and
// colour table becomes a pixel format and row layout; run-length encoded pixels are
// decoded, bounds-checked, into plain rows.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/device_context.h"
#include "platform/gdi/dib_layout.h"
#include "platform/gdi/pixel_format.h"

namespace platform::gdi {

struct DibDescription {
  int width = 0;
  int height = 0;  // rows, always positive
  bool top_down = false;
  int bpp = 0;
  DWORD compression = BI_RGB;
  std::int64_t stride = 0;       // bytes per uncompressed row
  std::int64_t image_bytes = 0;  // stride x height
  DWORD size_image = 0;          // as the header gives it (the data size of RLE pixels)
  DWORD header_size = 0;
  DWORD colors_used = 0;         // entries in the colour table as stored
  PixelFormat format;
};

// Whether this layer can draw a DIB whose layout the DIB layout (dib_layout.h) takes: all
// but 2 bits per pixel.
bool Drawable(const DibHeaderFields& header);

// Fills out from a BITMAPINFO in memory; false (ERROR_INVALID_PARAMETER) for a header
// the DIB layout refuses or this layer cannot draw (Drawable).
// DIB_PAL_COLORS tables index the palette selected into dc (the default one without).
bool DescribeDib(const BITMAPINFO* info, UINT usage, const DeviceContext* dc, DibDescription* out);

// The description of a 32-bit DIB with rows from the top and no colour table: how pixels
// are handed in and out of bitmaps as plain 0x00RRGGBB words.
inline BITMAPINFO TopDown32(LONG width, LONG height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

// A view of `lines` rows of DIB memory (stored bottom-up unless the DIB is top-down), top
// row first.
PixelBuffer DibRows(const DibDescription& dib, const void* bits, int lines);

// Decodes RLE8 or RLE4 data into out (image_bytes of plain bottom-up rows). The position
// never leaves the image: runs and deltas past the right edge are cut there, and a delta
// or line past the top ends the image, so decoding costs no more than the image's pixels
// and the codes read. False when the data ends inside an absolute run or a delta.
bool DecodeRle(const DibDescription& dib, const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>* out);

// The colour-table entries a DIB of this depth carries (2^bpp up to 8 bits, else 0) when
// the header does not say.
int DefaultTableEntries(int bpp);

}  // namespace platform::gdi
