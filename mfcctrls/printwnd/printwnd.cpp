/*
 * Turns a window's on-screen image into a DIB block and a BMP file. SaveWindowImage captures the
 * whole window through WindowCapture, hands the bitmap to the clipboard, converts it with
 * BitmapToDib, writes the block with WriteDibToFile and then frees it. BitmapToDib builds the
 * block in two GetDIBits passes on a screen DC with the chosen palette realised. The first pass
 * fills the header and colour table so the pixel size is known; the second fills the rows once the
 * block has been grown.
 */
#include "mfcctrls/printwnd/printwnd.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "common/fileutil/clipboard.h"
#include "common/fileutil/working_file.h"
#include "common/log/log.h"
#include "mfcctrls/printwnd/window_capture.h"
#include "platform/afx/afx_debug.h"
#include "platform/gdi/bmp_file.h"
#include "platform/kernel/files.h"
#include "platform/kernel/global_memory.h"
#include "platform/user/api_paint.h"

namespace {

// Colour-table entries of a DIB of that depth.
DWORD ColourTableEntries(WORD bits_per_pixel) { return bits_per_pixel <= 8 ? (1u << bits_per_pixel) : 0; }

// Selects a palette into a screen DC and realises it for as long as it lives.
class ScreenWithPalette {
 public:
  // Passing FALSE realises the palette as a foreground palette. The previous palette is kept so
  // the destructor can put it back before the DC is released.
  explicit ScreenWithPalette(HPALETTE palette) : m_dc(GetDC(nullptr)) {
    if (!m_dc) return;
    m_previous = SelectPalette(m_dc, palette, FALSE);
    RealizePalette(m_dc);
  }
  ~ScreenWithPalette() {
    if (!m_dc) return;
    if (m_previous) SelectPalette(m_dc, m_previous, FALSE);
    ReleaseDC(nullptr, m_dc);
  }
  ScreenWithPalette(const ScreenWithPalette&) = delete;
  ScreenWithPalette& operator=(const ScreenWithPalette&) = delete;
  HDC dc() const { return m_dc; }

 private:
  HDC m_dc;
  HPALETTE m_previous = nullptr;
};

// Fills the block's header and colour table from the bitmap; false when the block
// cannot be reached.
bool DescribeInto(HGLOBAL block, const BITMAPINFOHEADER& header, HDC dc, HBITMAP bitmap, BITMAPINFOHEADER* result) {
  auto* info = static_cast<BITMAPINFO*>(GlobalLock(block));
  if (!info) return false;
  info->bmiHeader = header;
  // With null bits, GetDIBits writes no pixels. It completes the header (biSizeImage included) and
  // the colour table, so the block must already have room for both.
  GetDIBits(dc, bitmap, 0, static_cast<UINT>(header.biHeight), nullptr, info, DIB_RGB_COLORS);
  *result = info->bmiHeader;
  GlobalUnlock(block);
  return true;
}

// The size of the pixel rows when the platform did not say.
std::uint64_t ComputedImageSize(const BITMAPINFOHEADER& header) {
  // llabs is used because a negative biHeight marks a top-down bitmap. The 64-bit arithmetic keeps
  // width times depth from overflowing.
  auto magnitude = [](LONG value) { return static_cast<std::uint64_t>(std::llabs(value)); };
  std::uint64_t width = magnitude(header.biWidth);
  std::uint64_t height = magnitude(header.biHeight);
  // Each row is rounded up to a multiple of 32 bits. For example, 100 pixels at 24 bits give (2400
  // + 31) & ~31 = 2400 bits, which is 300 bytes per row, multiplied by the height.
  std::uint64_t size = ((width * header.biBitCount + 31) & ~std::uint64_t{31}) / 8 * height;
  // For a compressed format the row arithmetic is only an estimate, so half as much again is added
  // as room.
  if (header.biCompression != BI_RGB) size = size * 3 / 2;
  return size;
}

bool WriteAll(HANDLE file, const void* bytes, DWORD count) {
  DWORD written = 0;
  return WriteFile(file, bytes, count, &written, nullptr) && written == count;
}

}  // namespace

BOOL SaveWindowImage(LPCTSTR path, CWnd* window) {
  if (!window || !::IsWindow(window->GetSafeHwnd())) return FALSE;
  printwnd::WindowCapture capture(window->GetSafeHwnd());
  HBITMAP bitmap = capture.TakeBitmap();
  if (!bitmap) return FALSE;

  CPalette palette;
  if (capture.IsPaletteDevice()) printwnd::MakeSystemPalette(capture.WindowDc(), 255, &palette);

  // From here the clipboard owns the bitmap, unless it could not take it.
  bool on_clipboard = CopyBitmapToClipboard(bitmap) != 0;
  // The CBitmap only borrows the handle for BitmapToDib. Detach keeps its destructor from deleting
  // a bitmap that the clipboard may now own.
  CBitmap view;
  view.Attach(bitmap);
  HANDLE dib = BitmapToDib(&view, BI_RGB, palette.GetSafeHandle() ? &palette : nullptr);
  view.Detach();
  if (!on_clipboard) DeleteObject(bitmap);
  if (!dib) return FALSE;

  BOOL written = WriteDibToFile(path, dib);
  GlobalFree(dib);
  if (!written) LOG_W("Window image not written to %s\n", path ? path : "(no file)");
  return written;
}

