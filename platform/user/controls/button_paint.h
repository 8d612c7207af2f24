// The button control's state and drawing (push, check, radio, group box, owner-drawn).
#pragma once

#include "platform/user/window.h"

namespace platform::user {

struct ButtonState : ControlData {
  UINT check = 0;         // BST_UNCHECKED, BST_CHECKED, BST_INDETERMINATE
  bool pushed = false;    // shown pressed
  bool focused = false;
  bool tracking = false;  // the left button went down on it and it holds the capture
  bool space_down = false;
  HFONT font = nullptr;
  HANDLE image = nullptr;
};

void PaintButton(HWND hwnd, ButtonState& state);
// WM_DRAWITEM to the parent for an owner-drawn button; dc null means a DC of its own.
void DrawOwnerButton(HWND hwnd, const ButtonState& state, UINT action, HDC dc);

// Text of a control drawn greyed when it is disabled (raised highlight under grey).
void DrawControlText(HDC dc, const std::string& text, RECT rect, UINT format, bool enabled);

}  // namespace platform::user
