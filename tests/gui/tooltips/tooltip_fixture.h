// Shared by the tooltip tests: the headless display, a stopped clock and helpers to hover
// and to read the pop-up.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/user/winuser.h"

namespace tooltip_test {

class ToolTipTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A window class with a white background (registering it again is harmless).
  static void RegisterTestClass(const char* name, WNDPROC proc);
  static void Pump();
  // Lets the clock run in steps, handling the messages due after each.
  static void RunTimers(unsigned ms);
  // Moves the cursor to a point in a window's client area.
  static POINT MoveTo(HWND hwnd, int x, int y);
  static bool Shown(HWND tip);
  static std::string TextOf(HWND tip);
};

}  // namespace tooltip_test
