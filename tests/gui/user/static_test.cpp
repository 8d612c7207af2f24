// The static control's one-line texts that do not fit: shortened at their end, or, for a
// path, in the middle so that the file's own name shows.
#include <cstring>
#include <string>

#include "support/shortened_line.h"
#include "user_fixture.h"

namespace user_test {
namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 16;

class StaticTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    LOGFONTA lf{};
    lf.lfHeight = -11;
    std::strncpy(lf.lfFaceName, "Verdana", LF_FACESIZE - 1);
    m_font = CreateFontIndirectA(&lf);
    m_top = MakeTop(0, 0, kWidth, 40);
  }
  void TearDown() override {
    DestroyWindow(m_top);
    DeleteObject(m_font);
    UserTest::TearDown();
  }

  // The pixels a static of this style shows for text.
  std::vector<std::uint32_t> Shown(DWORD style, const std::string& text) {
    HWND label = CreateWindowExA(0, "Static", text.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, kWidth, kHeight, m_top,
                                 nullptr, nullptr, nullptr);
    SendMessageA(label, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
    RedrawWindow(label, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    std::vector<std::uint32_t> pixels = platform::user::CaptureWindow(label, true).data;
    DestroyWindow(label);
    return pixels;
  }

  std::string Shortened(const std::string& text, UINT ellipsis) {
    return test_support::ShortenedLine(m_top, m_font, text, kWidth, DT_NOPREFIX | ellipsis);
  }

  HFONT m_font = nullptr;
  HWND m_top = nullptr;
};

TEST_F(StaticTest, ALongTextShowsOnOneLineShortenedAsTheStyleSays) {
  const std::string path = "/home/club/Tournaments/Spring season/Tuesday evening pairs/Smith & Jones 12.bri";
  struct Case {
    DWORD style;
    UINT ellipsis;
  };
  for (const Case& c : {Case{SS_PATHELLIPSIS, DT_PATH_ELLIPSIS}, Case{SS_ENDELLIPSIS, DT_END_ELLIPSIS}}) {
    SCOPED_TRACE(c.style);
    const std::string line = Shortened(path, c.ellipsis);
    ASSERT_NE(line, path);
    const std::vector<std::uint32_t> shown = Shown(SS_LEFT | SS_NOPREFIX | c.style, path);
    EXPECT_TRUE(shown == Shown(SS_LEFTNOWORDWRAP | SS_NOPREFIX, line)) << line;
    EXPECT_FALSE(shown == Shown(SS_LEFTNOWORDWRAP | SS_NOPREFIX, path)) << "cut at the edge";
  }
  // The path keeps the file's name whole.
  EXPECT_TRUE(Shortened(path, DT_PATH_ELLIPSIS).ends_with("/Smith & Jones 12.bri"));
}

}  // namespace
}  // namespace user_test
