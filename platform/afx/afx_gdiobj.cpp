/*
 * Provides the class library's wrappers around GDI pens, brushes, fonts, bitmaps, regions and
 * palettes. Each wrapper owns its handle, taken by Attach after a Create* call, and releases it in
 * DeleteObject or the destructor. Stock objects and system-colour brushes are recognised and never
 * destroyed. FromHandle wrappers are temporaries kept in a process-wide map keyed by class and
 * handle. DeleteTempMap deletes those wrappers without destroying the handles they wrap.
 */
#include "platform/afx/afx_gdiobj.h"

#include <map>
#include <memory>
#include <utility>

#include "platform/afx/afx_dc.h"

IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)
IMPLEMENT_DYNAMIC(CPalette, CGdiObject)

namespace {

// Temporary wrappers by kind and handle; raw pointers owned here (see DeleteTempMap).
std::map<std::pair<const CRuntimeClass*, HGDIOBJ>, CGdiObject*>& Temporaries() {
  // Keyed by class as well as handle, so asking for the same handle as a CPen and as a CGdiObject
  // yields two separate wrappers.
  static std::map<std::pair<const CRuntimeClass*, HGDIOBJ>, CGdiObject*> temporaries;
  return temporaries;
}

// Stock objects and system brushes are shared; deleting them would break every user.
bool Shared(HGDIOBJ object) {
  // Compares against every stock object index up to this bound and every system colour brush up to
  // COLOR_MENUBAR. The comparison runs on each DeleteObject call.
  for (int i = 0; i <= DEFAULT_PALETTE + 4; ++i) {
    if (GetStockObject(i) == object) return true;
  }
  for (int i = 0; i <= COLOR_MENUBAR; ++i) {
    if (GetSysColorBrush(i) == object) return true;
  }
  return false;
}

}  // namespace

CGdiObject*& CGdiObject::TemporarySlot(const CRuntimeClass* kind, HGDIOBJ handle) {
  // On the first request, operator[] inserts a null slot, which the returned reference lets the
  // caller fill.
  return Temporaries()[{kind, handle}];
}

void CGdiObject::DeleteTempMap() {
  // Moving the entries out first means a wrapper created while these are deleted lands in the live
  // map rather than in the one being walked. clear() puts the moved-from map into a known empty
  // state.
  auto taken = std::move(Temporaries());
  Temporaries().clear();
  for (auto& entry : taken) {
    // Nulling the handle makes the destructor's DeleteObject return early, so the wrapped GDI
    // object survives.
    entry.second->m_hObject = nullptr;  // temporaries never own their handles
    delete entry.second;
  }
}

CGdiObject::~CGdiObject() { DeleteObject(); }

CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject) { return TemporaryOf<CGdiObject>(hObject); }

BOOL CGdiObject::Attach(HGDIOBJ hObject) {
  // Refuses a null handle, which is how every failed Create* call below turns into FALSE. It also
  // refuses while another handle is held, so DeleteObject or Detach must come first.
  if (!hObject || m_hObject) return FALSE;
  m_hObject = hObject;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ handle = m_hObject;
  m_hObject = nullptr;
  return handle;
}

BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  HGDIOBJ handle = Detach();
  // Shared handles are released from the wrapper but not destroyed, and still count as success.
  // This covers handles attached by CreateStockObject or CreateSysColorBrush.
  return Shared(handle) ? TRUE : ::DeleteObject(handle);
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const {
  return m_hObject ? ::GetObjectA(m_hObject, nCount, lpObject) : 0;
}

UINT CGdiObject::GetObjectType() const { return m_hObject ? ::GetObjectType(m_hObject) : 0; }

BOOL CGdiObject::CreateStockObject(int nIndex) { return Attach(::GetStockObject(nIndex)); }

CPen* CPen::FromHandle(HPEN hPen) { return TemporaryOf<CPen>(hPen); }
BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor) { return Attach(::CreatePen(nPenStyle, nWidth, crColor)); }
BOOL CPen::CreatePenIndirect(const LOGPEN* lpLogPen) { return lpLogPen ? Attach(::CreatePenIndirect(lpLogPen)) : FALSE; }

