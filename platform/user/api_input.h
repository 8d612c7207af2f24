// Windows-style functions of input: focus and activation, mouse capture and leave
// tracking, keyboard state, the cursor, the caret and the beep.
#pragma once

#include "platform/user/winuser_types.h"

HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();

HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();
// TME_LEAVE: WM_MOUSELEAVE is posted once when the cursor leaves the window's client area
// (onto a child or the frame too), at once when it is not over it now; then tracking ends.
BOOL TrackMouseEvent(TRACKMOUSEEVENT* track);
BOOL _TrackMouseEvent(TRACKMOUSEEVENT* track);

// Key state as of the last input message taken from the thread's queue (high bit: down,
// low bit: toggled), and the state right now (high bit: down).
SHORT GetKeyState(int vk);
SHORT GetAsyncKeyState(int vk);

BOOL GetCursorPos(LPPOINT point);
BOOL SetCursorPos(int x, int y);
// A system cursor (no instance, an IDC_* id) or a cursor the program registered (the
// program's instance and the resource id).
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();

BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height);
BOOL DestroyCaret();
BOOL ShowCaret(HWND hwnd);
BOOL HideCaret(HWND hwnd);
BOOL SetCaretPos(int x, int y);
BOOL GetCaretPos(LPPOINT point);
UINT GetCaretBlinkTime();
UINT GetDoubleClickTime();

BOOL MessageBeep(UINT type);
