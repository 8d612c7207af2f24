// Shared by the window-kit tests: the headless display, a visible top-level host window
// with class-library object, and clean-up of windows, input and clock between tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/afx/afx_wnd.h"
#include "platform/user/winuser.h"

namespace kits_test {

class KitsGuiTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

 public:
  // A child push button of the host, at client (x, y).
  HWND MakeButton(int id, int x, int y, int width = 100, int height = 30);
  // The screen point of a client point of a window.
  static POINT ScreenOf(HWND hwnd, int x, int y);
  static POINT CentreOf(HWND hwnd);

  CWnd m_host;
};

}  // namespace kits_test