CBrush* CBrush::FromHandle(HBRUSH hBrush) { return TemporaryOf<CBrush>(hBrush); }
BOOL CBrush::CreateSolidBrush(COLORREF crColor) { return Attach(::CreateSolidBrush(crColor)); }
BOOL CBrush::CreateHatchBrush(int nIndex, COLORREF crColor) { return Attach(::CreateHatchBrush(nIndex, crColor)); }
BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap) {
  return pBitmap ? Attach(::CreatePatternBrush(static_cast<HBITMAP>(pBitmap->m_hObject))) : FALSE;
}
BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* lpLogBrush) {
  return lpLogBrush ? Attach(::CreateBrushIndirect(lpLogBrush)) : FALSE;
}
BOOL CBrush::CreateSysColorBrush(int nIndex) { return Attach(::GetSysColorBrush(nIndex)); }

CFont* CFont::FromHandle(HFONT hFont) { return TemporaryOf<CFont>(hFont); }
BOOL CFont::CreateFontIndirect(const LOGFONT* lpLogFont) { return lpLogFont ? Attach(::CreateFontIndirectA(lpLogFont)) : FALSE; }

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                       BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                       BYTE nQuality, BYTE nPitchAndFamily, LPCTSTR lpszFacename) {
  return Attach(::CreateFontA(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic, bUnderline, cStrikeOut,
                              nCharSet, nOutPrecision, nClipPrecision, nQuality, nPitchAndFamily, lpszFacename));
}

BOOL CFont::CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC) {
  LOGFONT font{};
  font.lfCharSet = DEFAULT_CHARSET;
  // lfHeight carries tenths of a point until CreatePointFontIndirect converts it to pixels.
  font.lfHeight = nPointSize;
  if (lpszFaceName) {
    std::size_t i = 0;
    // The face name is cut to fit lfFaceName with room for the terminator.
    for (; lpszFaceName[i] && i + 1 < sizeof font.lfFaceName; ++i) font.lfFaceName[i] = lpszFaceName[i];
    font.lfFaceName[i] = '\0';
  }
  return CreatePointFontIndirect(&font, pDC);
}

// The height in tenths of a point becomes a character height in pixels (negative), as
// -round(height * dpi / 720).
BOOL CFont::CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC* pDC) {
  if (!lpLogFont) return FALSE;
  HDC dc = pDC ? pDC->m_hDC : nullptr;
  // Without a caller's DC, a screen DC is made just to read the vertical resolution and then
  // deleted. A resolution that cannot be read counts as 96.
  HDC screen = dc ? nullptr : ::CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  int dpi = ::GetDeviceCaps(dc ? dc : screen, LOGPIXELSY);
  if (screen) ::DeleteDC(screen);
  if (dpi <= 0) dpi = 96;
  LOGFONT font = *lpLogFont;
  long long tenths = lpLogFont->lfHeight;
  // Rounds half away from zero: 120 tenths at 96 dpi gives (11520+360)/720 = 16, so lfHeight =
  // -16. -120 gives -16 as well, because the sign is dropped before negating.
  long long pixels = (tenths * dpi + (tenths >= 0 ? 360 : -360)) / 720;
  font.lfHeight = -static_cast<LONG>(pixels < 0 ? -pixels : pixels);
  return CreateFontIndirect(&font);
}

CBitmap* CBitmap::FromHandle(HBITMAP hBitmap) { return TemporaryOf<CBitmap>(hBitmap); }
BOOL CBitmap::LoadBitmap(UINT nIDResource) { return LoadBitmap(MAKEINTRESOURCEA(nIDResource)); }
BOOL CBitmap::LoadBitmap(LPCTSTR lpszResourceName) { return Attach(::LoadBitmapA(nullptr, lpszResourceName)); }

BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits) {
  return Attach(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
}

BOOL CBitmap::CreateBitmapIndirect(BITMAP* lpBitmap) { return lpBitmap ? Attach(::CreateBitmapIndirect(lpBitmap)) : FALSE; }

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight) {
  return pDC ? Attach(::CreateCompatibleBitmap(pDC->m_hDC, nWidth, nHeight)) : FALSE;
}

