// The registered window messages of the extended list family (the list, its header and
// the combo drop-down). Each is registered by name at start-up, so every window of the
// process sees the same number; the numbers are only valid after static initialisation.
#pragma once

#include "platform/types/wintypes.h"

// Any window -> the header: move hidden columns behind the visible ones; answers 1.
extern const UINT RWM_HEADER_REORDER;
// Drop-down -> its owner (the list), wParam 0, lParam 0; the list answers 0.
extern const UINT RWM_COMBO_ENTER;
extern const UINT RWM_COMBO_ESCAPE;
extern const UINT RWM_COMBO_MOVE;
extern const UINT RWM_COMBO_CLICK;
// Registered for the choice made in a combo cell.
extern const UINT RWM_CELL_CHOICE;
// List -> its parent: (item, column) of a check box clicked.
extern const UINT RWM_CHECK_CLICKED;
// List -> its parent: (control id, item); an answer of 2 to the -ING forms refuses.
extern const UINT RWM_ITEM_SELECTED;
extern const UINT RWM_ITEM_SELECTING;
extern const UINT RWM_ITEM_UNSELECTED;
extern const UINT RWM_ITEM_UNSELECTING;
// List -> its parent: (control id, 0) after a column width changed.
extern const UINT RWM_COLUMN_WIDTH;
// List -> its parent: (control id, sort column) after a sort.
extern const UINT RWM_SORTED;
