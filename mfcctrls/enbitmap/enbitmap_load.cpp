// CEnBitmap's loaders: the file type from the path, bitmap files, pictures from files and
// resources, and drawing a picture into a new bitmap.
#include <algorithm>
#include <exception>
#include <vector>

#include "mfcctrls/enbitmap/enbitmap.h"
#include "mfcctrls/enbitmap/picture.h"
#include "mfcctrls/enbitmap/screen_dc.h"
#include "platform/afx/afx_debug.h"
#include "platform/afx/cstring.h"
#include "platform/kernel/module_resources.h"

namespace {

// Pictures are measured in hundredths of a millimetre.
constexpr int kHimetricPerInch = 2540;

// Rounds to the nearest pixel by adding half of 2540 before dividing. For example, 2540 himetric
// at 96 dpi gives (243840+1270)/2540 = 96, and 26 himetric at 96 dpi gives (2496+1270)/2540 = 1.
// The product is taken in 64 bits so that a large himetric size times dpi cannot overflow an int.
int ToPixels(LONG himetric, int pixels_per_inch) {
  long long scaled = static_cast<long long>(himetric) * pixels_per_inch;
  return static_cast<int>((scaled + kHimetricPerInch / 2) / kHimetricPerInch);
}

}  // namespace

int CEnBitmap::ImageTypeOfPath(LPCTSTR path) {
  CString upper(path);
  upper.MakeUpper();
  // The first of these found anywhere in the path decides, but not one at its very start.
  static const struct {
    const char* extension;
    ImageType type;
  } kTypes[] = {{".BMP", kBitmap}, {".ICO", kIcon}, {".JPG", kJpeg}, {".JPEG", kJpeg}, {".GIF", kGif}};
  for (const auto& t : kTypes) {
    // A result of 0 means the match is at the very start, so a path of just ".bmp" counts as
    // kOther. The table order breaks ties: "x.bmp.jpg" is a bitmap because .BMP is checked first.
    if (upper.Find(t.extension) > 0) return t.type;
  }
  return kOther;
}

HBITMAP CEnBitmap::BitmapFromFile(LPCTSTR path, COLORREF back) {
  if (!path) return nullptr;
  try {
    switch (ImageTypeOfPath(path)) {
      case kBitmap:
        // Bitmap files go straight to LoadImageA, so back is not used for them.
        return static_cast<HBITMAP>(::LoadImageA(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
      case kIcon:
      case kJpeg:
      case kGif: {
        std::unique_ptr<CPicture> picture = CPicture::FromFile(path);
        // Icons, JPEGs and GIFs are decoded as pictures and drawn onto a new bitmap filled with
        // back.
        return picture ? RenderPicture(picture.get(), back) : nullptr;
      }
      default:
        return nullptr;
    }
  } catch (const std::exception&) {
    return nullptr;  // out of memory while reading: no image
  }
}

HBITMAP CEnBitmap::BitmapFromResource(UINT id, LPCTSTR type, HMODULE module, COLORREF back) {
  try {
    DWORD size = 0;
    // This is the first of two calls. With no buffer it learns the size, and the second call
    // copies into a vector of that size. An empty resource gives no image.
    if (!ReadResourceBytes(id, type, module, nullptr, size) || size < 1) return nullptr;
    std::vector<BYTE> bytes(size);
    if (!ReadResourceBytes(id, type, module, bytes.data(), size)) return nullptr;
    std::unique_ptr<CPicture> picture = PictureFromBytes(bytes.data(), size);
    return picture ? RenderPicture(picture.get(), back) : nullptr;
  } catch (const std::exception&) {
    return nullptr;
  }
}

BOOL CEnBitmap::ReadResourceBytes(UINT id, LPCTSTR type, HMODULE module, BYTE* buffer, DWORD& size) {
  HRSRC found = ::FindResourceA(module, MAKEINTRESOURCEA(id), type);
  if (!found) return FALSE;
  HGLOBAL loaded = ::LoadResource(module, found);
  const void* bytes = loaded ? ::LockResource(loaded) : nullptr;
  DWORD length = ::SizeofResource(module, found);
  BOOL ok = FALSE;
  if (bytes) {
    if (!buffer) {
      size = length;
      ok = TRUE;
    } else if (size >= length) {
      std::copy_n(static_cast<const BYTE*>(bytes), length, buffer);
      ok = TRUE;
    }
  }
  if (loaded) ::FreeResource(loaded);
  return ok;
}

std::unique_ptr<CPicture> CEnBitmap::PictureFromBytes(const BYTE* bytes, DWORD size) {
  return CPicture::FromBytes(bytes, size);
}

HBITMAP CEnBitmap::RenderPicture(const CPicture* picture, COLORREF back) {
  ASSERT(picture != nullptr);
  if (!picture) return nullptr;
  enbitmap::ScreenDC screen;
  if (!screen) return nullptr;
  // The pixel size comes from the picture's himetric size at the screen's dots per inch.
  const int cx = ToPixels(picture->HimetricWidth(), ::GetDeviceCaps(screen, LOGPIXELSX));
  const int cy = ToPixels(picture->HimetricHeight(), ::GetDeviceCaps(screen, LOGPIXELSY));
  HDC memory = ::CreateCompatibleDC(screen);
  // A picture that rounds to zero pixels on either side gets no bitmap, so the result is null.
  HBITMAP bitmap = cx > 0 && cy > 0 ? ::CreateCompatibleBitmap(screen, cx, cy) : nullptr;
  bool ok = false;
  if (memory && bitmap) {
    // The bitmap must be selected into the memory DC to be drawn on. The old object is restored
    // before the DC is deleted.
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    if (back != kNoColor) {
      RECT all{0, 0, cx, cy};
      HBRUSH brush = ::CreateSolidBrush(back);
      ::FillRect(memory, &all, brush);
      ::DeleteObject(brush);
    }
    ok = picture->Render(memory, 0, 0, cx, cy);
    ::SelectObject(memory, old);
  }
  if (memory) ::DeleteDC(memory);
  // A failed render deletes the bitmap, so the caller gets either a fully drawn image or null.
  if (!ok && bitmap) {
    ::DeleteObject(bitmap);
    bitmap = nullptr;
  }
  return bitmap;
}
