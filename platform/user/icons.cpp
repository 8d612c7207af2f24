// Icons: handles of our own (never reused) over decoded pixels, loaded from the program's
// resources through the drawing layer's resource table, and drawn through the drawing
// layer with a mask, so that transparent pixels leave what is under them. Partly
// transparent pixels count as opaque from half their alpha on.
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/gdi/resources.h"
#include "platform/gdi/user_draw.h"
#include "platform/kernel/handles.h"
#include "platform/user/api_icons.h"
#include "platform/user/api_paint.h"
#include "platform/user/icon_file.h"
#include "platform/user/internal.h"
#include "platform/user/metrics.h"

// Error codes set by LoadIconA when the resource table has no entry for the name, and by
// DrawIconEx when the handle names no icon or the device context is null.
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L
#define ERROR_INVALID_ICON_HANDLE 1402L

namespace platform::user {
namespace {

// The process's one icon table, guarded by mutex. by_handle owns the pixels behind each handle,
// and next only grows, so no handle value is handed out twice.
struct Icons {
  std::mutex mutex;
  std::map<std::uintptr_t, std::shared_ptr<const IconPixels>> by_handle;
  // The key is "app:" or "sys:" plus KeyOf(name), so the same name loaded with and without an
  // instance gets two handles.
  std::map<std::string, HICON> loaded;  // LoadIconA hands out one handle per name
  std::uintptr_t next = 0x20000;
};

// Allocated once and never freed, so the table stays valid for calls made while static objects are
// destroyed at exit.
Icons& TheIcons() {
  static auto* icons = new Icons;
  return *icons;
}

// The handle is the map key itself cast to HICON, stepping by two: the first call returns 0x20000,
// the next 0x20002.
HICON EnterIcon(IconPixels pixels) {
  Icons& icons = TheIcons();
  std::lock_guard<std::mutex> hold(icons.mutex);
  std::uintptr_t value = icons.next;
  icons.next += 2;
  icons.by_handle[value] = std::make_shared<const IconPixels>(std::move(pixels));
  return reinterpret_cast<HICON>(value);
}

// An integer id becomes "#" and its decimal value, so id 32512 gives "#32512", the same key as the
// string name "#32512".
std::string KeyOf(LPCSTR name) {
  if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name));
  return name;
}

// The system icons: a round badge in the colour of its kind with its sign.
std::optional<IconPixels> SystemIcon(ULONG_PTR id) {
  // Defaults are a blue badge with "i". Ids not listed return nothing, and LoadIconA then looks in
  // the resource table.
  COLORREF colour = RGB(0, 90, 200);
  const char* sign = "i";
  switch (id) {
    case 32512:
    case 32517: sign = ""; break;
    case 32513: colour = RGB(200, 30, 30); sign = "X"; break;
    case 32514: sign = "?"; break;
    case 32515: colour = RGB(230, 170, 0); sign = "!"; break;
    case 32516: break;
    default: return std::nullopt;
  }
  const int size = kIconSize;
  const COLORREF key = RGB(255, 0, 255);
  BITMAPINFO info{};
  // The negative height makes the section top-down, the row order of IconPixels. At 32 bits each
  // pixel is one uint32.
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), size, -size, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!section || !bits) return std::nullopt;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old_bitmap = SelectObject(dc, section);
  // Magenta fills the background as a colour key: pixels still exactly that colour after drawing
  // become fully transparent (0), and every other pixel is made opaque.
  HBRUSH background = CreateSolidBrush(key);
  RECT all{0, 0, size, size};
  FillRect(dc, &all, background);
  DeleteObject(background);
  HBRUSH brush = CreateSolidBrush(colour);
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old_brush = SelectObject(dc, brush);
  HGDIOBJ old_pen = SelectObject(dc, pen);
  Ellipse(dc, 1, 1, size - 1, size - 1);
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
  DeleteObject(brush);
  DeleteObject(pen);
  HFONT font = CreateFontA(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "MS Shell Dlg");
  HGDIOBJ old_font = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 255));
  DrawTextA(dc, sign, -1, &all, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
  SelectObject(dc, old_font);
  DeleteObject(font);
  // The bitmap is deselected before DeleteDC. The pixels are read out before
  // DeleteObject(section), because deleting the section frees bits.
  SelectObject(dc, old_bitmap);
  DeleteDC(dc);
  IconPixels icon{size, size, std::vector<std::uint32_t>(static_cast<std::size_t>(size * size))};
  const auto* pixels = static_cast<const std::uint32_t*>(bits);
  for (std::size_t i = 0; i < icon.argb.size(); ++i) {
    std::uint32_t rgb = pixels[i] & 0xFFFFFF;
    icon.argb[i] = rgb == 0xFF00FF ? 0 : (rgb | 0xFF000000u);
  }
  DeleteObject(section);
  return icon;
}

