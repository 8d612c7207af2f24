#pragma once

// The stacking order of some top-level windows, front first: in the window system's own
// order, and as the headless desktop shows them.
#include <algorithm>
#include <vector>

#include "platform/display/headless.h"
#include "platform/user/window_system.h"
#include "platform/user/winuser.h"

namespace test_support {

inline std::vector<HWND> FrontFirst(const std::vector<HWND>& of) {
  std::vector<HWND> order;
  for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
    if (std::count(of.begin(), of.end(), h)) order.push_back(h);
  return order;
}

inline std::vector<HWND> ShownFrontFirst(const std::vector<HWND>& of) {
  std::vector<HWND> order;
  for (const auto& top : platform::display::headless::TopLevels()) {  // bottom first
    HWND h = platform::user::WindowOfNative(top.window);
    if (std::count(of.begin(), of.end(), h)) order.insert(order.begin(), h);
  }
  return order;
}

}  // namespace test_support
