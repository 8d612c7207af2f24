/*
 * Packs a row's three states into flags and tests those flags against a mask.
 */
#include "mfcctrls/reportctrl/report_row_states.h"

namespace report {

UINT MakeRowStates(bool selected, bool checked, bool focused) {
  return (selected ? ROW_SELECTED : ROW_UNSELECTED) | (checked ? ROW_CHECKED : ROW_UNCHECKED) |
         (focused ? ROW_FOCUSED : ROW_UNFOCUSED);
}

bool RowStatesMatch(UINT states, UINT flags) {
  if (flags == 0) return false;
  if (flags & ROW_ANY) return true;
  // States SELECTED|CHECKED|FOCUSED match the mask SELECTED|CHECKED.
  return (states & flags) == flags;
}

}  // namespace report
