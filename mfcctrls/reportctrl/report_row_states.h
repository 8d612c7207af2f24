// Row states of the report list, combinable as flags to test, count, find and change rows.
#pragma once

#include "platform/types/wintypes.h"

enum : UINT {
  ROW_ANY = 1,         // every row (as a change: nothing)
  ROW_SELECTED = 2,
  ROW_UNSELECTED = 4,
  ROW_CHECKED = 8,
  ROW_UNCHECKED = 16,
  ROW_FOCUSED = 32,
  ROW_UNFOCUSED = 64,
};

// Check-box modes: none, free, at most one row checked, not changeable by the user.
enum : int { CHECKS_NONE = 0, CHECKS_FREE = 1, CHECKS_SINGLE = 2, CHECKS_FIXED = 3 };

namespace report {

// The flags of a row: one of each pair.
UINT MakeRowStates(bool selected, bool checked, bool focused);
// flags 0 never matches, ROW_ANY always, else every flag must be among the states.
bool RowStatesMatch(UINT states, UINT flags);

}  // namespace report
