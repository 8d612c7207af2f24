// The window system's own interface beyond the Windows-style functions: the hooks the class
// library fills (pre-translation and creation), the modal loop with idle processing, and
// read-back of window pixels for tests and screen dumps.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/user/winuser_types.h"

namespace platform::user {

// Pre-translation. Before a loop of the window system dispatches a message it takes from
// the queue, the message is offered to each window from its target up through the
// target's parents (to the top-level window) by calling the hook with that window; the
// first true ends the walk and the message counts as handled (not dispatched). Messages
// sent with SendMessage never take this path. Without a hook nothing is handled.
using PreTranslateHook = bool (*)(HWND window, MSG* msg);
void SetPreTranslateHook(PreTranslateHook hook);
// Runs the walk for msg; `last_chance` (for example the program's main window) is offered
// the message afterwards when it was not on the path. True: handled.
bool PreTranslateWalk(MSG* msg, HWND last_chance = nullptr);

// Creation hook: called for every window right after its handle exists and before it
// gets its first message (WM_NCCREATE), so the class library can attach its object.
using CreateHook = void (*)(HWND window, const CREATESTRUCTA* create);
void SetCreateHook(CreateHook hook);

// A modal loop. It ends when `dialog` is ended with EndDialog or destroyed, or when it
// takes WM_QUIT (which it posts again for the loop outside). Each message taken goes
// through the pre-translation walk, then (dialog_messages) IsDialogMessage of the dialog,
// then TranslateMessage and DispatchMessage.
//
// Idle: whenever the queue is empty the idle callback is called with a count that starts
// at 0 and restarts after every message except WM_PAINT, WM_SYSTIMER and a mouse move to
// the same place. While it returns true it is called again, but never spinning: each
// further call waits first for the next message, timer or idle_interval_ms of the clock.
// When it returns false the loop sleeps until the next message.
struct ModalLoop {
  HWND dialog = nullptr;
  bool dialog_messages = true;
  HWND last_chance = nullptr;
  std::function<bool(LONG count)> idle;
  DWORD idle_interval_ms = 40;
};
enum class ModalEnd { Ended, Destroyed, Quit };
ModalEnd RunModalLoop(const ModalLoop& loop);
// For an idle handler that wants more idle time but has nothing to do for the next ms
// milliseconds: the loop that called it waits for the next message, timer or ms (in place
// of its idle_interval_ms) before calling it again. Holds for that one wait. A program
// whose idle work comes every 200 ms then wakes five times a second, not twenty-five.
void DeferNextIdle(DWORD ms);

// Handles every message now waiting in the calling thread's queue (paints and due timers
// included) the way a modal loop would, without waiting. Returns the number handled;
// stops early at WM_QUIT, which stays queued.
int PumpPending();

// A window's pixels as shown (0x00RRGGBB, rows top-down): its whole window rectangle
// (client_only false) or its client area, cut to its top-level window.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> data;
  std::uint32_t At(int x, int y) const { return data[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
};
Pixels CaptureWindow(HWND hwnd, bool client_only);

// The client width at which a top-level window's caption bar shows its whole title beside
// the caption's boxes, in the caption's font; at most the screen's width. Windows that
// size themselves to what they hold (message boxes) are at least this wide.
int CaptionFitClientWidth(HWND window);

// Takes the text of the desktop clipboard into the program's clipboard when another
// program holds it (done by itself whenever one of the program's windows is activated
// from outside).
void SyncClipboardFromDesktop();

// The top-level HWND shown by a backend window, for backends and tests.
HWND WindowOfNative(std::uint64_t native);
std::uint64_t NativeOfWindow(HWND top_level);

}  // namespace platform::user
