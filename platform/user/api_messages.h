// Windows-style functions of the message queue: sending and posting, the per-thread
// queue with GetMessage / PeekMessage, dispatching, window procedures and timers.
//
// Order in which a thread's queue hands out messages: messages sent from other threads
// (handled inside the call, never returned), posted messages, input, the quit request of
// PostQuitMessage, WM_PAINT for windows with an update area, then WM_TIMER of due timers.
#pragma once

#include "platform/user/winuser_types.h"

LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
void PostQuitMessage(int exit_code);

BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT filter_min, UINT filter_max);
BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT filter_min, UINT filter_max, UINT remove);
BOOL WaitMessage();
// Turns WM_KEYDOWN / WM_SYSKEYDOWN into a posted WM_CHAR / WM_SYSCHAR.
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);
DWORD GetMessageTime();
DWORD GetMessagePos();
BOOL InSendMessage();

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

// Process-wide message numbers by name (0xC000..0xFFFF), the same for every caller.
UINT RegisterWindowMessageA(LPCSTR name);

// Timers of the calling thread, on the project clock. WM_TIMER is delivered to disabled
// windows too, and at most one is pending per timer.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse_ms, TIMERPROC proc);
// A timer that may fire up to tolerance_ms late: it fires at the first wake-up of the
// thread after it falls due, so that it wakes the thread itself only when nothing else
// has. A tolerance of 0 makes it a plain timer.
UINT_PTR SetCoalescableTimer(HWND hwnd, UINT_PTR id, UINT elapse_ms, TIMERPROC proc, ULONG tolerance_ms);
BOOL KillTimer(HWND hwnd, UINT_PTR id);
