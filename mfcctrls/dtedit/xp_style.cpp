/*
 * Defines the one process-wide style loader. Its constructor binds the uxtheme entry points once,
 * and each wrapper answers NULL, FALSE or E_FAIL when its pointer is null. IsAppXPStyled caches
 * its answer in m_nStyled, and that answer also depends on the common-controls version that
 * GetComCtl32Version reads.
 */
#include "mfcctrls/dtedit/xp_style.h"

CXPStyle s_xpstyle;

namespace {

// The version record DllGetVersion fills.
struct DLLVERSIONINFO {
  DWORD cbSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformID;
};
using PFNDLLGETVERSION = HRESULT (*)(DLLVERSIONINFO*);

template <typename T>
T Lookup(HMODULE module, const char* name) {
  // A null module, when the library was not found, gives a null pointer without calling
  // GetProcAddress.
  return module ? reinterpret_cast<T>(GetProcAddress(module, name)) : nullptr;
}

}  // namespace

CXPStyle::CXPStyle() {
  m_hThemeDll = LoadLibraryA("uxtheme.dll");
  m_pfnOpenThemeData = Lookup<PFNOPENTHEMEDATA>(m_hThemeDll, "OpenThemeData");
  m_pfnCloseThemeData = Lookup<PFNCLOSETHEMEDATA>(m_hThemeDll, "CloseThemeData");
  m_pfnDrawThemeBackground = Lookup<PFNDRAWTHEMEBACKGROUND>(m_hThemeDll, "DrawThemeBackground");
  m_pfnIsAppThemed = Lookup<PFNISAPPTHEMED>(m_hThemeDll, "IsAppThemed");
}

CXPStyle::~CXPStyle() {
  if (m_hThemeDll) FreeLibrary(m_hThemeDll);
}

BOOL CXPStyle::IsAppXPStyled() {
  // Because && stops early, the version check runs only when IsAppThemed returns nonzero. The
  // result stays cached until ResetXPStyled sets the value back to -1.
  if (m_nStyled < 0) m_nStyled = m_pfnIsAppThemed && m_pfnIsAppThemed() && GetComCtl32Version() >= 6 ? 1 : 0;
  return m_nStyled == 1;
}

HTHEME CXPStyle::OpenThemeData(HWND hwnd, const WCHAR* pszClassList) {
  return m_pfnOpenThemeData ? m_pfnOpenThemeData(hwnd, pszClassList) : nullptr;
}

HRESULT CXPStyle::CloseThemeData(HTHEME hTheme) {
  return m_pfnCloseThemeData ? m_pfnCloseThemeData(hTheme) : E_FAIL;
}

HRESULT CXPStyle::DrawThemeBackground(HTHEME hTheme, HDC hdc, int iPartId, int iStateId, const RECT* pRect,
                                      const RECT* pClipRect) {
  return m_pfnDrawThemeBackground ? m_pfnDrawThemeBackground(hTheme, hdc, iPartId, iStateId, pRect, pClipRect) : E_FAIL;
}

BOOL CXPStyle::IsAppThemed() { return m_pfnIsAppThemed ? m_pfnIsAppThemed() : FALSE; }

DWORD GetComCtl32Version() {
  HMODULE module = LoadLibraryA("COMCTL32.DLL");
  if (!module) return 0;
  DWORD major = 0;
  if (auto pfn = Lookup<PFNDLLGETVERSION>(module, "DllGetVersion")) {
    DLLVERSIONINFO info{};
    info.cbSize = sizeof info;
    // A negative HRESULT is a failure, so the major version then stays 0.
    if (pfn(&info) >= 0) major = info.dwMajorVersion;
  }
  // Only the copied number outlives the module, so it is freed on every path past a successful
  // load.
  FreeLibrary(module);
  return major;
}
