// The dialog manager's state of one dialog, and the helpers its parts share.
#pragma once

#include "platform/user/dialogs/dialog_template.h"
#include "platform/user/window.h"

namespace platform::user {

struct DialogData : ControlData {
  HFONT font = nullptr;
  bool own_font = false;
  SIZE base{8, 16};  // dialog base units: average character width and height in pixels
  int def_id = 0;    // 0: no default button
  HWND saved_focus = nullptr;
  bool ended = false;
  INT_PTR result = 0;
  HWND disabled_owner = nullptr;  // a modal dialog's owner, enabled again when it ends
};

DialogData* DialogOf(HWND dialog);
bool IsDialogWindow(const Window& w);
bool DialogEnded(HWND dialog);

// Base units of a template's font (DS_SETFONT), or of the system font.
struct DialogFont {
  HFONT font = nullptr;
  bool owned = false;
  SIZE base{8, 16};
};
DialogFont FontForTemplate(const DialogTemplate& dialog_template);
RECT DialogUnitsToPixels(const RECT& units, SIZE base);

// Navigation: the dialog whose tab order holds `dialog` (a child dialog marked
// WS_EX_CONTROLPARENT belongs to its parent's), focus moves of the dialog manager (an edit
// gets its text selected), and the push buttons' default look following the focus.
HWND NavigationRoot(HWND dialog);
void DialogSetFocus(HWND control);
bool IsPushButtonCode(LRESULT code);
// Called by the window core's SetFocus with the focus before and after: the default look
// follows the focus, and a focus taken to no window is kept for the dialog's activation.
void DialogFocusChanged(HWND old_focus, HWND new_focus);
// Gives `framed` alone among the dialog's push buttons the default look, none when null.
void FrameOnly(HWND dialog, HWND framed);

}  // namespace platform::user
