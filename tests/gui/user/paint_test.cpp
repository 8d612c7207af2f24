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

}  // namespace
}  // namespace user_test
