// Sending, posting, taking and dispatching messages, over the per-thread queues of
// thread_queue.h; timers run on the project clock.
#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <string>

#include "platform/clock/clock.h"
#include "platform/display/display.h"
#include "platform/kernel/handles.h"
#include "platform/user/api_messages.h"
#include "platform/user/internal.h"
#include "platform/user/thread_queue.h"
#include "platform/user/window_class.h"
#include "platform/user/winuser_messages.h"
#include "platform/user/winuser_styles.h"

namespace platform::user {
namespace {

bool IsMouseMessage(UINT message) { return message >= WM_MOUSEFIRST && message <= WM_MOUSELAST; }

// Before a mouse message is handed out, the window under the cursor may set the cursor.
void SendSetCursor(const MSG& msg) {
  // No WM_SETCURSOR is sent for non-mouse messages, for messages without a window, or while any
  // window holds the capture. WPARAM carries the window itself, and LPARAM carries HTCLIENT in the
  // low word and the mouse message in the high word.
  if (!IsMouseMessage(msg.message) || !msg.hwnd || GetCaptureWindow()) return;
  SendMessageA(msg.hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(msg.hwnd), MAKELONG(HTCLIENT, msg.message));
}

}  // namespace

void PumpDisplay() {
  // Does nothing until a display has been chosen, so reading messages works before any display
  // exists.
  if (display::Chosen()) display::Current().Pump();
}

UINT_PTR SetSystemTimer(HWND hwnd, UINT_PTR id, UINT elapse_ms, TIMERPROC proc) {
  WindowPtr w = Peek(hwnd);
  if (!w || !w->queue) return 0;
  // The final true marks this as a system timer, kept apart from a SetTimer timer with the same
  // window and id. An unknown window, or one without a queue, gets 0.
  return w->queue->SetTimer(hwnd, id, elapse_ms, proc, true);
}

bool KillSystemTimer(HWND hwnd, UINT_PTR id) {
  WindowPtr w = Peek(hwnd);
  return w && w->queue && w->queue->KillTimer(hwnd, id, true);
}

}  // namespace platform::user

using namespace platform::user;

// Calls the window procedure now (through the owning thread's queue for another thread).
LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  WindowPtr w = Find(hwnd);
  if (!w || w->destroyed) return 0;
  // For a window of another thread, the call goes through that window's queue rather than calling
  // the procedure on this thread.
  if (w->queue && !w->queue->IsCurrent()) return w->queue->SendFromOtherThread(w, message, wparam, lparam);
  return CallProc(w, message, wparam, lparam);
}

// Queues a message for the window's thread; no window means the calling thread.
BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // Time and cursor position are stamped when the message is posted. GetMessageTime and
  // GetMessagePos later report these values for the last removed message.
  MSG msg{hwnd, message, wparam, lparam, GetTickCount(), CursorPosition()};
  if (!hwnd) {
    // With no window, the message goes to the calling thread's queue, and this always succeeds.
    ThreadQueue::Current()->Post(msg);
    return TRUE;
  }
  WindowPtr w = Find(hwnd);
  // Posting to a destroyed window, or to one without a queue, fails without queuing anything.
  if (!w || w->destroyed || !w->queue) return FALSE;
  w->queue->Post(msg);
  return TRUE;
}

void PostQuitMessage(int exit_code) { ThreadQueue::Current()->RequestQuit(exit_code); }

BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT filter_min, UINT filter_max, UINT remove) {
  if (!msg) return FALSE;
  PumpDisplay();
  const auto& queue = ThreadQueue::Current();
  for (;;) {
    bool raw = false;
    if (!queue->Take(msg, hwnd, filter_min, filter_max, remove, &raw)) return FALSE;
    // Raw input that ResolveInput gives to nobody is skipped, and the loop takes the next message
    // instead of returning it.
    if (raw && !ResolveInput(msg, (remove & PM_REMOVE) != 0)) {
      if (!(remove & PM_REMOVE)) {
        // Nobody gets it, but a press still has its effects (a beep, the modal dialog
        // brought forward) once, as it is dropped.
        MSG dropped = *msg;
        // When only peeking, the unresolved raw entry would stay at the head and be found again on
        // every call. It is removed explicitly here, and a copy is resolved once with removal so
        // its side effects happen a single time.
        queue->DropRawInput();
        ResolveInput(&dropped, true);
      }
      continue;
    }
    break;
  }
  if (remove & PM_REMOVE) {
    // Only a removed message becomes the last message, so peeking without PM_REMOVE leaves
    // GetMessageTime and GetMessagePos unchanged.
    queue->last_message = *msg;
    SendSetCursor(*msg);
  }
  return TRUE;
}

