// Device-context wrappers: CDC over any HDC (it owns DCs it created), and the scoped DCs
// of a window: CPaintDC (BeginPaint/EndPaint), CClientDC (GetDC/ReleaseDC) and CWindowDC
// (GetWindowDC/ReleaseDC).
#pragma once

#include "platform/afx/afx_gdiobj.h"
#include "platform/afx/cstring.h"
#include "platform/afx/geometry.h"
#include "platform/user/winuser.h"

// Forward-declared, because the header only uses CWnd as a pointer in GetWindow.
class CWnd;

// Owns its HDC only when it created it (m_owned). Otherwise it just points at a DC that someone
// else releases.
class CDC : public CObject {
  DECLARE_DYNAMIC(CDC)

 public:
  CDC() = default;
  ~CDC() override;
  // Copying is deleted because two copies of an owning wrapper would both delete the same DC.
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  HDC m_hDC = nullptr;
  // Every path in the implementation sets this to the same handle as m_hDC and clears it along
  // with m_hDC.
  HDC m_hAttribDC = nullptr;
  operator HDC() const { return m_hDC; }
  HDC GetSafeHdc() const { return m_hDC; }

  // Returns a wrapper kept in a process-wide map, one per HDC. It returns nullptr for a null
  // handle, and the caller must not delete the result.
  static CDC* FromHandle(HDC hDC);
  // Destroys every temporary wrapper at once. Pointers from FromHandle are dangling afterwards.
  static void DeleteTempMap();
  // Drops the temporary wrapper of a DC that has just been released.
  static void ForgetTemporary(HDC hDC);
  // FALSE for a null handle or when a DC is already attached. An attached DC is not owned.
  BOOL Attach(HDC hDC);
  // Empties the object and gives up ownership. The caller becomes responsible for the returned
  // handle.
  HDC Detach();
  BOOL CreateCompatibleDC(CDC* pDC);
  BOOL CreateDC(LPCTSTR lpszDriverName, LPCTSTR lpszDeviceName, LPCTSTR lpszOutput, const void* lpInitData);
  // FALSE when empty. It deletes the held DC even if it was only attached.
  BOOL DeleteDC();
  CWnd* GetWindow() const;

  int SaveDC();
  BOOL RestoreDC(int nSavedDC);
  int GetDeviceCaps(int nIndex) const;

  // Selection; each returns the object that was selected before (a temporary wrapper).
  CPen* SelectObject(CPen* pPen);
  CBrush* SelectObject(CBrush* pBrush);
  CFont* SelectObject(CFont* pFont);
  CBitmap* SelectObject(CBitmap* pBitmap);
  // Sets the clip region and returns the region type, unlike the other overloads, which return the
  // previous object.
  int SelectObject(CRgn* pRgn);
  CGdiObject* SelectObject(CGdiObject* pObject);
  HGDIOBJ SelectObject(HGDIOBJ hObject);
  CGdiObject* SelectStockObject(int nIndex);
  CPalette* SelectPalette(CPalette* pPalette, BOOL bForceBackground);
  UINT RealizePalette();
  CPen* GetCurrentPen() const;
  CBrush* GetCurrentBrush() const;
  CFont* GetCurrentFont() const;
  CBitmap* GetCurrentBitmap() const;

  // Attributes.
  COLORREF SetTextColor(COLORREF crColor);
  COLORREF GetTextColor() const;
  COLORREF SetBkColor(COLORREF crColor);
  COLORREF GetBkColor() const;
  int SetBkMode(int nBkMode);
  int GetBkMode() const;
  int SetROP2(int nDrawMode);
  int SetStretchBltMode(int nStretchMode);
  UINT SetTextAlign(UINT nFlags);
  int SetMapMode(int nMapMode);
  CPoint SetWindowOrg(int x, int y);
  CPoint SetViewportOrg(int x, int y);
  // Convenience overload that splits the point. The MoveTo, LineTo, SetPixel, GetPixel and
  // DrawIcon point overloads do the same.
  CPoint SetViewportOrg(POINT point) { return SetViewportOrg(point.x, point.y); }
  CPoint OffsetViewportOrg(int nWidth, int nHeight);
  CPoint GetViewportOrg() const;
  // nCount is the number of points converted in place; the default of 1 converts a single point.
  void LPtoDP(LPPOINT lpPoints, int nCount = 1) const;
  void DPtoLP(LPPOINT lpPoints, int nCount = 1) const;

  // Clipping.
  int SelectClipRgn(CRgn* pRgn);
  int IntersectClipRect(int x1, int y1, int x2, int y2);
  // A null rectangle returns ERROR. ExcludeClipRect behaves the same.
  int IntersectClipRect(LPCRECT lpRect);
  int ExcludeClipRect(int x1, int y1, int x2, int y2);
  int ExcludeClipRect(LPCRECT lpRect);
  int GetClipBox(LPRECT lpRect) const;
  BOOL PtVisible(int x, int y) const;
  BOOL RectVisible(LPCRECT lpRect) const;