DWORD CBitmap::GetBitmapBits(DWORD dwCount, LPVOID lpBits) const {
  LONG got = m_hObject ? ::GetBitmapBits(static_cast<HBITMAP>(m_hObject), static_cast<LONG>(dwCount), lpBits) : 0;
  // GDI's negative or failed counts are reported as 0 bytes.
  return got < 0 ? 0 : static_cast<DWORD>(got);
}

DWORD CBitmap::SetBitmapBits(DWORD dwCount, const void* lpBits) {
  LONG set = m_hObject ? ::SetBitmapBits(static_cast<HBITMAP>(m_hObject), dwCount, lpBits) : 0;
  return set < 0 ? 0 : static_cast<DWORD>(set);
}

CRgn* CRgn::FromHandle(HRGN hRgn) { return TemporaryOf<CRgn>(hRgn); }
BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2) { return Attach(::CreateRectRgn(x1, y1, x2, y2)); }
BOOL CRgn::CreateRectRgnIndirect(LPCRECT lpRect) { return lpRect ? Attach(::CreateRectRgnIndirect(lpRect)) : FALSE; }

void CRgn::SetRectRgn(int x1, int y1, int x2, int y2) {
  if (m_hObject) ::SetRectRgn(static_cast<HRGN>(m_hObject), x1, y1, x2, y2);
}

void CRgn::SetRectRgn(LPCRECT lpRect) {
  if (lpRect) SetRectRgn(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

int CRgn::CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode) {
  // pRgn2 may be null for modes that use only one source, as CopyRgn does with RGN_COPY. Without a
  // destination region or first source, ERROR is returned.
  if (!m_hObject || !pRgn1) return ERROR;
  return ::CombineRgn(static_cast<HRGN>(m_hObject), static_cast<HRGN>(pRgn1->m_hObject),
                      pRgn2 ? static_cast<HRGN>(pRgn2->m_hObject) : nullptr, nCombineMode);
}

int CRgn::CopyRgn(const CRgn* pRgnSrc) { return CombineRgn(pRgnSrc, nullptr, RGN_COPY); }

BOOL CRgn::EqualRgn(const CRgn* pRgn) const {
  return m_hObject && pRgn ? ::EqualRgn(static_cast<HRGN>(m_hObject), static_cast<HRGN>(pRgn->m_hObject)) : FALSE;
}

int CRgn::OffsetRgn(int x, int y) { return m_hObject ? ::OffsetRgn(static_cast<HRGN>(m_hObject), x, y) : ERROR; }

int CRgn::GetRgnBox(LPRECT lpRect) const {
  return m_hObject && lpRect ? ::GetRgnBox(static_cast<HRGN>(m_hObject), lpRect) : ERROR;
}

BOOL CRgn::PtInRegion(int x, int y) const { return m_hObject ? ::PtInRegion(static_cast<HRGN>(m_hObject), x, y) : FALSE; }

BOOL CRgn::RectInRegion(LPCRECT lpRect) const {
  return m_hObject && lpRect ? ::RectInRegion(static_cast<HRGN>(m_hObject), lpRect) : FALSE;
}

CPalette* CPalette::FromHandle(HPALETTE hPalette) { return TemporaryOf<CPalette>(hPalette); }

BOOL CPalette::CreatePalette(const LOGPALETTE* lpLogPalette) {
  return lpLogPalette ? Attach(::CreatePalette(lpLogPalette)) : FALSE;
}

int CPalette::GetEntryCount() const {
  WORD count = 0;
  // GetObject on a palette handle writes its entry count into a WORD. Any failure gives 0 entries.
  return m_hObject && GetObject(sizeof count, &count) ? count : 0;
}

UINT CPalette::GetPaletteEntries(UINT nStartIndex, UINT nNumEntries, PALETTEENTRY* lpPaletteColors) const {
  return m_hObject ? ::GetPaletteEntries(static_cast<HPALETTE>(m_hObject), nStartIndex, nNumEntries, lpPaletteColors) : 0;
}

UINT CPalette::GetNearestPaletteIndex(COLORREF crColor) const {
  // Without a palette handle, CLR_INVALID is returned instead of an index.
  return m_hObject ? ::GetNearestPaletteIndex(static_cast<HPALETTE>(m_hObject), crColor) : CLR_INVALID;
}
