#include "mfcctrls/xlistctrl/xlistctrl_data.h"

#include "platform/gdi/user_draw.h"

// Colours are the system's colour values, so a new cell is drawn like a plain list cell.
XLISTCTRLDATA::XLISTCTRLDATA()
    : crText(::GetSysColor(COLOR_WINDOWTEXT)),
      crBackground(::GetSysColor(COLOR_WINDOW)),
      crBar(::GetSysColor(COLOR_WINDOWTEXT)) {}