BOOL SaveWindowImage(LPCTSTR path, HWND window) { return SaveWindowImage(path, CWnd::FromHandle(window)); }

HANDLE BitmapToDib(CBitmap* bitmap, DWORD compression, CPalette* palette) {
  ASSERT(bitmap && bitmap->GetSafeHandle());
  if (!bitmap || !bitmap->GetSafeHandle()) return nullptr;
  if (compression == BI_BITFIELDS) return nullptr;
  auto handle = static_cast<HBITMAP>(bitmap->GetSafeHandle());
  BITMAP bm{};
  if (!bitmap->GetBitmap(&bm)) return nullptr;

  BITMAPINFOHEADER header{};
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = bm.bmWidth;
  header.biHeight = bm.bmHeight;
  header.biPlanes = 1;
  header.biBitCount = static_cast<WORD>(bm.bmPlanes * bm.bmBitsPixel);
  header.biCompression = compression;
  DWORD entries = ColourTableEntries(header.biBitCount);

  HPALETTE chosen = palette && palette->GetSafeHandle() ? static_cast<HPALETTE>(palette->GetSafeHandle())
                                                          : static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
  // The palette stays realised in this DC until the function returns, so both GetDIBits passes map
  // colours through it.
  ScreenWithPalette screen(chosen);
  if (!screen.dc()) return nullptr;

  // An 8-bit bitmap has 256 table entries, giving 40 + 256 * 4 = 1064 bytes; at 24 bits there is
  // no table, giving 40.
  SIZE_T header_bytes = header.biSize + entries * sizeof(RGBQUAD);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, header_bytes);
  if (!block) return nullptr;
  if (!DescribeInto(block, header, screen.dc(), handle, &header)) {
    GlobalFree(block);
    return nullptr;
  }

  // For BI_RGB the first pass may leave biSizeImage at 0, and the size is then computed from the
  // header.
  std::uint64_t image_size = header.biSizeImage ? header.biSizeImage : ComputedImageSize(header);
  // A DIB block (and the BMP file made of it) counts its bytes in 32 bits.
  if (image_size == 0 || image_size > 0xFFFFFFFFu - header_bytes - sizeof(BITMAPFILEHEADER)) {
    GlobalFree(block);
    return nullptr;
  }
  HGLOBAL grown = GlobalReAlloc(block, header_bytes + static_cast<SIZE_T>(image_size), GMEM_MOVEABLE);
  if (!grown) {
    GlobalFree(block);
    return nullptr;
  }
  block = grown;
  auto* bytes = static_cast<BYTE*>(GlobalLock(block));
  // The second pass takes its format from the header and table at the start of the block and
  // writes the rows directly after them.
  int rows = bytes ? GetDIBits(screen.dc(), handle, 0, static_cast<UINT>(header.biHeight), bytes + header_bytes,
                               reinterpret_cast<BITMAPINFO*>(bytes), DIB_RGB_COLORS)
                   : 0;
  if (bytes) GlobalUnlock(block);
  if (rows == 0) {
    GlobalFree(block);
    return nullptr;
  }
  return block;
}

BOOL WriteDibToFile(LPCTSTR path, HANDLE dib) {
  if (!dib || !path) return FALSE;
  SIZE_T size = GlobalSize(dib);
  const auto* bytes = static_cast<const BYTE*>(GlobalLock(dib));
  if (!bytes) return FALSE;
  // The pixels follow the colour table the header describes, as every reader of the file
  // will look for them.
  const std::optional<BITMAPFILEHEADER> file_header = platform::gdi::bmp::PackedDibFileHeader(bytes, size);
  if (!file_header) {
    GlobalUnlock(dib);
    return FALSE;
  }

  // Share mode 0 keeps other openers out while the file is being written, and CREATE_ALWAYS
  // replaces any earlier file.
  HANDLE file = OpenWorkingFile(path, GENERIC_WRITE, 0, CREATE_ALWAYS);
  bool written = file != INVALID_HANDLE_VALUE && WriteAll(file, &*file_header, sizeof(*file_header)) &&
                 WriteAll(file, bytes, static_cast<DWORD>(size));
  GlobalUnlock(dib);
  if (file == INVALID_HANDLE_VALUE) return FALSE;
  // A failed close also counts as a failed write, and the partial file is then deleted.
  written = CloseHandle(file) && written;
  if (!written) DeleteFileA(path);
  return written ? TRUE : FALSE;
}
