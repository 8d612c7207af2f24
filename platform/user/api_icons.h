// Windows-style icon functions: icons from the program's built-in resources (.ico images,
// registered with the drawing layer's resource table) and the system's IDI_* icons.
#pragma once

#include "platform/types/wintypes.h"

#define IDI_APPLICATION (reinterpret_cast<LPCSTR>(32512))
#define IDI_HAND (reinterpret_cast<LPCSTR>(32513))
#define IDI_QUESTION (reinterpret_cast<LPCSTR>(32514))
#define IDI_EXCLAMATION (reinterpret_cast<LPCSTR>(32515))
#define IDI_ASTERISK (reinterpret_cast<LPCSTR>(32516))
#define IDI_WINLOGO (reinterpret_cast<LPCSTR>(32517))
#define IDI_ERROR IDI_HAND
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_INFORMATION IDI_ASTERISK

#define DI_MASK 0x0001
#define DI_IMAGE 0x0002
#define DI_NORMAL 0x0003
#define DI_DEFAULTSIZE 0x0008

#define ICON_SMALL 0
#define ICON_BIG 1
#define WM_GETICON 0x007F

// The icon of a resource id or name (the same handle each time), or an IDI_* icon with no
// instance; null (ERROR_RESOURCE_NAME_NOT_FOUND, or ERROR_INVALID_DATA for a bad .ico).
HICON LoadIconA(HINSTANCE instance, LPCSTR name);
#define LoadIcon LoadIconA
// Draws an icon with its transparent parts left alone; cx, cy 0 mean its own size.
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT step, HBRUSH flicker, UINT flags);
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
BOOL DestroyIcon(HICON icon);
// Width and height of an icon; false for a handle that names none.
BOOL GetIconSize(HICON icon, SIZE* size);
