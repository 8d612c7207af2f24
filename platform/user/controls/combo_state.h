// The combo box's state and its drop-down list (combo_popup.cpp); the window procedure is
// in combobox.cpp.
#pragma once

#include "platform/user/controls/list_model.h"
#include "platform/user/window.h"

namespace platform::user {

struct ComboState : ControlData {
  ListModel items;
  int selection = -1;
  int hot = -1;           // the highlighted item of the open list
  int item_height = 16;
  int drop_height = 100;  // the height the control was created with: field and list
  int top = 0;            // first item shown in the open list
  HFONT font = nullptr;
  bool focused = false;
  HWND popup = nullptr;   // the open list
};

constexpr char kComboListClass[] = "ComboLBox";
LRESULT ComboListProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

void OpenDropDown(HWND combo, ComboState& state);
// Closes the open list; `choose` takes its highlighted item as the selection.
void CloseDropDown(HWND combo, ComboState& state, bool choose);
// Where the open list stands on the screen.
RECT DropRect(HWND combo, const ComboState& state);
// Highlights an item of the open list and scrolls it into view.
void Highlight(ComboState& state, int index);

}  // namespace platform::user
