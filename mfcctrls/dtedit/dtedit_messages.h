// The messages between the date-time edit control's parts, and the two key forms its edit
// field and drop button share.
#pragma once

#include "platform/afx/afxwin.h"

// Closes the calendar; wParam 1 cancels (the text shown when it opened comes back). The
// result is 1 when a calendar was open, else 0.
#define WM_DTEDIT_CLOSECALENDAR (WM_USER + 1)
// Re-creates a control subclassed from a dialog template, so that its children are made.
#define WM_DTEDIT_RECREATE (WM_USER + 2)
// The child ids.
#define IDC_DTEDIT_EDIT 1
#define IDC_DTEDIT_BUTTON 2
#define IDC_DTEDIT_MONTHCAL 3

namespace dtedit {

// Enter (keep) or Esc (cancel) sent to the control as WM_DTEDIT_CLOSECALENDAR; TRUE when a
// calendar was open and the key is used up.
BOOL ForwardCloseKey(CWnd* sender, const MSG* pMsg);
// Posts the drop button's click to the control, with the sender's next sibling.
void PostDropClick(CWnd* sender);

}  // namespace dtedit
