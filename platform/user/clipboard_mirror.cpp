// The in-process clipboard (platform/clipboard) mirrored to the desktop: when the program
// changes it, this process offers its text and picture to other programs (as UTF-8 text
// and as a .bmp file image); when one of the program's windows is activated while another
// program holds the desktop clipboard, that program's text is taken into it.
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/clipboard/clipboard.h"
#include "platform/display/display.h"
#include "platform/gdi/bmp_file.h"
#include "platform/gdi/dib_layout.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/global_memory.h"
#include "platform/user/api_paint.h"
#include "platform/user/internal.h"
#include "platform/user/window_system.h"

namespace platform::user {
namespace {

constexpr char kTextMime[] = "text/plain;charset=utf-8";
constexpr char kBmpMime[] = "image/bmp";

std::vector<std::uint8_t> FileOf(const BITMAPFILEHEADER& header, const std::uint8_t* dib, std::size_t size) {
  std::vector<std::uint8_t> out(sizeof header + size);
  std::memcpy(out.data(), &header, sizeof header);
  std::memcpy(out.data() + sizeof header, dib, size);
  return out;
}

// A packed DIB (header, masks, colour table, bits) as a .bmp file image; nothing for one
// that makes no file (bmp::PackedDibFileHeader). Any header the DIB layout takes, a core
// one too, is a .bmp file's.
std::optional<std::vector<std::uint8_t>> FileFromPackedDib(const std::uint8_t* dib, std::size_t size) {
  const std::optional<BITMAPFILEHEADER> header = gdi::bmp::PackedDibFileHeader(dib, size);
  if (!header) return std::nullopt;
  return FileOf(*header, dib, size);
}

// A device bitmap read out as a 32-bit DIB file image. A bitmap of fewer bits a pixel may
// be too large for that: it is refused before its buffer is sized, as GetDIBits would
// refuse it after.
std::optional<std::vector<std::uint8_t>> FileFromBitmap(HBITMAP bitmap) {
  BITMAP info{};
  if (!GetObjectA(bitmap, sizeof info, &info) || !gdi::WithinBitmapLimit(info.bmWidth, info.bmHeight)) {
    return std::nullopt;
  }
  BITMAPINFO dib{};
  dib.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  dib.bmiHeader.biWidth = info.bmWidth;
  dib.bmiHeader.biHeight = info.bmHeight;
  dib.bmiHeader.biPlanes = 1;
  dib.bmiHeader.biBitCount = 32;
  dib.bmiHeader.biCompression = BI_RGB;
  std::vector<std::uint8_t> bits(static_cast<std::size_t>(info.bmWidth) * static_cast<std::size_t>(info.bmHeight) * 4);
  HDC screen = GetDC(nullptr);
  int lines = GetDIBits(screen, bitmap, 0, static_cast<UINT>(info.bmHeight), bits.data(), &dib, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  if (lines <= 0) return std::nullopt;
  constexpr DWORD kHeaders = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
  const BITMAPFILEHEADER file{0x4D42 /* "BM" */, static_cast<DWORD>(kHeaders + bits.size()), 0, 0, kHeaders};
  const auto* header = reinterpret_cast<const std::uint8_t*>(&dib.bmiHeader);
  std::vector<std::uint8_t> out = FileOf(file, header, sizeof(BITMAPINFOHEADER));
  out.insert(out.end(), bits.begin(), bits.end());
  return out;
}

std::optional<std::vector<std::uint8_t>> Provide(std::string_view mime) {
  if (!OpenClipboard(nullptr)) return std::nullopt;
  std::optional<std::vector<std::uint8_t>> result;
  if (mime == kTextMime) {
    if (HANDLE block = GetClipboardData(CF_TEXT)) {
      if (const auto* text = static_cast<const char*>(GlobalLock(block))) {
        result = std::vector<std::uint8_t>(text, text + strnlen(text, GlobalSize(block)));
        GlobalUnlock(block);
      }
    }
  } else if (mime == kBmpMime) {
    if (HANDLE block = GetClipboardData(CF_DIB)) {
      if (const auto* dib = static_cast<const std::uint8_t*>(GlobalLock(block))) {
        result = FileFromPackedDib(dib, GlobalSize(block));
        GlobalUnlock(block);
      }
    } else if (HANDLE bitmap = GetClipboardData(CF_BITMAP)) {
      result = FileFromBitmap(static_cast<HBITMAP>(bitmap));
    }
  }
  CloseClipboard();
  return result;
}

void OfferToDesktop() {
  std::vector<std::string> types;
  if (platform::clipboard::HasFormat(CF_TEXT)) types.emplace_back(kTextMime);
  if (platform::clipboard::HasFormat(CF_DIB) || platform::clipboard::HasFormat(CF_BITMAP)) types.emplace_back(kBmpMime);
  if (types.empty()) return;
  display::Current().OfferClipboard(std::move(types), Provide);
}

}  // namespace

void InstallClipboardMirror() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  platform::clipboard::SetChangeListener(OfferToDesktop);
}

void SyncClipboardFromDesktop() {
  display::Backend& backend = display::Current();
  if (backend.OwnsClipboard()) return;
  std::optional<std::vector<std::uint8_t>> text = backend.FetchClipboard(kTextMime);
  if (!text) return;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text->size() + 1);
  if (!block) return;
  auto* to = static_cast<char*>(GlobalLock(block));
  std::memcpy(to, text->data(), text->size());
  to[text->size()] = '\0';
  GlobalUnlock(block);
  platform::clipboard::ReplaceFromDesktop(CF_TEXT, block);
}

}  // namespace platform::user
