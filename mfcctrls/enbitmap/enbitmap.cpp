// CEnBitmap: loading, copying, the processing chain and the processor wrappers.
#include "mfcctrls/enbitmap/enbitmap.h"

#include <algorithm>
#include <new>

#include "mfcctrls/enbitmap/image_limits.h"
#include "mfcctrls/imaging/image_processors.h"
#include "platform/afx/afx_debug.h"

CEnBitmap::~CEnBitmap() = default;  // the base deletes the handle

BOOL CEnBitmap::AttachLoaded(HBITMAP loaded) {
  if (!loaded) return FALSE;
  if (!Attach(loaded)) {
    ::DeleteObject(loaded);
    return FALSE;
  }
  return TRUE;
}

BOOL CEnBitmap::LoadResourceImage(UINT id, LPCTSTR resourceType, HMODULE module, COLORREF back) {
  ASSERT(m_hObject == nullptr);
  if (m_hObject) return FALSE;
  return AttachLoaded(BitmapFromResource(id, resourceType, module, back == kNoColor ? m_crBackground : back));
}

BOOL CEnBitmap::LoadFileImage(LPCTSTR path, COLORREF back) {
  ASSERT(m_hObject == nullptr);
  if (m_hObject) return FALSE;
  return AttachLoaded(BitmapFromFile(path, back == kNoColor ? m_crBackground : back));
}

BOOL CEnBitmap::ReloadImage(LPCTSTR path) {
  // The old image is freed, not only let go of: a reload per edit would otherwise leak one
  // bitmap each time.
  DeleteObject();
  return LoadFileImage(path, kNoColor);
}

BOOL CEnBitmap::CopyFrom(HBITMAP source) {
  ASSERT(source != nullptr);
  if (!source) return FALSE;
  BITMAPINFO info{};
  int height = MakeBitmapInfo32(info, source);
  if (height == 0) return FALSE;
  try {
    PixelBuffer pixels = ReadPixels32(source);
    if (!pixels) return FALSE;
    LONG width = static_cast<LONG>(info.bmiHeader.biSizeImage / (static_cast<DWORD>(height) * 4u));
    return ReplaceWithPixels(pixels.get(), CSize(width, height));
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
}

BOOL CEnBitmap::CopyFrom(CBitmap* source) {
  if (!source) return FALSE;
  return CopyFrom(static_cast<HBITMAP>(source->GetSafeHandle()));
}

BOOL CEnBitmap::ApplyProcessors(C32BitImageProcessor* processor) {
  return ApplyProcessors(CImageProcessorArray{processor});
}

BOOL CEnBitmap::ApplyProcessors(const CImageProcessorArray& processors) {
  ASSERT(m_hObject != nullptr);
  if (!m_hObject) return FALSE;
  if (processors.empty()) return TRUE;
  BITMAP bm{};
  if (GetBitmap(&bm) != sizeof(bm)) return FALSE;

  // Size pass: the largest width and height any step meets. A size beyond the limits (a
  // huge factor, say) ends the chain here, before anything is allocated for it.
  CSize size(bm.bmWidth, bm.bmHeight), largest = size;
  for (C32BitImageProcessor* processor : processors) {
    if (!processor) return FALSE;
    size = processor->OutputSize(size);
    if (size.cx < 0 || size.cy < 0) return FALSE;
    largest.cx = std::max(largest.cx, size.cx);
    largest.cy = std::max(largest.cy, size.cy);
    if (!enbitmap::AcceptableSize(std::max<long long>(largest.cx, 1), std::max<long long>(largest.cy, 1))) return FALSE;
  }

  try {
    PixelBuffer source = ReadPixels32();
    if (!source) return FALSE;
    const std::size_t largest_count = static_cast<std::size_t>(largest.cx) * largest.cy;
    PixelBuffer destination = PixelBuffer::Allocate(largest_count);
    FillPixels(destination.get(), largest.cx, largest.cy, m_crBackground);

    CSize source_size(bm.bmWidth, bm.bmHeight), destination_size = source_size;
    BOOL ok = TRUE;
    for (std::size_t i = 0; i < processors.size() && ok; ++i) {
      if (i > 0) {
        // The last output becomes the next input; its buffer grows only when it must.
        if (destination_size.cx > source_size.cx || destination_size.cy > source_size.cy) {
          source = PixelBuffer::Allocate(static_cast<std::size_t>(destination_size.cx) * destination_size.cy);
        }
        std::copy_n(destination.get(), static_cast<std::size_t>(destination_size.cx) * destination_size.cy, source.get());
        FillPixels(destination.get(), destination_size.cx, destination_size.cy, m_crBackground);
        source_size = destination_size;
      }
      destination_size = processors[i]->OutputSize(source_size);
      // A processor that answers differently the second time must not outgrow the buffer.
      if (destination_size.cx < 0 || destination_size.cy < 0 || destination_size.cx > largest.cx ||
          destination_size.cy > largest.cy) {
        return FALSE;
      }
      ok = processors[i]->TransformPixels(source.get(), source_size, destination.get(), destination_size);
    }
    return ok && ReplaceWithPixels(destination.get(), destination_size);
  } catch (const std::bad_alloc&) {
    return FALSE;  // buffers for a size within the limits may still not be had
  }
}

namespace {

// Each wrapper runs one processor built on the stack with its arguments.
template <class Processor, class... Args>
BOOL RunOne(CEnBitmap& bitmap, Args... args) {
  Processor processor(args...);
  return bitmap.ApplyProcessors(&processor);
}

}  // namespace

BOOL CEnBitmap::Rotate(int degrees, BOOL weighting) { return RunOne<CImageRotator>(*this, degrees, weighting); }
BOOL CEnBitmap::Shear(int horizontal, int vertical, BOOL weighting) {
  return RunOne<CImageShearer>(*this, horizontal, vertical, weighting);
}
BOOL CEnBitmap::MakeGray() { return RunOne<CImageGrayer>(*this); }
BOOL CEnBitmap::Blur(int amount) { return RunOne<CImageBlurrer>(*this, amount); }
BOOL CEnBitmap::Sharpen(int amount) { return RunOne<CImageSharpener>(*this, amount); }
BOOL CEnBitmap::ScaleBy(double factor) { return RunOne<CImageResizer>(*this, factor); }
BOOL CEnBitmap::Flip(BOOL horizontal, BOOL vertical) { return RunOne<CImageFlipper>(*this, horizontal, vertical); }
BOOL CEnBitmap::Negate() { return RunOne<CImageNegator>(*this); }
BOOL CEnBitmap::ReplaceExactColor(COLORREF from, COLORREF to) { return RunOne<CColorReplacer>(*this, from, to); }
BOOL CEnBitmap::SnapNearColor(COLORREF from, int tolerance, COLORREF to) {
  return RunOne<CCloseColorReplacer>(*this, from, tolerance, to);
}

int CEnBitmap::GetWidth() const {
  BITMAP bm{};
  return GetBitmap(&bm) == sizeof(bm) ? bm.bmWidth : 0;
}

int CEnBitmap::GetHeight() const {
  BITMAP bm{};
  return GetBitmap(&bm) == sizeof(bm) ? bm.bmHeight : 0;
}

int CEnBitmap::GetBitsPerPixel() const {
  BITMAP bm{};
  return GetBitmap(&bm) == sizeof(bm) ? bm.bmPlanes * bm.bmBitsPixel : 0;
}
