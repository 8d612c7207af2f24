// Bitmap creation and DIB transfers (CreateBitmap, CreateCompatibleBitmap,
// CreateDIBSection, CreateDIBitmap, GetDIBits, SetDIBits, SetDIBitsToDevice,
// StretchDIBits, colour tables, raw bits); maps to our bitmap objects and row conversions.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gdi/blit.h"
#include "platform/gdi/dib_format.h"
#include "platform/gdi/gdi.h"

using namespace platform::gdi;

namespace {

// Formats are chosen by total bits per pixel. 4 and 8 bits get the default table for their depth,
// and any other depth yields nullopt so CreateBitmap fails.
std::optional<PixelFormat> DeviceFormat(int bpp) {
  switch (bpp) {
    case 1: return PixelFormat::Monochrome();
    case 4:
    case 8: return PixelFormat::Indexed(bpp, DefaultTable(bpp));
    case 16: return PixelFormat::Rgb16();
    case 24: return PixelFormat::Rgb24();
    case 32: return PixelFormat::Device32();
    default: return std::nullopt;
  }
}

// Copies one row of pixels between formats (through RGB unless the layouts agree).
void ConvertRow(const PixelBuffer& from, int from_y, const PixelBuffer& to, int to_y, int width) {
  std::vector<std::uint32_t> row(static_cast<std::size_t>(width));
  from.ReadRow(from_y, 0, width, row.data());
  // Pixels travel as 32-bit values in the source's layout. When the layouts differ, each value
  // goes to RGB and then through the target's FromRgb, so an index becomes its table colour first.
  if (!from.format->SameLayout(*to.format)) {
    for (auto& v : row) v = to.format->FromRgb(from.format->ToRgb(v));
  }
  to.WriteRow(to_y, 0, width, row.data());
}

// The plain rows of a DIB (RLE data decoded into scratch).
const void* PlainBits(const DibDescription& dib, const void* bits, std::vector<std::uint8_t>* scratch) {
  if (dib.compression != BI_RLE8 && dib.compression != BI_RLE4) return bits;
  // A zero biSizeImage gives no length to decode within. That case, like data DecodeRle rejects,
  // returns nullptr.
  if (!dib.size_image || !DecodeRle(dib, static_cast<const std::uint8_t*>(bits), dib.size_image, scratch)) return nullptr;
  return scratch->data();
}

std::shared_ptr<BitmapObject> BitmapFor(HBITMAP handle) { return LookupAs<BitmapObject>(handle); }

// A null hdc gives nullptr instead of a failed lookup, so DescribeDib runs without a DC.
std::shared_ptr<DeviceContext> OptionalDc(HDC hdc) { return hdc ? LookupDc(hdc) : nullptr; }

// Writes the colour table or masks of a GetDIBits request and returns the output format.
PixelFormat OutputFormat(const BitmapObject& bitmap, BITMAPINFO* info) {
  BITMAPINFOHEADER& h = info->bmiHeader;
  // The colour table or masks start biSize bytes after the header's start, which also covers
  // headers larger than BITMAPINFOHEADER.
  auto* after = reinterpret_cast<std::uint8_t*>(info) + h.biSize;
  int bpp = h.biBitCount;
  PixelFormat format;
  if (bpp <= 8) {
    // The bitmap's own table when it has one of this depth, so indices survive unchanged.
    std::vector<std::uint32_t> table = bitmap.m_format.bpp == bpp ? bitmap.m_format.table : DefaultTable(bpp);
    format = PixelFormat::Indexed(bpp, std::move(table));
    for (std::size_t i = 0; i < format.table.size(); ++i) {
      std::uint32_t rgb = format.table[i];
      // Table entries hold red in bits 16-23 and blue in the low byte, as SetDIBColorTable packs
      // them; RGBQUAD stores blue first.
      RGBQUAD q{static_cast<BYTE>(rgb), static_cast<BYTE>(rgb >> 8), static_cast<BYTE>(rgb >> 16), 0};
      std::memcpy(after + 4 * i, &q, 4);
    }
    h.biClrUsed = 0;
  } else if (bpp == 24) {
    format = PixelFormat::Rgb24();
  } else {
    // The 16- and 32-bit defaults apply unless the bitmap has the same depth and BI_BITFIELDS was
    // asked for; then the bitmap's own masks replace them.
    format = bpp == 16 ? PixelFormat::Rgb16() : PixelFormat{};
    if (bitmap.m_format.bpp == bpp && h.biCompression == BI_BITFIELDS) {
      std::copy(bitmap.m_format.masks, bitmap.m_format.masks + 3, format.masks);
    }
    // The three DWORD masks, 12 bytes, are written only when BI_BITFIELDS was requested.
    if (h.biCompression == BI_BITFIELDS) std::memcpy(after, format.masks, 12);
  }
  return format;
}

// GetDIBits with a zero bit count: the bitmap's own format, without a colour table.
int DescribeBitmap(const BitmapObject& bitmap, BITMAPINFO* info) {
  BITMAPINFOHEADER& h = info->bmiHeader;
  h.biWidth = bitmap.m_width;
  // Only a top-down DIB section reports a negative height; device bitmaps are always described
  // bottom-up.
  h.biHeight = bitmap.m_dib_section && bitmap.m_top_down ? -bitmap.m_height : bitmap.m_height;
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(bitmap.m_format.bpp);
  h.biCompression = BI_RGB;
  if (bitmap.m_format.bpp == 16 || bitmap.m_format.bpp == 32) {
    // A DIB section reports the compression it was created with. A 16- or 32-bit device bitmap
    // reports BI_BITFIELDS so that its masks can follow.
    h.biCompression = bitmap.m_dib_section ? bitmap.m_dib_header.biCompression : static_cast<DWORD>(BI_BITFIELDS);
    if (h.biCompression == BI_BITFIELDS) std::memcpy(reinterpret_cast<std::uint8_t*>(info) + h.biSize, bitmap.m_format.masks, 12);
  }
  // Rows are sized by RowBytes with an alignment of 4, times the height.
  h.biSizeImage = static_cast<DWORD>(RowBytes(bitmap.m_width, bitmap.m_format.bpp, 4) * bitmap.m_height);
  h.biClrUsed = 0;
  h.biClrImportant = 0;
  return bitmap.m_height;
}

}  // namespace

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel, const void* bits) {
  // Planes and bits multiply before the lookup. Planes 4 with 1 bit per pixel finds the 4-bit
  // format, and planes != 1 then rejects the call.
  auto format = DeviceFormat(static_cast<int>(planes * bits_per_pixel));
  if (!format || planes != 1) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto bitmap = MakeDeviceBitmap(width, height, *format);
  if (!bitmap) return nullptr;
  // The caller's bits are copied raw in the bitmap's storage layout, for the full StorageBytes.
  if (bits) std::memcpy(bitmap->Bits(), bits, static_cast<std::size_t>(bitmap->StorageBytes()));
  return static_cast<HBITMAP>(RegisterObject(bitmap));
}

