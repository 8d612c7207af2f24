/*
 * Puts the split page unit's process-wide tray debounce and STAT time back.
 */
#include "tests/support/split/split_test_support.h"

#include "app/pages/split/split_unit_state.h"

void ResetSplitUnitStateForTest() {
  split_unit::UnitState& unit = split_unit::Unit();
  unit.tray = TrayDebounce();
  unit.nextStat = 0;
}
