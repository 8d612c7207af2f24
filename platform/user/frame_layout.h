// Where the parts of a window's non-client area lie, in window coordinates (the window
// rectangle's top-left corner is 0, 0). Empty rectangles for parts a window does not have.
#pragma once

#include "platform/user/window.h"

namespace platform::user {

struct FrameLayout {
  RECT outer{};    // the whole window
  RECT edges{};    // inside the border: where a client or static edge starts
  RECT caption{};  // top-level windows with WS_CAPTION
  RECT close{};     // the close box of a caption with WS_SYSMENU
  RECT minimize{};  // left of it, with WS_MINIMIZEBOX too
  RECT client{};
  RECT vscroll{};
  RECT hscroll{};
};

FrameLayout LayoutFrame(const Window& w);

}  // namespace platform::user