HBITMAP CreateBitmapIndirect(const BITMAP* bm) {
  // The comma expression sets the last error and returns nullptr in one statement.
  if (!bm) return SetLastError(ERROR_INVALID_PARAMETER), nullptr;
  return CreateBitmap(bm->bmWidth, bm->bmHeight, bm->bmPlanes, bm->bmBitsPixel, bm->bmBits);
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
  auto dc = LookupDc(hdc);
  if (!dc) return nullptr;
  // A memory DC still holding a monochrome bitmap makes monochrome bitmaps, as on the platform.
  bool mono = dc->m_memory && dc->m_state.bitmap && dc->m_state.bitmap->m_format.monochrome;
  // Every other compatible bitmap is 32-bit, whatever the DC.
  return CreateBitmap(width, height, 1, mono ? 1 : 32, nullptr);
}

HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD) {
  // The out pointer is cleared first, so every failure leaves it null.
  if (bits) *bits = nullptr;
  DibDescription dib;
  auto dc = OptionalDc(hdc);
  // A non-null section handle fails; the bitmap always gets its own storage.
  if (section || !DescribeDib(info, usage, dc.get(), &dib)) return SetLastError(ERROR_INVALID_PARAMETER), nullptr;
  // RLE data cannot back a DIB section, whose bits the caller writes directly.
  if (dib.compression != BI_RGB && dib.compression != BI_BITFIELDS) return SetLastError(ERROR_INVALID_PARAMETER), nullptr;
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = dib.width;
  header.biHeight = dib.top_down ? -dib.height : dib.height;
  header.biPlanes = 1;
  header.biBitCount = static_cast<WORD>(dib.bpp);
  header.biCompression = dib.compression;
  header.biClrUsed = dib.bpp <= 8 ? dib.colors_used : 0;
  // Resolution and important-colour fields are copied only when the caller's header is at least a
  // BITMAPINFOHEADER.
  if (dib.header_size >= sizeof(BITMAPINFOHEADER)) {
    header.biXPelsPerMeter = info->bmiHeader.biXPelsPerMeter;
    header.biYPelsPerMeter = info->bmiHeader.biYPelsPerMeter;
    header.biClrImportant = info->bmiHeader.biClrImportant;
  }
  auto bitmap = MakeDibSection(dib.width, dib.height, dib.top_down, dib.format, header);
  if (!bitmap) return nullptr;
  if (bits) *bits = bitmap->Bits();
  return static_cast<HBITMAP>(RegisterObject(bitmap));
}

HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage) {
  if (!header) return SetLastError(ERROR_INVALID_PARAMETER), nullptr;
  // The sign of the height only sets orientation; the bitmap takes its magnitude.
  LONG height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
  HBITMAP bitmap = nullptr;
  if (hdc) {
    // With a DC the bitmap follows CreateCompatibleBitmap's rule; without one it is 32-bit.
    bitmap = CreateCompatibleBitmap(hdc, header->biWidth, height);
  } else {
    bitmap = CreateBitmap(header->biWidth, height, 1, 32, nullptr);
  }
  if (!bitmap) return nullptr;
  // If SetDIBits copies nothing, the fresh bitmap is deleted so no handle is left behind.
  if ((init & CBM_INIT) && bits && info && SetDIBits(hdc, bitmap, 0, static_cast<UINT>(height), bits, info, usage) == 0) {
    DeleteObject(bitmap);
    return nullptr;
  }
  return bitmap;
}

int GetDIBits(HDC hdc, HBITMAP handle, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info, UINT usage) {
  if (!LookupDc(hdc)) return 0;
  auto bitmap = BitmapFor(handle);
  if (!bitmap) return 0;
  if (!info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER) || usage != DIB_RGB_COLORS) {
    return SetLastError(ERROR_INVALID_PARAMETER), 0;
  }
  BITMAPINFOHEADER& h = info->bmiHeader;
  // A zero bit count asks only for the description; passing a bits buffer with it is an error.
  if (h.biBitCount == 0) return bits ? (SetLastError(ERROR_INVALID_PARAMETER), 0) : DescribeBitmap(*bitmap, info);
  // Compressing is not offered: callers fall back to plain rows.
  if (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS) return SetLastError(ERROR_INVALID_PARAMETER), 0;
  if (h.biCompression == BI_BITFIELDS && h.biBitCount != 16 && h.biBitCount != 32) return SetLastError(ERROR_INVALID_PARAMETER), 0;
  DibDescription dib;
  // No DC is passed, since DIB_RGB_COLORS is already required.
  if (!DescribeDib(info, usage, nullptr, &dib)) return 0;
  PixelFormat format = OutputFormat(*bitmap, info);
  // biSizeImage reports the whole described image, not only the lines copied.
  h.biSizeImage = static_cast<DWORD>(dib.image_bytes);
  UINT available = start < static_cast<UINT>(bitmap->m_height) ? static_cast<UINT>(bitmap->m_height) - start : 0;
  UINT count = std::min({lines, available, static_cast<UINT>(dib.height)});
  // With no buffer the call only reports the count, and it reports at least 1 even when no lines
  // are available.
  if (!bits) return std::max<int>(1, static_cast<int>(count));
  dib.format = format;
  PixelBuffer source = bitmap->Buffer();
  // The buffer view covers only count rows, so the rows written are numbered from 0.
  PixelBuffer out = DibRows(dib, bits, static_cast<int>(count));
  int width = std::min(dib.width, bitmap->m_width);
  for (UINT i = 0; i < count; ++i) {
    // Scan line start + i of a bottom-up DIB is the bitmap's row counted from its bottom.
    int scan = static_cast<int>(start + i);
    int bitmap_row = dib.top_down ? scan : bitmap->m_height - 1 - scan;
    // In a bottom-up buffer the first scan line copied goes to the last row: with count 3, i = 0
    // lands in row 2.
    int out_row = dib.top_down ? static_cast<int>(i) : static_cast<int>(count - 1 - i);
    // Each row is zeroed first, so padding and columns beyond the bitmap's width read as 0.
    std::memset(out.Row(out_row), 0, static_cast<std::size_t>(dib.stride));
    ConvertRow(source, bitmap_row, out, out_row, width);
  }
  return static_cast<int>(count);
}