  // Lines and shapes.
  CPoint MoveTo(int x, int y);
  CPoint MoveTo(POINT point) { return MoveTo(point.x, point.y); }
  BOOL LineTo(int x, int y);
  BOOL LineTo(POINT point) { return LineTo(point.x, point.y); }
  BOOL Polyline(const POINT* lpPoints, int nCount);
  BOOL Polygon(const POINT* lpPoints, int nCount);
  BOOL Rectangle(int x1, int y1, int x2, int y2);
  // A null rectangle returns FALSE. Ellipse behaves the same.
  BOOL Rectangle(LPCRECT lpRect);
  BOOL Ellipse(int x1, int y1, int x2, int y2);
  BOOL Ellipse(LPCRECT lpRect);
  COLORREF SetPixel(int x, int y, COLORREF crColor);
  COLORREF SetPixel(POINT point, COLORREF crColor) { return SetPixel(point.x, point.y, crColor); }
  COLORREF GetPixel(int x, int y) const;
  COLORREF GetPixel(POINT point) const { return GetPixel(point.x, point.y); }
  BOOL FillRgn(CRgn* pRgn, CBrush* pBrush);

  // Rectangles and frames.
  void FillRect(LPCRECT lpRect, CBrush* pBrush);
  // Sets the background colour to clr as a side effect, as the class library does.
  void FillSolidRect(LPCRECT lpRect, COLORREF clr);
  // Negative cx or cy extends the fill to the left of x or above y instead of failing.
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF clr);
  void FrameRect(LPCRECT lpRect, CBrush* pBrush);
  void InvertRect(LPCRECT lpRect);
  void Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight);
  // Draws a one-pixel frame inside x..x+cx and y..y+cy. The bottom-right colour takes the
  // top-right and bottom-left corners.
  void Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight);
  void DrawFocusRect(LPCRECT lpRect);
  BOOL DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags);
  BOOL DrawFrameControl(LPRECT lpRect, UINT nType, UINT nState);
  BOOL GradientFill(TRIVERTEX* pVertices, ULONG nVertices, void* pMesh, ULONG nMeshElements, DWORD dwMode);
  // Icons at their own size, their transparent parts leaving what is under them.
  BOOL DrawIcon(int x, int y, HICON hIcon);
  BOOL DrawIcon(POINT point, HICON hIcon) { return DrawIcon(point.x, point.y, hIcon); }

  // Text.
  int DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat);
  int DrawText(const CString& str, LPRECT lpRect, UINT nFormat);
  int DrawTextEx(LPTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat, DRAWTEXTPARAMS* lpDTParams);
  // Draws from a padded copy, and DT_MODIFYSTRING is ignored, so str is never altered.
  int DrawTextEx(const CString& str, LPRECT lpRect, UINT nFormat, DRAWTEXTPARAMS* lpDTParams);
  BOOL TextOut(int x, int y, LPCTSTR lpszString, int nCount);
  BOOL TextOut(int x, int y, const CString& str);
  BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCTSTR lpszString, UINT nCount, const int* lpDxWidths);
  BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, const CString& str, const int* lpDxWidths);
  // A null or empty string gives a 0x0 size.
  CSize GetTextExtent(LPCTSTR lpszString, int nCount) const;
  CSize GetTextExtent(const CString& str) const;
  // Measures in the same DC as GetTextExtent, since only one DC is kept.
  CSize GetOutputTextExtent(const CString& str) const { return GetTextExtent(str); }
  BOOL GetTextMetrics(TEXTMETRIC* lpMetrics) const;

  // Bitmaps.
  BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop);
  BOOL StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                  int nSrcHeight, DWORD dwRop);
  BOOL PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop);

 protected:
  // Cleared by Detach, so a handle given away is never deleted here.
  bool m_owned = false;  // made by CreateCompatibleDC / CreateDC: deleted with the object
};

// Brackets painting: BeginPaint in the constructor and EndPaint in the destructor. It must
// therefore live only for the duration of a WM_PAINT handler.
class CPaintDC : public CDC {
  DECLARE_DYNAMIC(CPaintDC)

 public:
  explicit CPaintDC(CWnd* pWnd);
  ~CPaintDC() override;
  // Filled by BeginPaint. It holds the paint rectangle and is handed back to EndPaint.
  PAINTSTRUCT m_ps{};

 protected:
  // Kept because EndPaint needs the window that BeginPaint was called with.
  HWND m_hWnd = nullptr;
};

// Holds the window's client-area DC from construction until destruction.
class CClientDC : public CDC {
  DECLARE_DYNAMIC(CClientDC)

 public:
  explicit CClientDC(CWnd* pWnd);
  ~CClientDC() override;

 protected:
  HWND m_hWnd = nullptr;
};

// Holds a DC for the whole window, non-client area included, released in the destructor.
class CWindowDC : public CDC {
  DECLARE_DYNAMIC(CWindowDC)

 public:
  explicit CWindowDC(CWnd* pWnd);
  ~CWindowDC() override;

 protected:
  HWND m_hWnd = nullptr;
};
