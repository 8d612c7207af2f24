// The headless display for tests: a virtual screen of configurable size, input injected
// through the window system's real routing (as if it came from a mouse and keyboard),
// the pixels presented by every top-level window, and scripted answers for message boxes
// and file dialogs. Every function needs the headless backend (UseHeadless() first);
// they run on the user-interface thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/display_backend.h"

namespace platform::display::headless {

// Screen size; 1024 x 768 until changed. Change it before windows are created.
void SetScreenSize(int width, int height);

// Input. Coordinates are screen coordinates. The window system turns them into queued
// messages at once; they are handled when the thread next gets its messages.
void MouseMove(POINT screen);
void MouseDown(POINT screen, MouseButton button = MouseButton::Left);
void MouseUp(POINT screen, MouseButton button = MouseButton::Left);
void Click(POINT screen, MouseButton button = MouseButton::Left);  // move, down, up
void Wheel(POINT screen, int delta);
void KeyDown(UINT vk, unsigned ch = 0);
void KeyUp(UINT vk);
void Key(UINT vk, unsigned ch = 0);  // down and up
// Types printable ASCII text and "\t", "\r", "\b" as key presses, with Shift where a US
// keyboard needs it.
void Type(std::string_view text);
// The desktop's close box of a top-level window.
void RequestClose(NativeWindow window);
// The desktop iconifies a top-level window or brings it back (its task bar).
void RequestMinimized(NativeWindow window, bool minimized);
// The desktop moves a top-level window (a window manager's drag) to a screen point.
void RequestMove(NativeWindow window, POINT screen);
// The desktop gives the keyboard focus to a top-level window, or takes it away to another
// program; coming back, it tells the keys held then (as virtual-key codes).
void FocusLost(NativeWindow window);
void FocusGained(NativeWindow window, const std::vector<UINT>& held = {});

// The virtual screen: every shown top-level window's presented pixels in stacking order
// over a black desktop (0x00RRGGBB, rows top-down).
std::vector<std::uint32_t> Screen();
std::uint32_t ScreenPixel(int x, int y);
// Top-level windows as the desktop sees them.
struct TopLevelState {
  NativeWindow window;
  RECT rect;
  bool visible;
  bool minimized;  // iconified: kept off the virtual screen
  std::string title;
  std::vector<WindowIcon> icons;  // what the task bar would show
  bool attention;  // the program asked the desktop to point the user to it
};
std::vector<TopLevelState> TopLevels();  // bottom first

// Message boxes: answers are taken in order, one per box. A box with no answer queued is
// closed at once with its default button and recorded as not scripted.
void AnswerMessageBox(int button, DWORD after_ms = 0);
std::vector<MessageBoxRecord> ShownMessageBoxes();
void ClearMessageBoxes();

// File dialogs: a path, or nullopt to cancel. With none queued a dialog is cancelled,
// unless ShowFileDialogs(true) asked for the real choosers (the desktop's through the
// portal, or the program's own) to come up and be driven by the test.
void AnswerFileDialog(std::optional<std::string> path);
void ShowFileDialogs(bool show);

// What the program asked of the desktop: beeps, the cursor shape, the clipboard.
int BeepCount();
PointerShape CurrentCursor();
// The desktop clipboard of "other programs": what Fetch returns while this process does
// not hold the clipboard, and what this process offered when it does.
void SetForeignClipboard(std::string mime, std::vector<std::uint8_t> data);
std::optional<std::vector<std::uint8_t>> RequestOffered(std::string_view mime);

// Forgets scripts, records and the foreign clipboard (between tests).
void ResetScript();

}  // namespace platform::display::headless
