// What the split page's unit keeps for the whole process: showing the page again does not
// reset it, so a deck left in the tray does not start a split when the operator comes back
// to the page. Shared with the test support that puts part of it back as at program start;
// not part of the page's interface.
#pragma once

#include "app/dealing/tray_debounce.h"
#include "common/regexp/regexp.h"
#include "platform/types/wintypes.h"

namespace split_unit {

struct UnitState {
  int inService = 0;
  TrayDebounce tray;
  DWORD nextStat = 0;
  Regexp removal;
  bool removalCompiled = false;
};

UnitState& Unit();

}  // namespace split_unit