// Waits for the next message; FALSE for WM_QUIT, -1 for a bad window filter.
BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT filter_min, UINT filter_max) {
  if (!msg) return -1;
  // The value -1 is accepted as a filter without a window lookup. Any other non-null handle must
  // name an existing window.
  if (hwnd && hwnd != reinterpret_cast<HWND>(-1) && !Find(hwnd)) return -1;
  const auto& queue = ThreadQueue::Current();
  while (!PeekMessageA(msg, hwnd, filter_min, filter_max, PM_REMOVE)) queue->Wait(INFINITE);
  return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL WaitMessage() {
  ThreadQueue::Current()->Wait(INFINITE);
  return TRUE;
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  // The character is derived from the thread's own key state. TRUE is returned for every key-down,
  // even one that yields no character.
  unsigned ch = KeyChar(static_cast<UINT>(msg->wParam), msg->lParam, ThreadQueue::Current()->key_state);
  if (ch) PostMessageA(msg->hwnd, msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, ch, msg->lParam);
  return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg) {
  if (!msg) return 0;
  // A timer message whose LPARAM holds a callback calls that callback instead of a window
  // procedure. It is skipped if the timer no longer exists, so a message queued before KillTimer
  // does nothing.
  if ((msg->message == WM_TIMER || msg->message == WM_SYSTIMER) && msg->lParam) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    if (!ThreadQueue::Current()->HasTimer(msg->hwnd, msg->wParam, proc, msg->message == WM_SYSTIMER)) return 0;
    proc(msg->hwnd, msg->message, msg->wParam, GetTickCount());
    return 0;
  }
  if (!msg->hwnd) return 0;
  WindowPtr w = Find(msg->hwnd);
  // Only windows owned by the calling thread are dispatched. A message for another thread's window
  // returns 0.
  if (!w || w->destroyed || !OwnedByThisThread(*w)) return 0;
  return CallProc(w, msg->message, msg->wParam, msg->lParam);
}

DWORD GetMessageTime() { return ThreadQueue::Current()->last_message.time; }

DWORD GetMessagePos() {
  POINT pt = ThreadQueue::Current()->last_message.pt;
  // Each coordinate is cut to 16 bits. For example, x = -1 becomes 0xFFFF in the low word.
  return static_cast<DWORD>(MAKELONG(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
}

BOOL InSendMessage() { return ThreadQueue::Current()->InSendFromOtherThread() ? TRUE : FALSE; }

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (!proc) return 0;
  return proc(hwnd, message, wparam, lparam);
}

// Registered messages: one process-wide number per name (names compare without case).
UINT RegisterWindowMessageA(LPCSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  static std::mutex mutex;
  // The map is allocated once and never deleted. The mutex guards both the map and next.
  static std::map<std::string, UINT>* names = new std::map<std::string, UINT>;
  static UINT next = 0xC000;
  std::string key(name);
  // Keys are lowercased, so "MyMsg" and "MYMSG" get the same number.
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::lock_guard<std::mutex> hold(mutex);
  // A name seen before returns its stored number. A new name is stored with next.
  auto [it, added] = names->emplace(key, next);
  if (added) {
    // Numbers run from 0xC000 to 0xFFFE. When next reaches 0xFFFF, the new name is erased again
    // and the call fails with ERROR_NOT_ENOUGH_MEMORY.
    if (next == 0xFFFF) {
      names->erase(it);
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return 0;
    }
    ++next;
  }
  return it->second;
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse_ms, TIMERPROC proc) {
  return SetCoalescableTimer(hwnd, id, elapse_ms, proc, 0);
}

UINT_PTR SetCoalescableTimer(HWND hwnd, UINT_PTR id, UINT elapse_ms, TIMERPROC proc, ULONG tolerance_ms) {
  // The tolerance is capped at 0x7FFFFFFF before it is narrowed to UINT.
  UINT tolerance = static_cast<UINT>(std::min<ULONG>(tolerance_ms, 0x7FFFFFFF));
  if (!hwnd) return ThreadQueue::Current()->SetTimer(nullptr, id, elapse_ms, proc, false, tolerance);
  WindowPtr w = Find(hwnd);
  // A timer can only be set on a live window owned by the calling thread. Otherwise the result is
  // 0.
  if (!w || w->destroyed || !OwnedByThisThread(*w)) return 0;
  return w->queue->SetTimer(hwnd, id, elapse_ms, proc, false, tolerance);
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  if (!hwnd) return ThreadQueue::Current()->KillTimer(nullptr, id, false) ? TRUE : FALSE;
  WindowPtr w = Peek(hwnd);
  // If the window cannot be looked up or has no queue, the calling thread's queue is asked to kill
  // the timer instead.
  const auto& queue = w && w->queue ? w->queue : ThreadQueue::Current();
  return queue->KillTimer(hwnd, id, false) ? TRUE : FALSE;
}
