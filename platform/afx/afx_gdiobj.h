// GDI object wrappers: each owns its handle (deleted with the object) unless it was
// attached from elsewhere and detached again. FromHandle gives a temporary wrapper that
// never deletes the handle.
#pragma once

#include "platform/afx/afx_runtime.h"
#include "platform/afx/geometry.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/user_draw.h"

// GDI handles get C++ wrappers here: CGdiObject keeps the handle in m_hObject, and each subclass
// adds a typed conversion operator plus Create and Load functions that produce the handle it
// holds. The typed getters (GetLogPen, GetLogBrush, GetLogFont, GetBitmap) all go through
// GetObject, passing the size of the matching structure. Every FromHandle goes through
// TemporaryOf. TemporaryOf keeps at most one wrapper per runtime class and handle, in a slot that
// TemporarySlot hands back by reference. The wrapper is made on the first request and the same
// pointer is returned on each later request. Because the slot is keyed by the class as well as the
// handle, CPen::FromHandle(h) and CGdiObject::FromHandle(h) give two distinct wrappers of the same
// handle.
class CDC;

class CGdiObject : public CObject {
  DECLARE_DYNAMIC(CGdiObject)

 public:
  CGdiObject() = default;
  ~CGdiObject() override;
  // Copying is deleted so that two wrappers never end up holding one owned handle, which both
  // would then delete.
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;

  // Public, so code can read or set the handle directly; no ownership bookkeeping is kept beside
  // it.
  HGDIOBJ m_hObject = nullptr;
  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  operator HGDIOBJ() const { return m_hObject; }

  static CGdiObject* FromHandle(HGDIOBJ hObject);
  static void DeleteTempMap();
  BOOL Attach(HGDIOBJ hObject);
  HGDIOBJ Detach();
  BOOL DeleteObject();
  int GetObject(int nCount, LPVOID lpObject) const;
  UINT GetObjectType() const;
  BOOL CreateStockObject(int nIndex);
  // Identity is by handle alone: two distinct wrappers of the same handle compare equal, and so do
  // two empty wrappers.
  BOOL operator==(const CGdiObject& other) const { return m_hObject == other.m_hObject; }

 protected:
  // Temporary wrappers of each kind, kept until the next idle time.
  template <class T>
  static T* TemporaryOf(HGDIOBJ handle) {
    // A null handle gets no wrapper and no slot, so callers must check for a null result.
    if (!handle) return nullptr;
    // The slot is a reference into the stored map, so filling it below records the new wrapper for
    // later calls with the same class and handle.
    CGdiObject*& slot = TemporarySlot(T::GetThisClass(), handle);
    if (!slot) {
      slot = new T;
      // The handle is written straight into the field rather than through Attach.
      slot->m_hObject = handle;
    }
    // The cast holds because a slot keyed by T's runtime class is only ever filled here, with a
    // new T.
    return static_cast<T*>(slot);
  }

 private:
  // Gives a reference to the stored pointer for this class and handle; it is null until
  // TemporaryOf fills it.
  static CGdiObject*& TemporarySlot(const CRuntimeClass* kind, HGDIOBJ handle);
};

class CPen : public CGdiObject {
  DECLARE_DYNAMIC(CPen)

 public:
  CPen() = default;
  // The result of CreatePen is discarded, so callers check GetSafeHandle to see whether a pen was
  // made.
  CPen(int nPenStyle, int nWidth, COLORREF crColor) { CreatePen(nPenStyle, nWidth, crColor); }
  static CPen* FromHandle(HPEN hPen);
  operator HPEN() const { return static_cast<HPEN>(m_hObject); }
  BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor);
  BOOL CreatePenIndirect(const LOGPEN* lpLogPen);
  int GetLogPen(LOGPEN* pLogPen) const { return GetObject(sizeof(LOGPEN), pLogPen); }
};

class CBrush : public CGdiObject {
  DECLARE_DYNAMIC(CBrush)