// Registered with the drawing layer by EnsureIconLoader; the resource kind and flags are ignored.
HANDLE LoadFromBytes(gdi::ResourceKind, const std::vector<std::uint8_t>& bytes, int cx, int cy, UINT) {
  std::optional<IconPixels> icon = ReadIconFile(bytes, cx, cy);
  if (!icon) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  return EnterIcon(std::move(*icon));
}

// pixels must hold width*height values, since memcpy copies pixels.size()*4 bytes into the
// section. A failed section comes back null and uncopied.
HBITMAP MakeBitmap(int width, int height, const std::vector<std::uint32_t>& pixels) {
  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (section && bits) std::memcpy(bits, pixels.data(), pixels.size() * 4);
  return section;
}

HBITMAP MakeMask(const IconPixels& icon) {
  // Width 20 gives (35/16)*2 = 4 bytes a row; width 40 gives 6.
  int stride = ((icon.width + 15) / 16) * 2;  // monochrome device bitmaps pad rows to 2 bytes
  std::vector<std::uint8_t> bits(static_cast<std::size_t>(stride) * static_cast<std::size_t>(icon.height), 0);
  for (int y = 0; y < icon.height; ++y) {
    for (int x = 0; x < icon.width; ++x) {
      bool transparent = (icon.argb[static_cast<std::size_t>(y * icon.width + x)] >> 24) < 128;
      // A set bit marks a transparent pixel (alpha below 128), most significant bit first: x = 9
      // sets 0x40 in the row's second byte.
      if (transparent) bits[static_cast<std::size_t>(y * stride + x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
  }
  return CreateBitmap(icon.width, icon.height, 1, 1, bits.data());
}

}  // namespace

// The shared pointer keeps the pixels alive while the caller uses them, even if DestroyIcon erases
// the entry meanwhile.
std::shared_ptr<const IconPixels> FindIcon(HICON icon) {
  Icons& icons = TheIcons();
  std::lock_guard<std::mutex> hold(icons.mutex);
  auto it = icons.by_handle.find(reinterpret_cast<std::uintptr_t>(icon));
  if (it == icons.by_handle.end()) return nullptr;
  return it->second;
}

void EnsureIconLoader() {
  static std::once_flag once;
  // call_once registers the loader once, however many threads reach here.
  std::call_once(once, [] { gdi::SetIconLoader(LoadFromBytes); });
}

}  // namespace platform::user

using namespace platform::user;

HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
  EnsureIconLoader();
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The lock is released before decoding, so the cache lookup and the store below are two separate
  // critical sections.
  std::string key = (instance ? "app:" : "sys:") + KeyOf(name);
  {
    Icons& icons = TheIcons();
    std::lock_guard<std::mutex> hold(icons.mutex);
    auto it = icons.loaded.find(key);
    if (it != icons.loaded.end()) return it->second;
  }
  std::optional<IconPixels> pixels;
  // Only a null instance with an integer id tries the built-in badges.
  if (!instance && IS_INTRESOURCE(name)) pixels = SystemIcon(reinterpret_cast<ULONG_PTR>(name));
  if (!pixels) {
    const std::vector<std::uint8_t>* bytes = platform::gdi::FindResourceBytes(platform::gdi::ResourceKind::Icon, name);
    if (!bytes) {
      SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
      return nullptr;
    }
    // A resource icon is decoded at kIconSize in both directions.
    pixels = ReadIconFile(*bytes, kIconSize, kIconSize);
    if (!pixels) {
      SetLastError(ERROR_INVALID_DATA);
      return nullptr;
    }
  }
  HICON icon = platform::user::EnterIcon(std::move(*pixels));
  Icons& icons = TheIcons();
  std::lock_guard<std::mutex> hold(icons.mutex);
  icons.loaded[key] = icon;
  return icon;
}

