/*
 * Wraps an HDC in CDC, where most methods forward to the GDI call of the same name on m_hDC.
 * Methods that return GDI objects or DCs wrap the handles through FromHandle, which gives
 * temporary wrappers. A process-wide map holds one non-owning CDC per HDC passed to
 * CDC::FromHandle until DeleteTempMap or ForgetTemporary drops it. Only CreateCompatibleDC and
 * CreateDC set m_owned, so the destructor deletes only DCs the object made. The window DCs take
 * their handle in the constructor and give it back in the destructor, detaching first so the base
 * destructor never touches it.
 */
#include "platform/afx/afx_dc.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "platform/afx/afx_wnd.h"
#include "platform/gdi/surface_dc.h"

IMPLEMENT_DYNAMIC(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

namespace {

// The map is a function-local static, so it is built on its first use. Each entry owns its
// wrapper, but the wrapper does not own the HDC.
std::map<HDC, std::unique_ptr<CDC>>& Temporaries() {
  static std::map<HDC, std::unique_ptr<CDC>> temporaries;
  return temporaries;
}

// A null object gives a null handle, so selecting or filling with nullptr passes NULL to GDI.
HGDIOBJ Handle(const CGdiObject* object) { return object ? object->m_hObject : nullptr; }

}  // namespace

CDC::~CDC() {
  // DCs that were attached or handed out by FromHandle are left alone. Only DCs this object
  // created are deleted here.
  if (m_owned) DeleteDC();
}

CDC* CDC::FromHandle(HDC hDC) {
  if (!hDC) return nullptr;
  // operator[] inserts an empty slot for a new HDC, and the wrapper is made once. Later calls with
  // the same HDC return the same pointer until the map drops it.
  auto& slot = Temporaries()[hDC];
  if (!slot) {
    slot = std::make_unique<CDC>();
    slot->m_hDC = slot->m_hAttribDC = hDC;
  }
  return slot.get();
}

void CDC::DeleteTempMap() {
  // The map is moved out and cleared before the wrappers die at the end of the scope. No wrapper's
  // destructor then runs while it is still reachable through the map. None of them deletes its DC,
  // because m_owned stays false.
  auto taken = std::move(Temporaries());
  Temporaries().clear();
}

void CDC::ForgetTemporary(HDC hDC) { Temporaries().erase(hDC); }

BOOL CDC::Attach(HDC hDC) {
  // Refuses a null handle, and refuses to replace a DC already held. Callers such as CreateDC rely
  // on the FALSE result to report failure.
  if (!hDC || m_hDC) return FALSE;
  m_hDC = m_hAttribDC = hDC;
  return TRUE;
}

HDC CDC::Detach() {
  HDC dc = m_hDC;
  m_hDC = m_hAttribDC = nullptr;
  // Clearing m_owned hands ownership to the caller, so the destructor will not delete the returned
  // DC.
  m_owned = false;
  return dc;
}

BOOL CDC::CreateCompatibleDC(CDC* pDC) {
  // A null pDC passes a null HDC, which asks for a memory DC compatible with the screen.
  if (!Attach(::CreateCompatibleDC(pDC ? pDC->m_hDC : nullptr))) return FALSE;
  m_owned = true;
  return TRUE;
}

BOOL CDC::CreateDC(LPCTSTR lpszDriverName, LPCTSTR lpszDeviceName, LPCTSTR lpszOutput, const void* lpInitData) {
  if (!Attach(::CreateDCA(lpszDriverName, lpszDeviceName, lpszOutput, lpInitData))) return FALSE;
  m_owned = true;
  return TRUE;
}

BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  // Detaching first empties the object and clears m_owned, so the destructor cannot delete the
  // same handle again. This runs whether or not the object owned the DC.
  HDC dc = Detach();
  return ::DeleteDC(dc);
}

// The DC is mapped to its window by the platform gdi layer and then to a CWnd wrapper. An empty
// object gives nullptr.
CWnd* CDC::GetWindow() const { return m_hDC ? CWnd::FromHandle(platform::gdi::WindowOfDC(m_hDC)) : nullptr; }

int CDC::SaveDC() { return ::SaveDC(m_hDC); }
BOOL CDC::RestoreDC(int nSavedDC) { return ::RestoreDC(m_hDC, nSavedDC); }
int CDC::GetDeviceCaps(int nIndex) const { return ::GetDeviceCaps(m_hDC, nIndex); }

