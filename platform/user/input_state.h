// The calling thread's input state: keyboard focus, active window, mouse capture, leave
// tracking and the caret. The cursor position and the asynchronous key state are the
// process's (one mouse, one keyboard).
#pragma once

#include <array>

#include "platform/user/window.h"

namespace platform::user {

struct CaretState {
  HWND owner = nullptr;
  int width = 0;
  int height = 0;
  POINT pos{0, 0};
  int hide_count = 1;   // CreateCaret leaves it hidden; ShowCaret counts down
  bool drawn = false;   // currently inverted on the owner's surface
  bool blink_on = true;
};

struct InputState {
  HWND focus = nullptr;
  HWND active = nullptr;
  HWND capture = nullptr;
  HWND tracking = nullptr;  // TrackMouseEvent(TME_LEAVE)
  // The desktop gave the keys to another program and has not given them back: the active
  // window, if the program activated one meanwhile, is drawn inactive.
  bool away = false;
  CaretState caret;
};

InputState& Input();

// Process-wide.
std::array<BYTE, 256>& AsyncKeys();
POINT& Cursor();

// The caret around painting (caret.cpp): hidden before a window of its top-level window
// paints and shown again after.
void CaretBeforePaint(const Window& w);
void CaretAfterPaint(const Window& w);
void CaretSurfaceLost(const Window& top);

}  // namespace platform::user