 public:
  CBrush() = default;
  // As with CPen, the creation result is not kept; explicit stops a COLORREF from silently turning
  // into a brush.
  explicit CBrush(COLORREF crColor) { CreateSolidBrush(crColor); }
  static CBrush* FromHandle(HBRUSH hBrush);
  operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
  BOOL CreateSolidBrush(COLORREF crColor);
  BOOL CreateHatchBrush(int nIndex, COLORREF crColor);
  BOOL CreatePatternBrush(class CBitmap* pBitmap);
  BOOL CreateBrushIndirect(const LOGBRUSH* lpLogBrush);
  // The shared system brush (never deleted by this wrapper).
  BOOL CreateSysColorBrush(int nIndex);
  int GetLogBrush(LOGBRUSH* pLogBrush) const { return GetObject(sizeof(LOGBRUSH), pLogBrush); }
};

class CFont : public CGdiObject {
  DECLARE_DYNAMIC(CFont)

 public:
  static CFont* FromHandle(HFONT hFont);
  operator HFONT() const { return static_cast<HFONT>(m_hObject); }
  BOOL CreateFontIndirect(const LOGFONT* lpLogFont);
  BOOL CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                  BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                  BYTE nQuality, BYTE nPitchAndFamily, LPCTSTR lpszFacename);
  // A size in tenths of a point, converted with the DC's vertical resolution (the
  // screen's without a DC).
  BOOL CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC = nullptr);
  BOOL CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC* pDC = nullptr);
  int GetLogFont(LOGFONT* pLogFont) const { return GetObject(sizeof(LOGFONT), pLogFont); }
};

class CBitmap : public CGdiObject {
  DECLARE_DYNAMIC(CBitmap)

 public:
  static CBitmap* FromHandle(HBITMAP hBitmap);
  operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
  BOOL LoadBitmap(UINT nIDResource);
  BOOL LoadBitmap(LPCTSTR lpszResourceName);
  BOOL CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits);
  BOOL CreateBitmapIndirect(BITMAP* lpBitmap);
  BOOL CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight);
  int GetBitmap(BITMAP* pBitMap) const { return GetObject(sizeof(BITMAP), pBitMap); }
  DWORD GetBitmapBits(DWORD dwCount, LPVOID lpBits) const;
  DWORD SetBitmapBits(DWORD dwCount, const void* lpBits);
};

class CRgn : public CGdiObject {
  DECLARE_DYNAMIC(CRgn)

 public:
  static CRgn* FromHandle(HRGN hRgn);
  operator HRGN() const { return static_cast<HRGN>(m_hObject); }
  BOOL CreateRectRgn(int x1, int y1, int x2, int y2);
  BOOL CreateRectRgnIndirect(LPCRECT lpRect);
  void SetRectRgn(int x1, int y1, int x2, int y2);
  void SetRectRgn(LPCRECT lpRect);
  int CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode);
  int CopyRgn(const CRgn* pRgnSrc);
  BOOL EqualRgn(const CRgn* pRgn) const;
  int OffsetRgn(int x, int y);
  // Forwards the point's coordinates to the x, y overload.
  int OffsetRgn(POINT point) { return OffsetRgn(point.x, point.y); }
  int GetRgnBox(LPRECT lpRect) const;
  BOOL PtInRegion(int x, int y) const;
  // Forwards to the x, y overload.
  BOOL PtInRegion(POINT point) const { return PtInRegion(point.x, point.y); }
  BOOL RectInRegion(LPCRECT lpRect) const;
};

class CPalette : public CGdiObject {
  DECLARE_DYNAMIC(CPalette)

 public:
  static CPalette* FromHandle(HPALETTE hPalette);
  operator HPALETTE() const { return static_cast<HPALETTE>(m_hObject); }
  BOOL CreatePalette(const LOGPALETTE* lpLogPalette);
  int GetEntryCount() const;
  UINT GetPaletteEntries(UINT nStartIndex, UINT nNumEntries, PALETTEENTRY* lpPaletteColors) const;
  UINT GetNearestPaletteIndex(COLORREF crColor) const;
};