CPen* CDC::SelectObject(CPen* pPen) { return CPen::FromHandle(static_cast<HPEN>(::SelectObject(m_hDC, Handle(pPen)))); }
CBrush* CDC::SelectObject(CBrush* pBrush) {
  return CBrush::FromHandle(static_cast<HBRUSH>(::SelectObject(m_hDC, Handle(pBrush))));
}
CFont* CDC::SelectObject(CFont* pFont) { return CFont::FromHandle(static_cast<HFONT>(::SelectObject(m_hDC, Handle(pFont)))); }
CBitmap* CDC::SelectObject(CBitmap* pBitmap) {
  return CBitmap::FromHandle(static_cast<HBITMAP>(::SelectObject(m_hDC, Handle(pBitmap))));
}
// A region is a clip, not a selectable object. This returns the region type that SelectClipRgn
// reports, not the previous region, and a null region removes the clip.
int CDC::SelectObject(CRgn* pRgn) { return ::SelectClipRgn(m_hDC, static_cast<HRGN>(Handle(pRgn))); }
CGdiObject* CDC::SelectObject(CGdiObject* pObject) { return CGdiObject::FromHandle(::SelectObject(m_hDC, Handle(pObject))); }
HGDIOBJ CDC::SelectObject(HGDIOBJ hObject) { return ::SelectObject(m_hDC, hObject); }
// The previous object comes back as a temporary wrapper, like the other SelectObject overloads.
CGdiObject* CDC::SelectStockObject(int nIndex) { return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(nIndex))); }

CPalette* CDC::SelectPalette(CPalette* pPalette, BOOL bForceBackground) {
  return CPalette::FromHandle(::SelectPalette(m_hDC, static_cast<HPALETTE>(Handle(pPalette)), bForceBackground));
}

UINT CDC::RealizePalette() { return ::RealizePalette(m_hDC); }
CPen* CDC::GetCurrentPen() const { return CPen::FromHandle(static_cast<HPEN>(::GetCurrentObject(m_hDC, OBJ_PEN))); }
CBrush* CDC::GetCurrentBrush() const { return CBrush::FromHandle(static_cast<HBRUSH>(::GetCurrentObject(m_hDC, OBJ_BRUSH))); }
CFont* CDC::GetCurrentFont() const { return CFont::FromHandle(static_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT))); }
CBitmap* CDC::GetCurrentBitmap() const {
  return CBitmap::FromHandle(static_cast<HBITMAP>(::GetCurrentObject(m_hDC, OBJ_BITMAP)));
}

COLORREF CDC::SetTextColor(COLORREF crColor) { return ::SetTextColor(m_hDC, crColor); }
COLORREF CDC::GetTextColor() const { return ::GetTextColor(m_hDC); }
COLORREF CDC::SetBkColor(COLORREF crColor) { return ::SetBkColor(m_hDC, crColor); }
COLORREF CDC::GetBkColor() const { return ::GetBkColor(m_hDC); }
int CDC::SetBkMode(int nBkMode) { return ::SetBkMode(m_hDC, nBkMode); }
int CDC::GetBkMode() const { return ::GetBkMode(m_hDC); }
int CDC::SetROP2(int nDrawMode) { return ::SetROP2(m_hDC, nDrawMode); }
int CDC::SetStretchBltMode(int nStretchMode) { return ::SetStretchBltMode(m_hDC, nStretchMode); }
UINT CDC::SetTextAlign(UINT nFlags) { return ::SetTextAlign(m_hDC, nFlags); }
int CDC::SetMapMode(int nMapMode) { return ::SetMapMode(m_hDC, nMapMode); }

CPoint CDC::SetWindowOrg(int x, int y) {
  // Starting at (0,0) means a failed call returns the origin (0,0) rather than uninitialised
  // memory. The other origin and MoveTo helpers do the same.
  POINT old{0, 0};
  ::SetWindowOrgEx(m_hDC, x, y, &old);
  return old;
}

CPoint CDC::SetViewportOrg(int x, int y) {
  POINT old{0, 0};
  ::SetViewportOrgEx(m_hDC, x, y, &old);
  return old;
}

CPoint CDC::OffsetViewportOrg(int nWidth, int nHeight) {
  POINT old{0, 0};
  ::OffsetViewportOrgEx(m_hDC, nWidth, nHeight, &old);
  return old;
}

CPoint CDC::GetViewportOrg() const {
  POINT origin{0, 0};
  ::GetViewportOrgEx(m_hDC, &origin);
  return origin;
}

void CDC::LPtoDP(LPPOINT lpPoints, int nCount) const { ::LPtoDP(m_hDC, lpPoints, nCount); }
void CDC::DPtoLP(LPPOINT lpPoints, int nCount) const { ::DPtoLP(m_hDC, lpPoints, nCount); }

