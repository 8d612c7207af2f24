// MPCStatusBar: the status bar the dialogs carry. The program uses it as a plain status
// bar (one stretching pane whose text it sets), which is what the class library's bar
// already is; this class gives it the kit's name and run-time class.
#pragma once

#include "platform/afx/controls/afx_statusbar.h"

class MPCStatusBar : public CStatusBar {
  DECLARE_DYNAMIC(MPCStatusBar)
};
