// Image lists: handles to lists owned by a table, images added from bitmaps. Each
// function maps to the list in the table; an unknown handle fails.
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "platform/comctl/image_list_store.h"
#include "platform/gdi/dib_format.h"
#include "platform/gdi/gdi.h"

namespace platform::user {
namespace {

// Owns the lists and the strips last handed out by ImageList_GetImageInfo.
struct ImageListEntry {
  // The list's images themselves; copying this value is all ImageList_Duplicate takes from an
  // entry, so a duplicate starts with no strips.
  ImageListData data;
  // The image and mask strips from the last ImageList_GetImageInfo call, owned by this entry and
  // deleted when it is destroyed or the strips are rebuilt; null until that first call.
  HBITMAP strip = nullptr;
  HBITMAP mask_strip = nullptr;
  ~ImageListEntry() {
    if (strip) DeleteObject(strip);
    if (mask_strip) DeleteObject(mask_strip);
  }
};

// One process-wide table, built on first use; the mutex guards the map and the handle counter.
struct ImageListTable {
  std::mutex lock;
  std::map<HIMAGELIST, std::unique_ptr<ImageListEntry>> lists;
  // Handles are made by adding 0x10 to this counter before use, so each new list gets a higher
  // value and a handle is not handed out twice while the counter grows.
  std::uintptr_t next = 0x11A0000;
};

ImageListTable& Table() {
  static ImageListTable table;
  return table;
}

// The lock covers only the lookup; the returned pointer is used after it is released.
ImageListEntry* FindEntry(HIMAGELIST himl) {
  ImageListTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  auto found = table.lists.find(himl);
  return found == table.lists.end() ? nullptr : found->second.get();
}

HIMAGELIST AddEntry(std::unique_ptr<ImageListEntry> entry) {
  ImageListTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  table.next += 0x10;
  auto handle = reinterpret_cast<HIMAGELIST>(table.next);
  table.lists[handle] = std::move(entry);
  return handle;
}

// A bitmap's pixels as COLORREFs, row by row from the top.
bool ReadPixels(HBITMAP bitmap, int* width, int* height, std::vector<COLORREF>* pixels) {
  BITMAP bm{};
  // A null handle, a failed GetObjectA or an empty bitmap all fail.
  if (!bitmap || !GetObjectA(bitmap, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return false;
  BITMAPINFO info = gdi::TopDown32(bm.bmWidth, bm.bmHeight);
  std::vector<DWORD> bgra(static_cast<std::size_t>(bm.bmWidth) * static_cast<std::size_t>(bm.bmHeight));
  HDC dc = CreateCompatibleDC(nullptr);
  // The read succeeds only if every row came back; fewer lines make the whole read fail.
  int lines = GetDIBits(dc, bitmap, 0, static_cast<UINT>(bm.bmHeight), bgra.data(), &info, DIB_RGB_COLORS);
  DeleteDC(dc);
  if (lines != bm.bmHeight) return false;
  pixels->resize(bgra.size());
  // Each 32-bit pixel holds blue in the low byte and red in bits 16 to 23; RGB rebuilds the
  // COLORREF order.
  std::transform(bgra.begin(), bgra.end(), pixels->begin(),
                 [](DWORD p) { return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF); });
  *width = bm.bmWidth;
  *height = bm.bmHeight;
  return true;
}

// Cuts a bitmap into images of the list's size; `transparent` says which pixels the mask
// clears. Returns the index of the first image added, or -1.
template <class Transparent>
int AddImages(HIMAGELIST himl, HBITMAP bitmap, Transparent transparent) {
  ImageListEntry* entry = FindEntry(himl);
  int width = 0;
  int height = 0;
  std::vector<COLORREF> pixels;
  if (!entry || !ReadPixels(bitmap, &width, &height, &pixels)) return -1;
  ImageListData& list = entry->data;
  // Extra columns that do not fill a whole image are dropped: a bitmap 50 wide with cx 16 gives 3
  // images and ignores the last 2 columns; one narrower than cx adds nothing.
  int count = width / list.cx;
  if (count <= 0) return -1;
  int first = static_cast<int>(list.images.size());
  for (int n = 0; n < count; ++n) {
    Image image;
    // Rows the bitmap lacks stay black and, in a masked list, transparent.
    image.pixels.assign(static_cast<std::size_t>(list.cx * list.cy), RGB(0, 0, 0));
    if (list.Masked()) image.clear.assign(image.pixels.size(), true);
    for (int y = 0; y < std::min(height, list.cy); ++y) {
      for (int x = 0; x < list.cx; ++x) {
        // Image n starts n * cx columns into each row: with width 48 and cx 16, image 1 at y 2, x
        // 0 reads pixel 2 * 48 + 16 = 112.
        std::size_t from = static_cast<std::size_t>(y * width + n * list.cx + x);
        std::size_t to = static_cast<std::size_t>(y * list.cx + x);
        bool clear = transparent(from, pixels[from]);
        if (list.Masked()) image.clear[to] = clear;
        // Masked-out pixels are black, so a plain copy of the strip shows nothing there.
        image.pixels[to] = list.Masked() && clear ? RGB(0, 0, 0) : pixels[from];
      }
    }
    list.images.push_back(std::move(image));
  }
  // Images are appended, so the first new index is the count before the call.
  return first;
}

HBITMAP MakeStrip(int width, int height, const std::vector<DWORD>& rgb) {
  if (width <= 0 || height <= 0) return nullptr;
  BITMAPINFO info = gdi::TopDown32(width, height);
  void* bits = nullptr;
  HBITMAP strip = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  // Bits are filled only when the section was made; a failed creation returns null.
  if (strip && bits) std::copy(rgb.begin(), rgb.end(), static_cast<DWORD*>(bits));
  return strip;
}

// The inverse of the reordering in ReadPixels, red back into bits 16 to 23.
DWORD Rgb32(COLORREF c) { return (static_cast<DWORD>(GetRValue(c)) << 16) | (static_cast<DWORD>(GetGValue(c)) << 8) | GetBValue(c); }

// The images side by side, and the mask (white where transparent) likewise.
void RebuildStrips(ImageListEntry& entry) {
  const ImageListData& list = entry.data;
  // The strips are rebuilt from scratch on every call, which is why earlier strips stop being
  // valid.
  if (entry.strip) DeleteObject(entry.strip);
  if (entry.mask_strip) DeleteObject(entry.mask_strip);
  entry.strip = entry.mask_strip = nullptr;
  int count = static_cast<int>(list.images.size());
  int width = count * list.cx;
  // With no images the width is 0, MakeStrip refuses and both strips stay null.
  std::vector<DWORD> rgb(static_cast<std::size_t>(width * list.cy));
  std::vector<DWORD> mask(rgb.size());
  for (int n = 0; n < count; ++n) {
    const Image& image = list.images[static_cast<std::size_t>(n)];
    for (int y = 0; y < list.cy; ++y) {
      for (int x = 0; x < list.cx; ++x) {
        std::size_t from = static_cast<std::size_t>(y * list.cx + x);
        std::size_t to = static_cast<std::size_t>(y * width + n * list.cx + x);
        rgb[to] = Rgb32(image.pixels[from]);
        // Images added without a mask have an empty clear vector and come out fully opaque.
        mask[to] = !image.clear.empty() && image.clear[from] ? 0xFFFFFFu : 0u;
      }
    }
  }
  entry.strip = MakeStrip(width, list.cy, rgb);
  // An unmasked list hands out no mask strip.
  if (list.Masked()) entry.mask_strip = MakeStrip(width, list.cy, mask);
}

}  // namespace

ImageListData* FindImageList(HIMAGELIST himl) {
  ImageListEntry* entry = FindEntry(himl);
  return entry ? &entry->data : nullptr;
}

}  // namespace platform::user

using platform::user::FindImageList;
using platform::user::ImageListData;

// Makes an empty list of images cx by cy (both above 0); the counts are only hints.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int cInitial, int cGrow) {
  if (cx <= 0 || cy <= 0) return nullptr;
  auto entry = std::make_unique<platform::user::ImageListEntry>();
  entry->data.cx = cx;
  entry->data.cy = cy;
  entry->data.flags = flags;
  // The grow hint is kept at 1 or more.
  entry->data.grow = std::max(cGrow, 1);
  // The reservation is clamped so a negative or huge initial count cannot ask for more than 1024
  // slots.
  entry->data.images.reserve(static_cast<std::size_t>(std::clamp(cInitial, 0, 1024)));
  return platform::user::AddEntry(std::move(entry));
}