// The mask pass ANDs (opaque pixels become black, transparent ones keep the destination), then the
// image pass ORs colours whose transparent pixels are black, so the destination shows through.
BOOL DrawIconEx(HDC dc, int x, int y, HICON handle, int cx, int cy, UINT, HBRUSH, UINT flags) {
  std::shared_ptr<const IconPixels> icon = FindIcon(handle);
  if (!icon || !dc) {
    SetLastError(ERROR_INVALID_ICON_HANDLE);
    return FALSE;
  }
  // A size of zero or less means kIconSize with DI_DEFAULTSIZE, else the icon's own size.
  if (cx <= 0) cx = (flags & DI_DEFAULTSIZE) ? kIconSize : icon->width;
  if (cy <= 0) cy = (flags & DI_DEFAULTSIZE) ? kIconSize : icon->height;
  std::vector<std::uint32_t> colour(icon->argb.size());
  // Same threshold as MakeMask: alpha 0x80 stays opaque; alpha 0x7F is dropped to black.
  for (std::size_t i = 0; i < colour.size(); ++i) colour[i] = (icon->argb[i] >> 24) < 128 ? 0 : (icon->argb[i] & 0xFFFFFF);
  HBITMAP image = MakeBitmap(icon->width, icon->height, colour);
  HBITMAP mask = MakeMask(*icon);
  HDC memory = CreateCompatibleDC(dc);
  // Black text and white background colour the monochrome mask: 0 bits blit as black, 1 bits as
  // white.
  COLORREF old_text = SetTextColor(dc, RGB(0, 0, 0));
  COLORREF old_back = SetBkColor(dc, RGB(255, 255, 255));
  HGDIOBJ old = SelectObject(memory, mask);
  if (flags & DI_MASK) StretchBlt(dc, x, y, cx, cy, memory, 0, 0, icon->width, icon->height, (flags & DI_IMAGE) ? SRCAND : SRCCOPY);
  SelectObject(memory, image);
  if (flags & DI_IMAGE) StretchBlt(dc, x, y, cx, cy, memory, 0, 0, icon->width, icon->height, (flags & DI_MASK) ? SRCPAINT : SRCCOPY);
  SelectObject(memory, old);
  SetTextColor(dc, old_text);
  SetBkColor(dc, old_back);
  DeleteDC(memory);
  DeleteObject(image);
  DeleteObject(mask);
  return TRUE;
}

// Always both passes at the default size.
BOOL DrawIcon(HDC dc, int x, int y, HICON icon) { return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE); }

BOOL DestroyIcon(HICON icon) {
  Icons& icons = TheIcons();
  std::lock_guard<std::mutex> hold(icons.mutex);
  // Icons of LoadIconA are shared and stay.
  for (const auto& [key, shared] : icons.loaded) {
    if (shared == icon) return TRUE;
  }
  return icons.by_handle.erase(reinterpret_cast<std::uintptr_t>(icon)) ? TRUE : FALSE;
}

// The size is that of the decoded pixels, not of any drawn size.
BOOL GetIconSize(HICON handle, SIZE* size) {
  std::shared_ptr<const IconPixels> icon = FindIcon(handle);
  if (!icon || !size) return FALSE;
  *size = SIZE{icon->width, icon->height};
  return TRUE;
}
