// The visual-style loader without the library (as on this platform) and with one put in,
// and the locale texts the edit fields read.
#include "mfcctrls/dtedit/xp_style.h"

#include <gtest/gtest.h>

#include "mfcctrls/dtedit/date_locale.h"
#include "platform/afx/afx_oledatetime.h"

namespace {

BOOL Themed() { return TRUE; }
HTHEME OpenTheme(HWND, const WCHAR*) { return reinterpret_cast<HTHEME>(0x1234); }
HRESULT CloseTheme(HTHEME) { return S_OK; }
HRESULT DrawBackground(HTHEME, HDC, int, int, const RECT*, const RECT*) { return S_OK; }

DWORD g_comctlMajor = 6;
HRESULT GetVersion(DWORD* info) {
  info[1] = g_comctlMajor;  // dwMajorVersion follows cbSize
  return S_OK;
}

template <typename F>
FARPROC Entry(F* f) {
  return reinterpret_cast<FARPROC>(f);
}

class XPStyleTest : public ::testing::Test {
 protected:
  void TearDown() override { platform::kernel::ResetBuiltinModules(); }
};

TEST_F(XPStyleTest, WithoutTheLibraryEveryCallFailsAndTheControlIsNotStyled) {
  EXPECT_FALSE(s_xpstyle.IsAppXPStyled());
  EXPECT_FALSE(s_xpstyle.IsAppThemed());
  EXPECT_EQ(s_xpstyle.OpenThemeData(nullptr, L"COMBOBOX"), nullptr);
  EXPECT_EQ(s_xpstyle.CloseThemeData(nullptr), E_FAIL);
  RECT rect{0, 0, 16, 16};
  EXPECT_EQ(s_xpstyle.DrawThemeBackground(nullptr, nullptr, CP_DROPDOWNBUTTON, CBXS_NORMAL, &rect, nullptr), E_FAIL);
  EXPECT_EQ(GetComCtl32Version(), 0u);
}

TEST_F(XPStyleTest, StyledNeedsAThemedApplicationAndCommonControlsSix) {
  platform::kernel::RegisterBuiltinModule("uxtheme.dll", {{"OpenThemeData", Entry(&OpenTheme)},
                                                          {"CloseThemeData", Entry(&CloseTheme)},
                                                          {"DrawThemeBackground", Entry(&DrawBackground)},
                                                          {"IsAppThemed", Entry(&Themed)}});
  platform::kernel::RegisterBuiltinModule("comctl32.dll", {{"DllGetVersion", Entry(&GetVersion)}});
  CXPStyle style;
  g_comctlMajor = 6;
  EXPECT_TRUE(style.IsAppXPStyled());
  EXPECT_EQ(style.OpenThemeData(nullptr, L"COMBOBOX"), reinterpret_cast<HTHEME>(0x1234));
  EXPECT_EQ(style.CloseThemeData(nullptr), S_OK);
  // The state is kept until it is reset (after a theme change).
  g_comctlMajor = 5;
  EXPECT_TRUE(style.IsAppXPStyled());
  style.ResetXPStyled();
  EXPECT_FALSE(style.IsAppXPStyled());
}

TEST(DateLocale, TheEditFieldsReadTheLocalesSeparatorAndPicture) {
  dtedit::ReadDateLocale();
  EXPECT_EQ(dtedit::DateSeparator(), "/");
  EXPECT_EQ(dtedit::ShortDateFormat(), "MM/dd/yyyy");
  // The picture agrees with the dates the platform writes and reads.
  COleDateTime date(2008, 12, 31, 0, 0, 0);
  EXPECT_STREQ(date.Format(VAR_DATEVALUEONLY, LANG_USER_DEFAULT), "12/31/2008");
}

}  // namespace
