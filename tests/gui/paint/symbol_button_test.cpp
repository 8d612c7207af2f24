// A push button captioned "6" in the "Marlett" font, as the date-time edit control's drop
// button is, shows a down arrow in the button text colour, centred on the button.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/display/display.h"
#include "platform/display/headless.h"
#include "platform/user/window_system.h"
#include "platform/user/winuser.h"

namespace {

constexpr int kButtonWidth = 17, kButtonHeight = 21;

TEST(SymbolButton, DropButtonShowsADownArrow) {
  platform::display::UseHeadless();
  platform::display::headless::ResetScript();
  HWND parent = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 50, 50, 100, 60, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(parent);
  HWND button = CreateWindowExA(0, "BUTTON", "6", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, kButtonWidth, kButtonHeight,
                                parent, nullptr, nullptr, nullptr);
  ASSERT_TRUE(button);
  LOGFONTA lf{};
  lf.lfHeight = -13;  // 10 points at 96 DPI
  std::strcpy(lf.lfFaceName, "Marlett");
  HFONT font = CreateFontIndirectA(&lf);
  SendMessageA(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  UpdateWindow(parent);
  platform::user::PumpPending();

  platform::user::Pixels pixels = platform::user::CaptureWindow(button, true);
  ASSERT_EQ(pixels.width, kButtonWidth);
  const COLORREF text = GetSysColor(COLOR_BTNTEXT);
  const std::uint32_t ink = static_cast<std::uint32_t>(GetRValue(text)) << 16 | GetGValue(text) << 8 | GetBValue(text);
  // Rows of ink inside the button's edges, as (first column, width).
  std::vector<std::pair<int, int>> rows;
  int top = -1, bottom = -1;
  for (int y = 3; y < pixels.height - 3; ++y) {
    int first = -1, count = 0;
    for (int x = 3; x < pixels.width - 3; ++x) {
      if ((pixels.At(x, y) & 0xFFFFFF) != ink) continue;
      if (first < 0) first = x;
      ++count;
    }
    if (!count) continue;
    if (top < 0) top = y;
    bottom = y + 1;
    rows.emplace_back(first, count);
  }
  ASSERT_EQ(rows.size(), 4u);  // 7, 5, 3 and 1 pixels
  EXPECT_EQ(bottom - top, 4);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].second, 7 - 2 * static_cast<int>(i));
    EXPECT_EQ(rows[i].first, rows[0].first + static_cast<int>(i));
  }
  EXPECT_LE(std::abs(rows[0].first - (kButtonWidth - rows[0].first - 7)), 1);  // centred across
  EXPECT_LE(std::abs(top - (kButtonHeight - bottom)), 2);                       // and down

  DestroyWindow(parent);
  DeleteObject(font);
}

}  // namespace
