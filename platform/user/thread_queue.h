// The message queue of one thread: posted messages, input, the quit request, windows
// waiting to be painted, timers, and messages sent from other threads. Windows belong to
// the queue of the thread that created them.
//
// Posting and waking may come from any thread; taking, waiting, painting and timers are
// the owning thread's.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/user/window.h"

namespace platform::user {

class ThreadQueue {
 public:
  // The calling thread's queue, made on first use.
  static const std::shared_ptr<ThreadQueue>& Current();

  bool IsCurrent() const { return std::this_thread::get_id() == m_thread; }

  void Post(const MSG& msg);
  void PostInput(const MSG& msg);
  void RequestQuit(int exit_code);
  void Wake();
  void SetPaintPending(HWND hwnd, bool pending);

  // The next message passing the filter, in the queue's order; with PM_REMOVE it is taken
  // off (a WM_PAINT stays until its window is validated). Messages sent from other threads
  // are handled first. False when nothing passes.
  // Raw input (mouse and keys not yet given a window: hwnd null) is marked through `raw`;
  // the caller resolves its target, as the original does when input is taken.
  bool Take(MSG* out, HWND filter, UINT min, UINT max, UINT flags, bool* raw = nullptr);
  // Drops the first raw input record (one whose target turned out to be nobody).
  void DropRawInput();
  // Waits until something arrives after the last Take that found nothing, a timer falls
  // due, or timeout_ms of the clock pass.
  void Wait(DWORD timeout_ms);
  // True when a posted, input, quit, paint or due-timer message is waiting.
  bool HasWaiting();

  // A timer with a tolerance fires at the first wake-up of the thread after it falls due,
  // and wakes the thread itself only once the tolerance has passed too.
  UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse_ms, TIMERPROC proc, bool system, UINT tolerance_ms = 0);
  bool KillTimer(HWND hwnd, UINT_PTR id, bool system);
  void KillTimers(HWND hwnd);
  // Whether a live timer of this queue has that window, id and procedure (DispatchMessage
  // calls a WM_TIMER's procedure only then, so a posted WM_TIMER cannot name any address).
  bool HasTimer(HWND hwnd, UINT_PTR id, TIMERPROC proc, bool system);

  // SendMessage to a window of this queue from another thread: waits for the answer while
  // handling messages sent to the calling thread.
  LRESULT SendFromOtherThread(const WindowPtr& target, UINT message, WPARAM wparam, LPARAM lparam);
  bool InSendFromOtherThread() const { return m_in_cross_send > 0; }

  // Key state as of the last input message taken (index: virtual key).
  std::array<BYTE, 256> key_state{};
  MSG last_message{};

 private:
  struct Timer {
    HWND hwnd;
    UINT_PTR id;
    UINT elapse;
    TIMERPROC proc;
    std::uint64_t due;
    bool system;
    UINT tolerance;
  };
  struct Sent {
    WindowPtr target;
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    LRESULT result = 0;
    bool done = false;
    std::shared_ptr<ThreadQueue> sender;
  };

  ThreadQueue() : m_thread(std::this_thread::get_id()) {}
  void Bump();
  void HandleSent();
  bool Passes(const MSG& msg, HWND filter, UINT min, UINT max) const;
  bool TakeFrom(std::deque<MSG>& from, MSG* out, HWND filter, UINT min, UINT max, UINT flags);
  bool TakeRaw(MSG* out, HWND filter, UINT min, UINT max, UINT flags);
  bool TakePaint(MSG* out, HWND filter, UINT min, UINT max);
  bool TakeTimer(MSG* out, HWND filter, UINT min, UINT max, UINT flags);
  // When the next timer falls due; tolerated: when it must wake the thread at the latest,
  // its due time plus its tolerance.
  std::uint64_t NextDue(bool tolerated = false) const;
  void NoteKeyState(const MSG& msg);

  std::thread::id m_thread;
  std::mutex m_mutex;
  std::condition_variable_any m_cv;
  std::uint64_t m_sequence = 0;
  std::uint64_t m_seen = 0;
  std::deque<MSG> m_posted;
  std::deque<MSG> m_input;
  bool m_quit = false;
  int m_quit_code = 0;
  std::vector<HWND> m_paint;
  std::vector<Timer> m_timers;
  UINT_PTR m_next_thread_timer = 1;
  std::deque<std::shared_ptr<Sent>> m_sent;
  int m_in_cross_send = 0;
};

}  // namespace platform::user
