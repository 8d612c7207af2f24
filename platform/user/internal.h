// Functions the parts of the window system call on each other: painting bookkeeping,
// focus and capture clean-up, top-level presentation.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/user/icon_file.h"
#include "platform/user/window.h"

#define ERROR_CANNOT_FIND_WND_CLASS 1407L
#define ERROR_TLW_WITH_WSCHILD 1406L
#define ERROR_CLASS_DOES_NOT_EXIST 1411L
#define ERROR_CLASS_HAS_WINDOWS 1412L
#define ERROR_INVALID_INDEX 1413L
#define ERROR_NO_TIMER_RESOURCES 1410L
#define ERROR_WINDOW_OF_OTHER_THREAD 1408L

namespace platform::user {

// Signed client coordinates packed in a mouse message's lParam.
inline POINT PointOf(LPARAM lparam) {
  return POINT{static_cast<short>(lparam & 0xFFFF), static_cast<short>((lparam >> 16) & 0xFFFF)};
}
inline LPARAM LparamOf(POINT p) {
  return static_cast<LPARAM>(static_cast<DWORD>(static_cast<WORD>(p.x)) | (static_cast<DWORD>(static_cast<WORD>(p.y)) << 16));
}

// Painting (painting.cpp).
// Adds rect (client coordinates; null = whole client) to the window's update area and, as
// RDW_INVALIDATE does without RDW_NOCHILDREN, to the children it covers.
void Invalidate(const WindowPtr& w, const RECT* rect, bool erase, bool children);
// Invalidates the area a window covers in its parent (after it moved or was hidden).
void InvalidateCovered(const Window& w);
// Paints the window now if it has a pending update, then its children (RDW_UPDATENOW).
void PaintNow(const WindowPtr& w, bool children);
void ClearUpdate(Window& w);
void FrameChanged(const WindowPtr& w);
HDC WindowDc(const Window& w);
void PresentWindow(const Window& w, bool client_only);

// Top-level windows and their pixels (surfaces.cpp).
void CreateTopLevelSurface(const WindowPtr& w);
void ResizeTopLevelSurface(const WindowPtr& w);
void DestroyTopLevelSurface(Window& w);
void PresentTopLevel(const Window& top, const RECT& dirty_in_top);
void ShowNative(const Window& w, bool visible);
void MoveNative(const Window& w);
void MinimizeNative(const Window& w, bool minimized);
// Hands the desktop the icons of a top-level window: its own (WM_SETICON), else its class's.
void IconsToNative(const Window& w);

// Messages and timers (messages.cpp).
void PumpDisplay();
UINT_PTR SetSystemTimer(HWND hwnd, UINT_PTR id, UINT elapse_ms, TIMERPROC proc);
bool KillSystemTimer(HWND hwnd, UINT_PTR id);

// Keyboard (keyboard.cpp): the character a key gives with the key state, 0 for none. The
// backend's own character for the key, when it knows one, rides in bits 16..23 of lParam
// (where the original keeps the scan code, which nothing here reads).
unsigned KeyChar(UINT vk, LPARAM lparam, const std::array<BYTE, 256>& key_state);

// Focus, activation and input state (focus.cpp, input_router.cpp).
POINT CursorPosition();
// Gives raw input taken from the queue its target window as the original does when input
// is taken (capture, hit test, focus); with `remove` also its side effects (activation,
// double clicks, leave tracking). False when nobody gets it.
bool ResolveInput(MSG* msg, bool remove);
HWND GetCaptureWindow();
void InstallInputSink();
void InstallClipboardMirror();
void EnsureIconLoader();
// The pixels of an icon handle (icons.cpp); null for a handle that names none.
std::shared_ptr<const IconPixels> FindIcon(HICON icon);
void ForgetWindowInput(const WindowPtr& w);  // focus, capture, tracking, caret of a dying window
void ActivateAfterHide(const WindowPtr& w);
// The desktop gave the keys to another program: the active window is deactivated (its
// focus kept in its memory), and until the user comes back the program's own activations
// draw their window inactive and ask the desktop for attention instead of taking the keys.
void DesktopFocusLost();
// The user brought the program back (the desktop's focus, a click, a second start).
void DesktopFocusBack();
// Whether a top-level window's caption shows it active: the active one, while the program
// has the keys.
bool DrawnActive(HWND top);
bool ActivateTopLevel(HWND top, bool mouse);
// Activates a top-level window, bringing it forward with the windows that own it; one
// active already is brought forward too.
bool BringForward(HWND top, bool mouse);

// Placement (window_position.cpp).
void ComputeClientArea(const WindowPtr& w);

// Window text and style helpers (window_long.cpp).
void SetStyle(const WindowPtr& w, int index, DWORD value);
// WM_GETTEXT into a buffer of `size` characters; returns the characters copied.
LRESULT CopyText(const std::string& text, WPARAM size, LPARAM buffer);

// Non-client area (frame.cpp).
LRESULT FrameHitTest(const WindowPtr& w, POINT screen);
void PaintFrame(const WindowPtr& w);

// Whether the calling thread owns the window; sets ERROR_WINDOW_OF_OTHER_THREAD if not.
bool OwnedByThisThread(const Window& w);

}  // namespace platform::user
