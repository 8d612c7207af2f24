// The list box control's state and its drawing (listbox_paint.cpp); the window procedure
// is in listbox.cpp.
#pragma once

#include "platform/user/controls/list_model.h"
#include "platform/user/window.h"

namespace platform::user {

struct ListBoxState : ControlData {
  ListModel items;
  int selection = -1;  // single-selection lists
  int caret = 0;       // the item with the focus rectangle
  int top = 0;         // first item shown
  int item_height = 0;
  HFONT font = nullptr;
  bool focused = false;
  bool tracking = false;
};

bool OwnerDrawn(HWND hwnd);
bool KeepsStrings(HWND hwnd);
int VisibleItems(HWND hwnd, const ListBoxState& state);
RECT ItemRect(HWND hwnd, const ListBoxState& state, int index);
void PaintListBox(HWND hwnd, ListBoxState& state);
// Redraws one item now: owner-drawn lists get WM_DRAWITEM with that action.
void RedrawItem(HWND hwnd, ListBoxState& state, int index, UINT action);
void UpdateListScrollBar(HWND hwnd, const ListBoxState& state);

}  // namespace platform::user
