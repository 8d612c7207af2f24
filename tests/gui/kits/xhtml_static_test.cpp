// The HTML static showing the start page's hint: how it reads its markup and what it
// paints.
#include "kits_fixture.h"
#include "platform/kits/xhtml_static.h"
#include "platform/user/window_system.h"

namespace kits_test {
namespace {

// Markup holding an entity, quotes and two line breaks. It is long enough to wrap in the 200-pixel
// control.
const char kHint[] =
    "&bull;Do you want to use same parameters as last session ? - just click \"Card Distribution\" "
    "<BR><BR>&bull;Do you want to use same parameters and card distribution as last session - click \"Deal menu\"";

class XHtmlStaticTest : public KitsGuiTest {
 protected:
  void SetUp() override {
    KitsGuiTest::SetUp();
    // The control is created with markup as its text. After subclassing, the existing text must
    // already be read as markup.
    HWND hwnd = CreateWindowExA(WS_EX_TRANSPARENT, "Static", "<B>Static</B>", WS_CHILD | WS_VISIBLE | SS_LEFT, 20,
                                20, 200, 120, m_host.m_hWnd, reinterpret_cast<HMENU>(1107), nullptr, nullptr);
    ASSERT_TRUE(m_static.SubclassWindow(hwnd));
  }
  void TearDown() override {
    m_static.DestroyWindow();
    KitsGuiTest::TearDown();
  }

  // Pixels of the control whose colour is not the background's.
  int Inked(COLORREF* sample = nullptr) {
    m_static.UpdateWindow();
    auto pixels = platform::user::CaptureWindow(m_static.m_hWnd, true);
    std::uint32_t background = pixels.At(pixels.width - 1, pixels.height - 1);
    int inked = 0;
    for (std::uint32_t p : pixels.data) {
      if (p == background) continue;
      ++inked;
      // The captured pixel is red-high, so it is repacked into a COLORREF.
      if (sample) *sample = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    return inked;
  }

  CXHTMLStatic m_static;
};

TEST_F(XHtmlStaticTest, ReadsTheTextItWasCreatedWithAndEverySetTextAsMarkup) {
  EXPECT_EQ(platform::kits::PlainText(m_static.GetRuns()), "Static");
  EXPECT_TRUE(m_static.GetRuns().at(0).style.bold);

  m_static.SetWindowText(kHint);
  const auto& runs = m_static.GetRuns();
  EXPECT_EQ(platform::kits::PlainText(runs).substr(0, 5), "\xE2\x80\xA2" "Do");
  CString raw;
  m_static.GetWindowText(raw);
  EXPECT_STREQ(raw, kHint) << "the window keeps the markup";

  int lines = m_static.GetLineCount();
  EXPECT_GT(lines, 4) << "wrapped to 200 pixels";
  // Text sent with WM_SETTEXT directly is also parsed: one <BR> gives two lines.
  SendMessageA(m_static.m_hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("one<BR>two"));
  EXPECT_EQ(m_static.GetLineCount(), 2);
}

TEST_F(XHtmlStaticTest, PaintsTextInItsColoursOverTheParentsBackground) {
  m_static.SetWindowText("");
  EXPECT_EQ(Inked(), 0) << "nothing but background";
  m_static.SetWindowText(kHint);
  EXPECT_GT(Inked(), 100);

  // Solid block characters written as numeric entities give many fully red pixels to sample.
  m_static.SetWindowText("<FONT COLOR=\"red\">&#9608;&#9608;&#9608;&#9608; MMMM</FONT>");
  COLORREF sample = 0;
  ASSERT_GT(Inked(&sample), 0);
  // The test checks that red clearly outweighs green instead of requiring pure red, which allows
  // for blending at glyph edges.
  EXPECT_GT(GetRValue(sample), 2 * GetGValue(sample)) << "drawn in red";
}

}  // namespace
}  // namespace kits_test
