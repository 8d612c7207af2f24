// CEnBitmap: the program's bitmap class. A device-dependent bitmap that loads from bitmap,
// icon, JPEG and GIF files or picture resources, and transforms itself in place by running
// image processors over a 32-bit copy of its pixels. Every operation answers success as a
// BOOL and leaves the bitmap as it was when it fails (ReloadImage excepted: it has dropped
// the old image first). Image sizes from files and from processors are checked before any
// buffer is sized from them, and file access never lets an exception out.
//
// Saving a one-bit copy and editing the image in an outside paint program belong to this
// class as well (enbitmap_paint.cpp).
#pragma once

#include <memory>
#include <vector>

#include "mfcctrls/imaging/image_processor.h"
#include "mfcctrls/enbitmap/pixel_buffer.h"
#include "mfcctrls/imaging/pixel32.h"
#include "platform/afx/afx_gdiobj.h"
#include "platform/kernel/files.h"

class CPicture;

// Processors in the order they run.
using CImageProcessorArray = std::vector<C32BitImageProcessor*>;

class CEnBitmap : public CBitmap {
 public:
  // No colour: loads use the background member, fills leave every byte 255.
  static constexpr COLORREF kNoColor = 0xFFFFFFFFu;

  // File types ImageTypeOfPath tells apart.
  enum ImageType { kBitmap = 0, kIcon = 1, kJpeg = 2, kGif = 3, kOther = 4 };

  // background: the colour of areas that a load or a processor leaves uncovered.
  explicit CEnBitmap(COLORREF background = RGB(255, 255, 255)) : m_crBackground(background) {}
  ~CEnBitmap() override;

  // Loaders: FALSE when nothing was loaded or a bitmap is already loaded (that one stays).
  BOOL LoadResourceImage(UINT id, LPCTSTR resourceType, HMODULE module = nullptr, COLORREF back = kNoColor);
  BOOL LoadFileImage(LPCTSTR path, COLORREF back = kNoColor);
  // Frees the current bitmap, then loads the file; the object is empty when that fails.
  BOOL ReloadImage(LPCTSTR path);
  // Replaces the bitmap by a 32-bit copy of the given one.
  BOOL CopyFrom(HBITMAP source);
  BOOL CopyFrom(CBitmap* source);

  BOOL ApplyProcessors(C32BitImageProcessor* processor);
  BOOL ApplyProcessors(const CImageProcessorArray& processors);

  BOOL Rotate(int degrees, BOOL weighting);
  BOOL Shear(int horizontal, int vertical, BOOL weighting);
  BOOL MakeGray();
  BOOL Blur(int amount);
  BOOL Sharpen(int amount);
  BOOL ScaleBy(double factor);
  BOOL Flip(BOOL horizontal, BOOL vertical);
  BOOL Negate();
  BOOL ReplaceExactColor(COLORREF from, COLORREF to);
  BOOL SnapNearColor(COLORREF from, int tolerance, COLORREF to);

  // Writes the bitmap as a one-bit black-and-white BMP file, created by the disposition
  // given (see CDibData::SaveDIB: never through a symbolic link). FALSE (with a warning
  // entry when the image could not be converted) when no file was written.
  BOOL SaveMonochrome(LPCTSTR path, DWORD creation = CREATE_ALWAYS);
  // Saves a one-bit copy to ".\tmp\tmp.bmp", runs the program associated with bitmaps on
  // it, waits for that program to end (the calling thread blocks) and takes the edited
  // file back. The copy is a new file each time: what an earlier edit left is removed
  // first, and a symbolic link under the name is refused with a warning entry (no edit).
  // The image stays as it was when the copy cannot be saved or the edited
  // file does not load; a program that cannot be started is reported in a message box.
  // An editor that hands the file to an instance already running ends at once, so the
  // unchanged copy comes back: TAVELON_PAINT_PROGRAM chooses one that waits. Always TRUE.
  BOOL EditInPaint();

  // 0 without a bitmap.
  int GetWidth() const;
  int GetHeight() const;
  int GetBitsPerPixel() const;

 protected:
  using PixelBuffer = enbitmap::PixelBuffer;

  static int ImageTypeOfPath(LPCTSTR path);
  static HBITMAP BitmapFromFile(LPCTSTR path, COLORREF back);
  static HBITMAP BitmapFromResource(UINT id, LPCTSTR type, HMODULE module, COLORREF back);
  // Without a buffer, stores the resource's size; with one, copies the resource into it
  // when it is large enough.
  static BOOL ReadResourceBytes(UINT id, LPCTSTR type, HMODULE module, BYTE* buffer, DWORD& size);
  static std::unique_ptr<CPicture> PictureFromBytes(const BYTE* bytes, DWORD size);
  // Draws the picture into a new screen-compatible bitmap, filled with back first unless
  // back is kNoColor.
  static HBITMAP RenderPicture(const CPicture* picture, COLORREF back);
  // A 32-bit top-down header for the bitmap (the own one by default); the height, or 0
  // when the bitmap cannot be read or its pixels would not fit in memory.
  int MakeBitmapInfo32(BITMAPINFO& info, HBITMAP bitmap = nullptr) const;
  // The bitmap's pixels as a 32-bit top-down buffer, or null.
  PixelBuffer ReadPixels32(HBITMAP bitmap = nullptr) const;
  // Fills cx x cy pixels with the colour; FALSE without a buffer. Nothing is written for
  // an empty size.
  static BOOL FillPixels(Pixel32* pixels, int cx, int cy, COLORREF colour);

  // Attaches a loaded handle, or deletes it when one is attached already.
  BOOL AttachLoaded(HBITMAP loaded);
  // Writes the pixels into a new screen-compatible bitmap of that size and puts it in
  // place of the current one.
  BOOL ReplaceWithPixels(const Pixel32* pixels, CSize size);

  COLORREF m_crBackground;
};
