// The edit control's state and its drawing, layout and caret placement (edit_paint.cpp);
// the window procedure is in edit_control.cpp.
#pragma once

#include "platform/user/controls/edit_buffer.h"
#include "platform/user/controls/edit_view.h"
#include "platform/user/window.h"

namespace platform::user {

struct EditState : ControlData {
  EditBuffer buffer;
  EditView view;
  HFONT font = nullptr;
  HFONT measured_font = nullptr;
  bool measured = false;
  int line_height = 16;
  char password = 0;
  bool focused = false;
  bool tracking = false;  // selecting with the mouse
};

bool IsMultiline(HWND hwnd);
// Lays the text out again for the current size and font; keeps the scroll in range and
// the scroll bar in step.
void Relayout(HWND hwnd, EditState& state);
// Scrolls so that the caret shows, then moves the caret there.
void ShowCaretPosition(HWND hwnd, EditState& state);
// Moves the caret to its character without scrolling (it may then be out of sight).
void PlaceCaret(HWND hwnd, EditState& state);
std::size_t PositionAt(HWND hwnd, EditState& state, POINT client);
int VisibleLines(HWND hwnd, const EditState& state);
void ScrollToLine(HWND hwnd, EditState& state, long line);
void PaintEdit(HWND hwnd, EditState& state);

}  // namespace platform::user