int CDC::SelectClipRgn(CRgn* pRgn) { return ::SelectClipRgn(m_hDC, static_cast<HRGN>(Handle(pRgn))); }
int CDC::IntersectClipRect(int x1, int y1, int x2, int y2) { return ::IntersectClipRect(m_hDC, x1, y1, x2, y2); }
// A null rectangle returns ERROR without calling GDI. The ExcludeClipRect overload below does the
// same.
int CDC::IntersectClipRect(LPCRECT r) { return r ? IntersectClipRect(r->left, r->top, r->right, r->bottom) : ERROR; }
int CDC::ExcludeClipRect(int x1, int y1, int x2, int y2) { return ::ExcludeClipRect(m_hDC, x1, y1, x2, y2); }
int CDC::ExcludeClipRect(LPCRECT r) { return r ? ExcludeClipRect(r->left, r->top, r->right, r->bottom) : ERROR; }
int CDC::GetClipBox(LPRECT lpRect) const { return ::GetClipBox(m_hDC, lpRect); }
BOOL CDC::PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }
BOOL CDC::RectVisible(LPCRECT lpRect) const { return ::RectVisible(m_hDC, lpRect); }

CPoint CDC::MoveTo(int x, int y) {
  POINT old{0, 0};
  ::MoveToEx(m_hDC, x, y, &old);
  return old;
}

BOOL CDC::LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
BOOL CDC::Polyline(const POINT* lpPoints, int nCount) { return ::Polyline(m_hDC, lpPoints, nCount); }
BOOL CDC::Polygon(const POINT* lpPoints, int nCount) { return ::Polygon(m_hDC, lpPoints, nCount); }
BOOL CDC::Rectangle(int x1, int y1, int x2, int y2) { return ::Rectangle(m_hDC, x1, y1, x2, y2); }
// A null rectangle returns FALSE and draws nothing. Ellipse does the same.
BOOL CDC::Rectangle(LPCRECT r) { return r ? Rectangle(r->left, r->top, r->right, r->bottom) : FALSE; }
BOOL CDC::Ellipse(int x1, int y1, int x2, int y2) { return ::Ellipse(m_hDC, x1, y1, x2, y2); }
BOOL CDC::Ellipse(LPCRECT r) { return r ? Ellipse(r->left, r->top, r->right, r->bottom) : FALSE; }
COLORREF CDC::SetPixel(int x, int y, COLORREF crColor) { return ::SetPixel(m_hDC, x, y, crColor); }
COLORREF CDC::GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }

BOOL CDC::FillRgn(CRgn* pRgn, CBrush* pBrush) {
  return ::FillRgn(m_hDC, static_cast<HRGN>(Handle(pRgn)), static_cast<HBRUSH>(Handle(pBrush)));
}

void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush) { ::FillRect(m_hDC, lpRect, static_cast<HBRUSH>(Handle(pBrush))); }

// ExtTextOut with ETO_OPAQUE and no characters fills lpRect with the background colour. That is
// why the background colour is changed first and left changed.
void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr) {
  ::SetBkColor(m_hDC, clr);
  ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, lpRect, nullptr, 0, nullptr);
}

// A negative width or height fills to the left of x or above y (Draw3dRect relies on it).
void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr) {
  // Normalises the corners. For example, x=10 and cx=-1 give left 9 and right 10, a single column
  // just left of x. Likewise y=5 and cy=-1 fill the row above y.
  RECT r{std::min(x, x + cx), std::min(y, y + cy), std::max(x, x + cx), std::max(y, y + cy)};
  FillSolidRect(&r, clr);
}

void CDC::FrameRect(LPCRECT lpRect, CBrush* pBrush) { ::FrameRect(m_hDC, lpRect, static_cast<HBRUSH>(Handle(pBrush))); }
void CDC::InvertRect(LPCRECT lpRect) { ::InvertRect(m_hDC, lpRect); }

void CDC::Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight) {
  if (lpRect) {
    // Converts the corners to width and height. A null rectangle draws nothing.
    Draw3dRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, clrTopLeft,
               clrBottomRight);
  }
}

// Top and left lines in one colour, bottom and right in the other, each one pixel wide.
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight) {
  // Trace for x=0, y=0, cx=10, cy=5. The top runs over columns 0 to 8 of row 0, and the left runs
  // over rows 0 to 3 of column 0.
  FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
  FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
  // The right column is x+cx-1 (column 9) over every row 0 to 4, and the bottom row is y+cy-1 (row
  // 4) over every column 0 to 9. The bottom-right colour therefore owns the top-right and
  // bottom-left corner pixels, because the top and left lines stop one short.
  FillSolidRect(x + cx, y, -1, cy, clrBottomRight);
  FillSolidRect(x, y + cy, cx, -1, clrBottomRight);
}

void CDC::DrawFocusRect(LPCRECT lpRect) { ::DrawFocusRect(m_hDC, lpRect); }
BOOL CDC::DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags) { return ::DrawEdge(m_hDC, lpRect, nEdge, nFlags); }
BOOL CDC::DrawFrameControl(LPRECT lpRect, UINT nType, UINT nState) { return ::DrawFrameControl(m_hDC, lpRect, nType, nState); }
BOOL CDC::DrawIcon(int x, int y, HICON hIcon) { return ::DrawIcon(m_hDC, x, y, hIcon); }