int SetDIBits(HDC hdc, HBITMAP handle, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
  auto bitmap = BitmapFor(handle);
  if (!bitmap || !bits) return bitmap ? (SetLastError(ERROR_INVALID_PARAMETER), 0) : 0;
  auto dc = OptionalDc(hdc);
  DibDescription dib;
  if (!DescribeDib(info, usage, dc.get(), &dib)) return 0;
  std::vector<std::uint8_t> scratch;
  const void* plain = PlainBits(dib, bits, &scratch);
  if (!plain) return SetLastError(ERROR_INVALID_PARAMETER), 0;
  // Decoded RLE always holds the whole image, so the caller's start and lines are replaced.
  if (plain != bits) {
    start = 0;
    lines = static_cast<UINT>(dib.height);
  }
  UINT available = start < static_cast<UINT>(dib.height) ? static_cast<UINT>(dib.height) - start : 0;
  UINT count = std::min(lines, available);
  if (count == 0) return 0;
  PixelBuffer source = DibRows(dib, plain, static_cast<int>(count));
  PixelBuffer target = bitmap->Buffer();
  // Only the narrower width is copied; extra DIB columns are dropped and extra bitmap columns keep
  // their pixels.
  int width = std::min(dib.width, bitmap->m_width);
  int copied = 0;
  for (UINT i = 0; i < count; ++i) {
    int scan = static_cast<int>(start + i);
    int row = dib.top_down ? scan : bitmap->m_height - 1 - scan;
    // Scan lines that fall outside the bitmap are skipped and not counted in the result.
    if (row < 0 || row >= bitmap->m_height) continue;
    ConvertRow(source, dib.top_down ? static_cast<int>(i) : static_cast<int>(count - 1 - i), target, row, width);
    ++copied;
  }
  return copied;
}

int StretchDIBits(HDC hdc, int x, int y, int width, int height, int src_x, int src_y, int src_width, int src_height,
                  const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
  auto dc = LookupDc(hdc);
  if (!dc) return 0;
  DibDescription dib;
  if (!bits || !DescribeDib(info, usage, dc.get(), &dib)) return SetLastError(ERROR_INVALID_PARAMETER), 0;
  std::vector<std::uint8_t> scratch;
  const void* plain = PlainBits(dib, bits, &scratch);
  if (!plain) return SetLastError(ERROR_INVALID_PARAMETER), 0;
  BlitSource source{DibRows(dib, plain, dib.height), std::nullopt};
  // Source rows of a bottom-up DIB count from its bottom edge.
  int top = dib.top_down ? src_y : dib.height - (src_y + src_height);
  POINT at = dc->ToTarget(x, y);
  StretchToTarget(*dc, at.x, at.y, width, height, &source, src_x, top, src_width, src_height, rop);
  // The destination height's magnitude is returned, even when a negative height flips the image.
  return height < 0 ? -height : height;
}

