// Windows-style functions of painting: invalidation and the paint cycle, window DCs (made
// by the drawing layer over the top-level window's pixels), system metrics,
// and the standard scroll bars of windows with WS_HSCROLL / WS_VSCROLL.
#pragma once

#include "platform/user/winuser_types.h"

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase);
// Paints the window (and its children with pending updates) now, inside the call.
BOOL UpdateWindow(HWND hwnd);
// RDW_UPDATENOW / RDW_ERASENOW paint inside the call. Regions are not supported: region
// must be null.
BOOL RedrawWindow(HWND hwnd, const RECT* update, HRGN region, UINT flags);
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc);
BOOL LockWindowUpdate(HWND hwnd);

// GetSysColor and GetSysColorBrush are the drawing layer's (platform/gdi/user_draw.h).
int GetSystemMetrics(int index);

int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw);
BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info);
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);
int GetScrollPos(HWND hwnd, int bar);
BOOL SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw);
BOOL GetScrollRange(HWND hwnd, int bar, int* min, int* max);
BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show);
