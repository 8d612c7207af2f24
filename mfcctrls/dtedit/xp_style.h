// The visual-style functions, looked up at run time in "uxtheme.dll" so that the control
// still runs where the library or a function is missing: each call then gives NULL, FALSE
// or E_FAIL and the control draws unstyled. There is no such library on this platform, so
// the control is never styled here; tests put one in to take the styled path.
#pragma once

#include "platform/kernel/modules.h"
#include "platform/types/wintypes.h"
#include "platform/user/winuser.h"

using HRESULT = LONG;

#ifndef E_FAIL
#define E_FAIL static_cast<HRESULT>(0x80004005L)
#endif
#ifndef S_OK
#define S_OK static_cast<HRESULT>(0)
#endif

// The themed combo box's drop-down button and its states.
#define CP_DROPDOWNBUTTON 1
#define CBXS_NORMAL 1
#define CBXS_PRESSED 3
#define CBXS_DISABLED 4

class CXPStyle {
 public:
  // Loads the library and looks its four functions up.
  CXPStyle();
  // Frees the library.
  ~CXPStyle();
  CXPStyle(const CXPStyle&) = delete;
  CXPStyle& operator=(const CXPStyle&) = delete;

  // Whether the application draws with visual styles: IsAppThemed says so and the common
  // controls are version 6 or later. Worked out on first use and kept.
  BOOL IsAppXPStyled();
  HTHEME OpenThemeData(HWND hwnd, const WCHAR* pszClassList);
  HRESULT CloseThemeData(HTHEME hTheme);
  HRESULT DrawThemeBackground(HTHEME hTheme, HDC hdc, int iPartId, int iStateId, const RECT* pRect, const RECT* pClipRect);
  BOOL IsAppThemed();
  // Forgets the styled state (after a theme change).
  void ResetXPStyled() { m_nStyled = -1; }

 private:
  using PFNOPENTHEMEDATA = HTHEME (*)(HWND, const WCHAR*);
  using PFNCLOSETHEMEDATA = HRESULT (*)(HTHEME);
  using PFNDRAWTHEMEBACKGROUND = HRESULT (*)(HTHEME, HDC, int, int, const RECT*, const RECT*);
  using PFNISAPPTHEMED = BOOL (*)();

  HMODULE m_hThemeDll = nullptr;
  PFNOPENTHEMEDATA m_pfnOpenThemeData = nullptr;
  PFNCLOSETHEMEDATA m_pfnCloseThemeData = nullptr;
  PFNDRAWTHEMEBACKGROUND m_pfnDrawThemeBackground = nullptr;
  PFNISAPPTHEMED m_pfnIsAppThemed = nullptr;
  int m_nStyled = -1;  // -1 not yet known, 0 not styled, 1 styled
};

// The one process-wide loader.
extern CXPStyle s_xpstyle;

// The major version of "COMCTL32.DLL" from its DllGetVersion; 0 when the library cannot be
// loaded or has no such function.
DWORD GetComCtl32Version();