BOOL ImageList_Destroy(HIMAGELIST himl) {
  platform::user::ImageListTable& table = platform::user::Table();
  // Declared before the guard, so the entry and its strips are destroyed after the lock is
  // released.
  std::unique_ptr<platform::user::ImageListEntry> gone;
  std::lock_guard<std::mutex> guard(table.lock);
  auto found = table.lists.find(himl);
  if (found == table.lists.end()) return FALSE;
  gone = std::move(found->second);
  table.lists.erase(found);
  return TRUE;
}

HIMAGELIST ImageList_Duplicate(HIMAGELIST himl) {
  const ImageListData* list = FindImageList(himl);
  if (!list) return nullptr;
  auto entry = std::make_unique<platform::user::ImageListEntry>();
  entry->data = *list;
  return platform::user::AddEntry(std::move(entry));
}

int ImageList_GetImageCount(HIMAGELIST himl) {
  const ImageListData* list = FindImageList(himl);
  return list ? static_cast<int>(list->images.size()) : 0;
}

// A mask, when given, must read cleanly and match the image's size, so an index into the image is
// the same index into the mask.
int ImageList_Add(HIMAGELIST himl, HBITMAP hbmImage, HBITMAP hbmMask) {
  std::vector<COLORREF> mask;
  int mask_width = 0;
  int mask_height = 0;
  if (hbmMask && !platform::user::ReadPixels(hbmMask, &mask_width, &mask_height, &mask)) return -1;
  BITMAP bm{};
  if (hbmMask && (!GetObjectA(hbmImage, sizeof bm, &bm) || bm.bmWidth != mask_width || bm.bmHeight != mask_height)) return -1;
  return platform::user::AddImages(himl, hbmImage, [&mask](std::size_t at, COLORREF) {
    // Without a mask every pixel stays opaque.
    return !mask.empty() && (mask[at] & 0xFFFFFFu) != 0;  // white in the mask: transparent
  });
}