int SetDIBitsToDevice(HDC hdc, int x, int y, DWORD width, DWORD height, int src_x, int src_y, UINT start, UINT lines,
                      const void* bits, const BITMAPINFO* info, UINT usage) {
  auto dc = LookupDc(hdc);
  if (!dc) return 0;
  DibDescription dib;
  if (!bits || !DescribeDib(info, usage, dc.get(), &dib) || dib.compression == BI_RLE8 || dib.compression == BI_RLE4) {
    return SetLastError(ERROR_INVALID_PARAMETER), 0;
  }
  if (lines == 0 || start >= static_cast<UINT>(dib.height)) return 0;
  // Lines are clamped to those the DIB has after start.
  lines = std::min(lines, static_cast<UINT>(dib.height) - start);
  // The buffer holds scan lines start .. start + lines - 1 only.
  BlitSource source{DibRows(dib, bits, static_cast<int>(lines)), std::nullopt};
  int top = dib.top_down ? src_y - static_cast<int>(start)
                         : static_cast<int>(start + lines) - src_y - static_cast<int>(height);
  POINT at = dc->ToTarget(x, y);
  StretchToTarget(*dc, at.x, at.y, static_cast<int>(width), static_cast<int>(height), &source, src_x, top,
                  static_cast<int>(width), static_cast<int>(height), SRCCOPY);
  return static_cast<int>(lines);
}

UINT GetDIBColorTable(HDC hdc, UINT start, UINT count, RGBQUAD* colors) {
  auto dc = LookupDc(hdc);
  // Only a DIB section of 8 bits or fewer that is selected into the DC has a table to read or
  // write.
  if (!dc || !dc->m_state.bitmap || !dc->m_state.bitmap->m_dib_section || dc->m_state.bitmap->m_format.bpp > 8) return 0;
  const auto& table = dc->m_state.bitmap->m_format.table;
  if (!colors || start >= table.size()) return 0;
  // Reads are clipped to the table: with 256 entries, start 250 and count 10 give 6.
  UINT n = std::min<UINT>(count, static_cast<UINT>(table.size()) - start);
  for (UINT i = 0; i < n; ++i) {
    std::uint32_t rgb = table[start + i];
    colors[i] = RGBQUAD{static_cast<BYTE>(rgb), static_cast<BYTE>(rgb >> 8), static_cast<BYTE>(rgb >> 16), 0};
  }
  return n;
}

UINT SetDIBColorTable(HDC hdc, UINT start, UINT count, const RGBQUAD* colors) {
  auto dc = LookupDc(hdc);
  if (!dc || !dc->m_state.bitmap || !dc->m_state.bitmap->m_dib_section || dc->m_state.bitmap->m_format.bpp > 8) return 0;
  auto& table = dc->m_state.bitmap->m_format.table;
  if (!colors || start >= table.size()) return 0;
  UINT n = std::min<UINT>(count, static_cast<UINT>(table.size()) - start);
  for (UINT i = 0; i < n; ++i) {
    // The selected bitmap's own table changes, so later conversions of its indices use the new
    // colours; rgbReserved is ignored.
    table[start + i] = static_cast<std::uint32_t>(colors[i].rgbRed << 16 | colors[i].rgbGreen << 8 | colors[i].rgbBlue);
  }
  return n;
}

LONG GetBitmapBits(HBITMAP handle, LONG size, LPVOID bits) {
  auto bitmap = BitmapFor(handle);
  if (!bitmap) return 0;
  // A null buffer asks only for the raw storage size.
  LONG total = static_cast<LONG>(bitmap->StorageBytes());
  if (!bits) return total;
  // A negative size copies nothing, and a size beyond the bitmap is cut to its storage.
  LONG n = std::clamp<LONG>(size, 0, total);
  std::memcpy(bits, bitmap->Bits(), static_cast<std::size_t>(n));
  return n;
}

LONG SetBitmapBits(HBITMAP handle, DWORD size, const void* bits) {
  auto bitmap = BitmapFor(handle);
  if (!bitmap || !bits) return 0;
  // The comparison is done in 64 bits, so a DWORD size above the LONG range is cut before it
  // narrows.
  LONG n = static_cast<LONG>(std::min<std::int64_t>(size, bitmap->StorageBytes()));
  std::memcpy(bitmap->Bits(), bits, static_cast<std::size_t>(n));
  return n;
}
