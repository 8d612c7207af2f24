// Files dropped on a window: the HDROP that WM_DROPFILES carries (wParam) and the shell
// functions that read it. A window takes drops only with WS_EX_ACCEPTFILES
// (CWnd::DragAcceptFiles); whatever delivers a drop (a desktop drag-and-drop bridge, a
// test) makes the handle with MakeDrop and posts it, and the receiver ends it with
// DragFinish. All of it belongs to the user-interface thread.
#pragma once

#include <string>
#include <vector>

#include "platform/afx/afx_wnd.h"

// With index 0xFFFFFFFF the number of files. Otherwise the length of that file's path
// (without the NUL), and the path cut to size - 1 characters with its NUL when file is
// given; 0 for an unknown handle or index.
UINT DragQueryFileA(HDROP drop, UINT index, LPSTR file, UINT size);
#define DragQueryFile DragQueryFileA
// Ends the drop; the handle is invalid afterwards (a second call does nothing).
void DragFinish(HDROP drop);
// Sets or clears WS_EX_ACCEPTFILES.
void DragAcceptFiles(HWND hwnd, BOOL accept);

namespace platform::afx {

// A new drop of these paths, valid until DragFinish.
HDROP MakeDrop(std::vector<std::string> paths);

}  // namespace platform::afx