int ImageList_AddMasked(HIMAGELIST himl, HBITMAP hbmImage, COLORREF crMask) {
  // Pixels exactly equal to crMask become transparent; in a masked list they are also stored
  // black.
  return platform::user::AddImages(himl, hbmImage, [crMask](std::size_t, COLORREF c) { return c == crMask; });
}

BOOL ImageList_Remove(HIMAGELIST himl, int i) {
  ImageListData* list = FindImageList(himl);
  if (!list) return FALSE;
  // -1 empties the list; any other index outside the list fails.
  if (i == -1) {
    list->images.clear();
    return TRUE;
  }
  if (i < 0 || i >= static_cast<int>(list->images.size())) return FALSE;
  // Later images move down one index.
  list->images.erase(list->images.begin() + i);
  return TRUE;
}

BOOL ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy) {
  const ImageListData* list = FindImageList(himl);
  // Both outputs are needed; a null pointer fails without writing either.
  if (!list || !cx || !cy) return FALSE;
  *cx = list->cx;
  *cy = list->cy;
  return TRUE;
}

// The strips handed out stay valid until the next call for the list or its destruction.
BOOL ImageList_GetImageInfo(HIMAGELIST himl, int i, IMAGEINFO* pImageInfo) {
  platform::user::ImageListEntry* entry = platform::user::FindEntry(himl);
  if (!entry || !pImageInfo || i < 0 || i >= static_cast<int>(entry->data.images.size())) return FALSE;
  platform::user::RebuildStrips(*entry);
  const ImageListData& list = entry->data;
  *pImageInfo = IMAGEINFO{entry->strip, entry->mask_strip, 0, 0, RECT{i * list.cx, 0, (i + 1) * list.cx, list.cy}};
  return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST himl, COLORREF clrBk) {
  ImageListData* list = FindImageList(himl);
  // An unknown handle returns CLR_NONE and sets nothing.
  if (!list) return CLR_NONE;
  COLORREF old = list->background;
  list->background = clrBk;
  // Returns the previous background so a caller can restore it.
  return old;
}

COLORREF ImageList_GetBkColor(HIMAGELIST himl) {
  const ImageListData* list = FindImageList(himl);
  return list ? list->background : CLR_NONE;
}