BOOL CDC::GradientFill(TRIVERTEX* pVertices, ULONG nVertices, void* pMesh, ULONG nMeshElements, DWORD dwMode) {
  return ::GradientFill(m_hDC, pVertices, nVertices, pMesh, nMeshElements, dwMode);
}

int CDC::DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat) {
  return ::DrawTextA(m_hDC, lpszString, nCount, lpRect, nFormat);
}

int CDC::DrawText(const CString& str, LPRECT lpRect, UINT nFormat) {
  // The length is passed explicitly, so the string need not be scanned for its terminator.
  return DrawText(static_cast<LPCTSTR>(str), str.GetLength(), lpRect, nFormat);
}

int CDC::DrawTextEx(LPTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat, DRAWTEXTPARAMS* lpDTParams) {
  return ::DrawTextExA(m_hDC, lpszString, nCount, lpRect, nFormat, lpDTParams);
}

int CDC::DrawTextEx(const CString& str, LPRECT lpRect, UINT nFormat, DRAWTEXTPARAMS* lpDTParams) {
  // DrawTextEx may write into the text (DT_MODIFYSTRING); it works on a copy.
  std::string copy(static_cast<LPCTSTR>(str), static_cast<std::size_t>(str.GetLength()));
  // The copy carries eight extra nul bytes past the text. DT_MODIFYSTRING is then cleared, so the
  // caller's const string never changes even when the format asks for it.
  copy.resize(copy.size() + 8, '\0');
  return ::DrawTextExA(m_hDC, copy.data(), str.GetLength(), lpRect, nFormat & ~static_cast<UINT>(DT_MODIFYSTRING),
                       lpDTParams);
}

BOOL CDC::TextOut(int x, int y, LPCTSTR lpszString, int nCount) { return ::TextOutA(m_hDC, x, y, lpszString, nCount); }
BOOL CDC::TextOut(int x, int y, const CString& str) { return TextOut(x, y, str, str.GetLength()); }

BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCTSTR lpszString, UINT nCount, const int* lpDxWidths) {
  return ::ExtTextOutA(m_hDC, x, y, nOptions, lpRect, lpszString, nCount, lpDxWidths);
}

BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, const CString& str, const int* lpDxWidths) {
  return ExtTextOut(x, y, nOptions, lpRect, str, static_cast<UINT>(str.GetLength()), lpDxWidths);
}

CSize CDC::GetTextExtent(LPCTSTR lpszString, int nCount) const {
  SIZE size{0, 0};
  // A null or empty string returns a 0x0 size without asking GDI.
  if (lpszString && nCount > 0) ::GetTextExtentPoint32A(m_hDC, lpszString, nCount, &size);
  return size;
}

CSize CDC::GetTextExtent(const CString& str) const { return GetTextExtent(str, str.GetLength()); }
BOOL CDC::GetTextMetrics(TEXTMETRIC* lpMetrics) const { return ::GetTextMetricsA(m_hDC, lpMetrics); }

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop) {
  // A null source DC passes a null HDC, which suits raster operations that use no source.
  // StretchBlt below does the same.
  return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, dwRop);
}

BOOL CDC::StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                     int nSrcHeight, DWORD dwRop) {
  return ::StretchBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, nSrcWidth, nSrcHeight,
                      dwRop);
}

BOOL CDC::PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop) { return ::PatBlt(m_hDC, x, y, nWidth, nHeight, dwRop); }

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) {
  // A null window, or a window with no handle, leaves the object empty. The destructor then skips
  // EndPaint.
  if (m_hWnd) Attach(::BeginPaint(m_hWnd, &m_ps));
}

CPaintDC::~CPaintDC() {
  // EndPaint is paired only with a BeginPaint that produced a DC. Detaching afterwards keeps the
  // base destructor from touching the handle.
  if (m_hWnd && m_hDC) ::EndPaint(m_hWnd, &m_ps);
  Detach();
}

// A null window passes a null HWND to GetDC, which gives the screen DC. It is released against the
// same null HWND.
CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) { Attach(::GetDC(m_hWnd)); }

CClientDC::~CClientDC() {
  // Detach returns the handle and empties the object before ReleaseDC gives the DC back to the
  // window.
  if (m_hDC) ::ReleaseDC(m_hWnd, Detach());
}

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) { Attach(::GetWindowDC(m_hWnd)); }

CWindowDC::~CWindowDC() {
  // The handle must be released with the same HWND it was taken from, which is why m_hWnd is kept.
  if (m_hDC) ::ReleaseDC(m_hWnd, Detach());
}
