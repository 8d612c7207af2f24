// The pre-translation walk and the window system's own message loops (modal loops with
// idle processing that never spins, and the pump used by tests).
#include <atomic>
#include <optional>

#include "platform/clock/clock.h"
#include "platform/user/api_messages.h"
#include "platform/user/api_windows.h"
#include "platform/user/dialogs/api_dialogs.h"
#include "platform/user/dialogs/dialog_data.h"
#include "platform/user/internal.h"
#include "platform/user/thread_queue.h"
#include "platform/user/window_system.h"
#include "platform/user/winuser_messages.h"

namespace platform::user {
namespace {

std::atomic<PreTranslateHook> g_pre_translate{nullptr};

// A timer whose handler outlasts its period is due again at once, so the queue never
// empties and the idle handler would never run: a page polling a machine that no longer
// answers (each poll waiting out its time-out) kept the main dialog's machine watch from
// ever noticing. After this long without an idle turn, a timer waits for one.
constexpr std::uint64_t kIdleStarvedMs = 200;

// What the last idle call of this thread asked for the wait after it, if anything; each
// idle call starts without.
thread_local std::optional<DWORD> t_idle_deferral;

bool IsTimer(const MSG& msg) { return msg.message == WM_TIMER || msg.message == WM_SYSTIMER; }

// Messages after which idle processing does not start over, as they come by themselves.
bool KeepsIdleCount(const MSG& msg, POINT& last_move) {
  if (msg.message == WM_PAINT || msg.message == WM_SYSTIMER) return true;
  if (msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE) {
    bool same = msg.pt.x == last_move.x && msg.pt.y == last_move.y;
    last_move = msg.pt;
    return same;
  }
  return false;
}

void Handle(MSG& msg, HWND dialog, bool dialog_messages, HWND last_chance) {
  if (PreTranslateWalk(&msg, last_chance)) return;
  if (dialog_messages && dialog && IsDialogMessageA(dialog, &msg)) return;
  TranslateMessage(&msg);
  DispatchMessageA(&msg);
}

bool Over(HWND dialog, ModalEnd* end) {
  if (!dialog) return false;
  if (!IsWindow(dialog)) {
    *end = ModalEnd::Destroyed;
    return true;
  }
  if (DialogEnded(dialog)) {
    *end = ModalEnd::Ended;
    return true;
  }
  return false;
}

}  // namespace

void SetPreTranslateHook(PreTranslateHook hook) { g_pre_translate = hook; }

void DeferNextIdle(DWORD ms) { t_idle_deferral = ms; }

bool PreTranslateWalk(MSG* msg, HWND last_chance) {
  PreTranslateHook hook = g_pre_translate.load();
  if (!hook || !msg) return false;
  bool met_last_chance = false;
  for (HWND hwnd = msg->hwnd; hwnd;) {
    WindowPtr w = Peek(hwnd);
    if (!w || w->destroyed) break;
    if (hwnd == last_chance) met_last_chance = true;
    if (hook(hwnd, msg)) return true;
    if (IsTopLevel(*w) || !w->IsChild()) break;
    hwnd = w->parent;
  }
  if (last_chance && !met_last_chance && IsWindow(last_chance)) return hook(last_chance, msg);
  return false;
}

ModalEnd RunModalLoop(const ModalLoop& loop) {
  const auto& queue = ThreadQueue::Current();
  bool idle = static_cast<bool>(loop.idle);
  LONG count = 0;
  POINT last_move{-32768, -32768};
  ModalEnd end = ModalEnd::Ended;
  std::uint64_t last_idle = clock::NowMs();
  auto run_idle = [&] {
    last_idle = clock::NowMs();
    t_idle_deferral.reset();
    return loop.idle(count++);
  };
  MSG msg;
  for (;;) {
    if (Over(loop.dialog, &end)) return end;
    if (idle && clock::NowMs() - last_idle >= kIdleStarvedMs && PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE) &&
        IsTimer(msg)) {
      if (!run_idle()) idle = false;
      if (Over(loop.dialog, &end)) return end;
    }
    while (idle && !PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!run_idle()) {
        idle = false;
        break;
      }
      if (Over(loop.dialog, &end)) return end;
      // The handler wants more; wait for the next message, timer or interval rather than
      // calling it again at once.
      if (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) queue->Wait(t_idle_deferral.value_or(loop.idle_interval_ms));
    }
    if (Over(loop.dialog, &end)) return end;
    if (!GetMessageA(&msg, nullptr, 0, 0)) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return ModalEnd::Quit;
    }
    Handle(msg, loop.dialog, loop.dialog_messages, loop.last_chance);
    if (!KeepsIdleCount(msg, last_move)) {
      idle = static_cast<bool>(loop.idle);
      count = 0;
    }
  }
}

int PumpPending() {
  // A window that handles WM_PAINT without validating would keep it coming; the cap keeps
  // such a fault from hanging the caller.
  constexpr int kLimit = 100000;
  int handled = 0;
  MSG msg;
  while (handled < kLimit && PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
    if (msg.message == WM_QUIT) break;
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) break;
    HWND top = msg.hwnd ? TopLevelOf(msg.hwnd) : nullptr;
    WindowPtr top_window = Peek(top);
    bool dialog = top_window && IsDialogWindow(*top_window);
    Handle(msg, top, dialog, nullptr);
    ++handled;
  }
  return handled;
}

}  // namespace platform::user
