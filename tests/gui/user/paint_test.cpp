// Painting: invalidation gives WM_PAINT only when the queue has nothing else, the update
// area and erasing, synchronous UpdateWindow and RedrawWindow(RDW_UPDATENOW), parents
// before children, and what ends up in the window's pixels.
#include "platform/gdi/gdi.h"
#include "user_fixture.h"

namespace user_test {
namespace {

class PaintTest : public UserTest {};

COLORREF g_fill = RGB(255, 0, 0);

bool PaintRed(HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT* result) {
  if (message != WM_PAINT) return false;
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  HBRUSH brush = CreateSolidBrush(g_fill);
  RECT client;
  GetClientRect(hwnd, &client);
  FillRect(dc, &client, brush);
  DeleteObject(brush);
  EndPaint(hwnd, &ps);
  *result = 0;
  return true;
}

TEST_F(PaintTest, InvalidationPaintsOnceFromTheQueueWithTheUpdateArea) {
  HWND top = MakeTop(0, 0, 100, 100);
  platform::user::PumpPending();
  Log().clear();
  RECT a{10, 10, 20, 20};
  RECT b{30, 5, 40, 15};
  InvalidateRect(top, &a, FALSE);
  InvalidateRect(top, &b, TRUE);
  RECT update;
  ASSERT_TRUE(GetUpdateRect(top, &update, FALSE));
  EXPECT_EQ(update.left, 10);
  EXPECT_EQ(update.top, 5);
  EXPECT_EQ(update.right, 40);
  EXPECT_EQ(update.bottom, 20);
  platform::user::PumpPending();
  EXPECT_EQ(Count(WM_PAINT, top), 1);
  EXPECT_EQ(Count(WM_ERASEBKGND, top), 1);
  EXPECT_FALSE(GetUpdateRect(top, &update, FALSE));
  // Hidden windows collect nothing.
  ShowWindow(top, SW_HIDE);
  InvalidateRect(top, nullptr, TRUE);
  EXPECT_FALSE(GetUpdateRect(top, &update, FALSE));
}

TEST_F(PaintTest, RedrawWindowWithUpdateNowPaintsInsideTheCall) {
  HWND top = MakeTop(0, 0, 100, 100);
  platform::user::PumpPending();
  Log().clear();
  RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  EXPECT_EQ(Count(WM_ERASEBKGND, top), 1);
  EXPECT_EQ(Count(WM_PAINT, top), 1);
  Log().clear();
  InvalidateRect(top, nullptr, FALSE);
  UpdateWindow(top);
  EXPECT_EQ(Count(WM_PAINT, top), 1);
  EXPECT_EQ(Count(WM_ERASEBKGND, top), 0);
  platform::user::PumpPending();
  EXPECT_EQ(Count(WM_PAINT, top), 1);
}

TEST_F(PaintTest, ParentsPaintBeforeTheChildrenTheyCover) {
  HWND top = MakeTop(0, 0, 100, 100);
  HWND child = MakeChild(top, 1, 10, 10, 20, 20);
  platform::user::PumpPending();
  Log().clear();
  InvalidateRect(top, nullptr, TRUE);
  platform::user::PumpPending();
  std::vector<HWND> painted;
  for (const Seen& s : Of(WM_PAINT)) painted.push_back(s.hwnd);
  EXPECT_EQ(painted, (std::vector<HWND>{top, child}));
  // A parent that clips its children leaves them alone.
  SetWindowLongA(top, GWL_STYLE, GetWindowLongA(top, GWL_STYLE) | WS_CLIPCHILDREN);
  platform::user::PumpPending();
  Log().clear();
  InvalidateRect(top, nullptr, TRUE);
  platform::user::PumpPending();
  EXPECT_EQ(Count(WM_PAINT, child), 0);
}

TEST_F(PaintTest, WhatAWindowPaintsIsWhatItShows) {
  SetHook(PaintRed);
  g_fill = RGB(255, 0, 0);
  HWND top = MakeTop(0, 0, 60, 40);
  HWND child = MakeChild(top, 1, 10, 10, 20, 10);
  platform::user::PumpPending();
  platform::user::Pixels pixels = platform::user::CaptureWindow(top, false);
  ASSERT_EQ(pixels.width, 60);
  EXPECT_EQ(pixels.At(0, 0), 0x00FF0000u);
  g_fill = RGB(0, 0, 255);
  RedrawWindow(child, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  pixels = platform::user::CaptureWindow(top, false);
  EXPECT_EQ(pixels.At(15, 15), 0x000000FFu);
  EXPECT_EQ(pixels.At(5, 5), 0x00FF0000u);
  EXPECT_EQ(platform::user::CaptureWindow(child, true).At(0, 0), 0x000000FFu);
  // The headless desktop shows the presented pixels at the window's place.
  EXPECT_EQ(platform::display::headless::ScreenPixel(15, 15), 0x000000FFu);
}

TEST_F(PaintTest, MovingAChildRepaintsWhereItWasAndWhereItIs) {
  HWND top = MakeTop(0, 0, 100, 100);
  HWND child = MakeChild(top, 1, 10, 10, 20, 20);
  platform::user::PumpPending();
  Log().clear();
  MoveWindow(child, 50, 50, 20, 20, TRUE);
  RECT update;
  ASSERT_TRUE(GetUpdateRect(top, &update, FALSE));
  EXPECT_EQ(update.left, 10);
  EXPECT_EQ(update.bottom, 30);
  platform::user::PumpPending();
  EXPECT_EQ(Count(WM_PAINT, child), 1);
}

// Two pages over one place: a field that lost the focus just before its page was hidden
// still has a repaint pending, which must not land on the page shown in its place.
TEST_F(PaintTest, AFieldOfAHiddenPageDrawsNothingOverThePageShownInItsPlace) {
  SetHook(PaintRed);
  g_fill = RGB(255, 0, 0);
  HWND top = MakeTop(0, 0, 300, 160);
  HWND shown = MakeChild(top, 1, 10, 10, 200, 100);
  HWND next = MakeChild(top, 2, 10, 10, 200, 100, WS_CHILD);
  HWND field = CreateWindowExA(0, "Edit", "4711", WS_CHILD | WS_VISIBLE | WS_BORDER, 20, 20, 100, 20, shown,
                               reinterpret_cast<HMENU>(3), nullptr, nullptr);
  HWND button = CreateWindowExA(0, "Button", "Go", WS_CHILD | WS_VISIBLE, 220, 10, 60, 30, top,
                                reinterpret_cast<HMENU>(4), nullptr, nullptr);
  ASSERT_TRUE(field && button);
  SetFocus(field);
  platform::user::PumpPending();
  ASSERT_NE(platform::display::headless::ScreenPixel(10 + 20 + 50, 10 + 20 + 10), 0x00FF0000u) << "the field shows";

  SetFocus(button);  // the field asks to be repainted without the focus...
  ShowWindow(shown, SW_HIDE);  // ...and its page goes before that paint is handled
  ShowWindow(next, SW_SHOW);
  platform::user::PumpPending();
  const std::vector<std::uint32_t> screen = platform::display::headless::Screen();
  const int screen_width = GetSystemMetrics(SM_CXSCREEN);
  int stray = 0;
  for (int y = 30; y < 50; ++y)
    for (int x = 30; x < 130; ++x) stray += screen[static_cast<std::size_t>(y * screen_width + x)] != 0x00FF0000u;
  EXPECT_EQ(stray, 0) << "pixels of the hidden field over the page shown";

  // What a hidden child draws through a DC of its own does not show either.
  HDC dc = GetDC(field);
  RECT all{0, 0, 100, 20};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ReleaseDC(field, dc);
  EXPECT_EQ(platform::display::headless::ScreenPixel(40, 40), 0x00FF0000u);
}

// The caption of a window just as wide as CaptionFitClientWidth asks shows the whole title:
// its pixels match a wide window's; one a little narrower ends it in an ellipsis.
TEST_F(PaintTest, ACaptionAsWideAsItsFitWidthShowsTheWholeTitle) {
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_MODALFRAME;
  auto caption_row = [&](int client_width, int width_of_title_area) {
    RECT frame{0, 0, client_width, 40};
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    HWND top = CreateWindowExA(0, RecorderClass(), "Congratulations", style, 0, 0, frame.right - frame.left,
                               frame.bottom - frame.top, nullptr, nullptr, nullptr, nullptr);
    platform::user::PumpPending();
    platform::user::Pixels pixels = platform::user::CaptureWindow(top, false);
    std::vector<std::uint32_t> row;
    for (int y = 0; y < 20 && y < pixels.height; ++y)
      for (int x = 0; x < width_of_title_area; ++x) row.push_back(pixels.At(x, y));
    DestroyWindow(top);
    return row;
  };
  HWND probe = CreateWindowExA(0, RecorderClass(), "Congratulations", style, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                               nullptr);
  const int fit = platform::user::CaptionFitClientWidth(probe);
  DestroyWindow(probe);
  ASSERT_GT(fit, 40);
  // The caption left of where the close box of each window stands.
  EXPECT_EQ(caption_row(fit, fit - 20), caption_row(fit + 200, fit - 20));
  EXPECT_NE(caption_row(fit - 12, fit - 32), caption_row(fit + 200, fit - 32));
}

}  // namespace
}  // namespace user_test
