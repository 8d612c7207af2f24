// The class library's tooltips: a window that called EnableToolTips(TRUE) is asked, on
// every mouse message in it or in its children, which tool lies under the cursor
// (CWnd::OnToolHitTest, -1 for none). The thread's one tooltip control then holds exactly
// that tool, so it times the hover and asks the tool's window for the text with
// TTN_NEEDTEXTA, which its map routes with ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, ...).
//
// OnToolHitTest fills TOOLINFO: hwnd (this window when left null), uId, rect (client
// coordinates of hwnd) and lpszText, which is LPSTR_TEXTCALLBACK or a string that outlives
// the call (the tooltip keeps a copy; nothing is freed).
#pragma once

#include "platform/comctl/tooltip_control.h"
#include "platform/types/wintypes.h"

namespace platform::afx {

// Offers a message of the pre-translation walk to the tooltip machinery: mouse messages
// update the tool under the cursor and are relayed to the tooltip; a key press hides it.
void FilterToolTipMessage(const MSG* msg);
// The thread's tooltip window, null before a window with tooltips first saw the mouse.
HWND ThreadToolTip();

}  // namespace platform::afx
