/*
 * Keeps one thread's message queue. Any thread may push posted messages, input, quit requests and
 * cross-thread sends under m_mutex, then call Bump, which advances m_sequence and wakes waiters.
 * The owning thread's Take first runs pending sent messages. It then checks, in fixed order,
 * posted messages, raw input, the quit request, windows to paint and due timers, returning the
 * first that passes the filter. When nothing passes, Take records m_sequence, and Wait sleeps
 * until that value moves, a sent message arrives, or a timer's tolerated due time passes. Paint
 * records and timers stay queued across takes.
 */
#include "platform/user/thread_queue.h"

#include <algorithm>

#include "platform/clock/clock.h"
#include "platform/user/key_state.h"
#include "platform/user/winuser_messages.h"

namespace platform::user {
namespace {

// SetTimer clamps elapse times into this range, so a request of 0 ms runs every 10 ms.
constexpr UINT kMinimumTimerMs = 10;
constexpr UINT kMaximumTimerMs = 0x7FFFFFFF;

// Counts parent steps up to the top-level window: 0 for a top-level or unknown window, 1 for its
// direct child. TakePaint uses this to paint shallower windows first.
int Depth(HWND hwnd) {
  int depth = 0;
  for (WindowPtr w = Peek(hwnd); w && !IsTopLevel(*w); w = Peek(w->parent)) ++depth;
  return depth;
}

bool IsKeyMessage(UINT message) { return message >= WM_KEYFIRST && message <= WM_KEYLAST; }

}  // namespace

const std::shared_ptr<ThreadQueue>& ThreadQueue::Current() {
  thread_local std::shared_ptr<ThreadQueue> queue(new ThreadQueue);
  return queue;
}

// Callers hold m_mutex. Wait compares m_sequence with the value Take last saw, to tell new
// arrivals from ones already examined.
void ThreadQueue::Bump() {
  ++m_sequence;
  m_cv.notify_all();
}

void ThreadQueue::Post(const MSG& msg) {
  std::lock_guard<std::mutex> hold(m_mutex);
  m_posted.push_back(msg);
  Bump();
}

void ThreadQueue::PostInput(const MSG& msg) {
  std::lock_guard<std::mutex> hold(m_mutex);
  // A run of moves collapses into the latest one, as a mouse reports only where it is.
  if (msg.message == WM_MOUSEMOVE && !m_input.empty() && m_input.back().message == WM_MOUSEMOVE &&
      m_input.back().hwnd == msg.hwnd) {
    // Only the last queued record is replaced, so a move after a click stays a separate record and
    // input order is kept.
    m_input.back() = msg;
  } else {
    m_input.push_back(msg);
  }
  Bump();
}

void ThreadQueue::RequestQuit(int exit_code) {
  std::lock_guard<std::mutex> hold(m_mutex);
  m_quit = true;
  m_quit_code = exit_code;
  Bump();
}

void ThreadQueue::Wake() {
  std::lock_guard<std::mutex> hold(m_mutex);
  Bump();
}

// A window already pending is not added twice. Removal does not wake anyone, as nothing new has
// arrived.
void ThreadQueue::SetPaintPending(HWND hwnd, bool pending) {
  std::lock_guard<std::mutex> hold(m_mutex);
  auto it = std::find(m_paint.begin(), m_paint.end(), hwnd);
  if (pending && it == m_paint.end()) {
    m_paint.push_back(hwnd);
    Bump();
  } else if (!pending && it != m_paint.end()) {
    m_paint.erase(it);
  }
}

// A range of 0,0 admits every message, and WM_QUIT passes any range. A filter of -1 admits only
// window-less messages; any other filter needs IsAncestor(filter, hwnd) to hold.
bool ThreadQueue::Passes(const MSG& msg, HWND filter, UINT min, UINT max) const {
  if (msg.message != WM_QUIT && (min || max) && (msg.message < min || msg.message > max)) return false;
  if (!filter) return true;
  if (filter == reinterpret_cast<HWND>(-1)) return msg.hwnd == nullptr;
  return msg.hwnd && IsAncestor(filter, msg.hwnd);
}

// Key messages other than WM_CHAR and WM_SYSCHAR set the entry of wParam's low byte. Mouse
// messages set all three buttons from wParam's MK_ flags. Only removed raw input reaches here.
void ThreadQueue::NoteKeyState(const MSG& msg) {
  auto set = [this](UINT vk, bool down) { PressOrRelease(key_state[vk & 0xFF], down); };
  if (IsKeyMessage(msg.message) && msg.message != WM_CHAR && msg.message != WM_SYSCHAR) {
    bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
    set(static_cast<UINT>(msg.wParam), down);
    return;
  }
  if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) {
    set(VK_LBUTTON, (msg.wParam & MK_LBUTTON) != 0);
    set(VK_RBUTTON, (msg.wParam & MK_RBUTTON) != 0);
    set(VK_MBUTTON, (msg.wParam & MK_MBUTTON) != 0);
  }
}

// Returns the first passing message in queue order; without PM_REMOVE it stays queued.
bool ThreadQueue::TakeFrom(std::deque<MSG>& from, MSG* out, HWND filter, UINT min, UINT max, UINT flags) {
  for (auto it = from.begin(); it != from.end(); ++it) {
    if (!Passes(*it, filter, min, max)) continue;
    *out = *it;
    if (flags & PM_REMOVE) {
      from.erase(it);
    }
    return true;
  }
  return false;
}

bool ThreadQueue::TakeRaw(MSG* out, HWND filter, UINT min, UINT max, UINT flags) {
  // Only the front record may be taken, and never under a window filter, because raw input has no
  // window yet. This keeps input in arrival order.
  if (m_input.empty() || filter || !Passes(m_input.front(), nullptr, min, max)) return false;
  *out = m_input.front();
  if (flags & PM_REMOVE) {
    m_input.pop_front();
    NoteKeyState(*out);
  }
  return true;
}

void ThreadQueue::DropRawInput() {
  std::lock_guard<std::mutex> hold(m_mutex);
  if (!m_input.empty()) m_input.pop_front();
}

// Destroyed windows are dropped first. Among passing windows the shallowest wins, and ties go to
// the earliest added, so a parent paints before its children. The record stays until
// SetPaintPending(hwnd, false).
bool ThreadQueue::TakePaint(MSG* out, HWND filter, UINT min, UINT max) {
  std::erase_if(m_paint, [](HWND hwnd) { return !Peek(hwnd); });
  HWND best = nullptr;
  int best_depth = 0;
  for (HWND hwnd : m_paint) {
    MSG probe{hwnd, WM_PAINT, 0, 0, 0, {}};
    if (!Passes(probe, filter, min, max)) continue;
    int depth = Depth(hwnd);
    if (!best || depth < best_depth) {
      best = hwnd;
      best_depth = depth;
    }
  }
  if (!best) return false;
  *out = MSG{best, WM_PAINT, 0, 0, GetTickCount(), {}};
  return true;
}

// The earliest-due passing timer wins, and the timer procedure rides in lParam. PM_REMOVE
// reschedules from now, not from the old due time, so a timer that is late by several periods
// fires once.
bool ThreadQueue::TakeTimer(MSG* out, HWND filter, UINT min, UINT max, UINT flags) {
  std::uint64_t now = clock::NowMs();
  Timer* best = nullptr;
  for (Timer& timer : m_timers) {
    if (timer.due > now) continue;
    MSG probe{timer.hwnd, timer.system ? static_cast<UINT>(WM_SYSTIMER) : static_cast<UINT>(WM_TIMER), 0, 0, 0, {}};
    if (!Passes(probe, filter, min, max)) continue;
    if (!best || timer.due < best->due) best = &timer;
  }
  if (!best) return false;
  *out = MSG{best->hwnd, best->system ? static_cast<UINT>(WM_SYSTIMER) : static_cast<UINT>(WM_TIMER), best->id,
             reinterpret_cast<LPARAM>(best->proc), static_cast<DWORD>(now), {}};
  if (flags & PM_REMOVE) best->due = now + best->elapse;
  return true;
}

bool ThreadQueue::Take(MSG* out, HWND filter, UINT min, UINT max, UINT flags, bool* raw) {
  HandleSent();
  std::lock_guard<std::mutex> hold(m_mutex);
  if (raw) *raw = false;
  if (TakeFrom(m_posted, out, filter, min, max, flags)) return true;
  if (TakeRaw(out, filter, min, max, flags)) {
    if (raw) *raw = true;
    return true;
  }
  // The quit request goes only to an unfiltered or -1 filter, and only after posted messages and
  // input. PM_REMOVE clears it, so it is delivered once.
  if (m_quit && (!filter || filter == reinterpret_cast<HWND>(-1))) {
    *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(m_quit_code), 0, GetTickCount(), {}};
    if (flags & PM_REMOVE) m_quit = false;
    return true;
  }
  if (TakePaint(out, filter, min, max)) return true;
  if (TakeTimer(out, filter, min, max, flags)) return true;
  // Reached only when nothing passed; Wait then sleeps until the sequence moves past this value.
  m_seen = m_sequence;
  return false;
}

bool ThreadQueue::HasWaiting() {
  std::lock_guard<std::mutex> hold(m_mutex);
  if (!m_posted.empty() || !m_input.empty() || m_quit || !m_sent.empty()) return true;
  std::erase_if(m_paint, [](HWND hwnd) { return !Peek(hwnd); });
  return !m_paint.empty() || NextDue() <= clock::NowMs();
}

std::uint64_t ThreadQueue::NextDue(bool tolerated) const {
  std::uint64_t next = UINT64_MAX;
  for (const Timer& timer : m_timers) next = std::min(next, timer.due + (tolerated ? timer.tolerance : 0));
  return next;
}

// The wait is cut to the next tolerated due time, capped at 0x7FFFFFFF ms, and a due time already
// past gives 0. For example, with INFINITE and a timer due at now+25 plus tolerance 5, the wait is
// 30.
void ThreadQueue::Wait(DWORD timeout_ms) {
  std::unique_lock<std::mutex> lock(m_mutex);
  std::uint64_t now = clock::NowMs();
  std::uint64_t due = NextDue(true);
  DWORD wait = timeout_ms;
  if (due != UINT64_MAX) {
    std::uint64_t until = due > now ? due - now : 0;
    if (wait == INFINITE || until < wait) wait = static_cast<DWORD>(std::min<std::uint64_t>(until, 0x7FFFFFFF));
  }
  std::uint64_t seen = m_seen;
  clock::WaitFor(m_cv, lock, wait, [&] {
    return m_sequence != seen || !m_sent.empty() || NextDue(true) <= clock::NowMs();
  });
}

UINT_PTR ThreadQueue::SetTimer(HWND hwnd, UINT_PTR id, UINT elapse_ms, TIMERPROC proc, bool system, UINT tolerance_ms) {
  // For example, an elapse of 0 becomes 10.
  elapse_ms = std::clamp(elapse_ms, kMinimumTimerMs, kMaximumTimerMs);
  std::lock_guard<std::mutex> hold(m_mutex);
  auto same = [&](const Timer& t) { return t.hwnd == hwnd && t.id == id && t.system == system; };
  auto it = std::find_if(m_timers.begin(), m_timers.end(), same);
  // A thread timer (null hwnd) whose id is not already held takes the next counter value. A
  // matching window timer is replaced and restarted from now.
  if (!hwnd && it == m_timers.end()) {
    // Thread timers get an id of their own unless an existing one is named.
    id = m_next_thread_timer++;
  }
  std::uint64_t due = clock::NowMs() + elapse_ms;
  if (it != m_timers.end()) {
    *it = Timer{hwnd, id, elapse_ms, proc, due, system, tolerance_ms};
  } else {
    m_timers.push_back(Timer{hwnd, id, elapse_ms, proc, due, system, tolerance_ms});
  }
  Bump();
  // A window timer set with id 0 reports 1.
  return hwnd && !id ? 1 : id;
}

bool ThreadQueue::KillTimer(HWND hwnd, UINT_PTR id, bool system) {
  std::lock_guard<std::mutex> hold(m_mutex);
  auto removed = std::erase_if(m_timers, [&](const Timer& t) { return t.hwnd == hwnd && t.id == id && t.system == system; });
  // A WM_TIMER already taken but not yet dispatched is not recalled, as on the original.
  return removed > 0;
}

void ThreadQueue::KillTimers(HWND hwnd) {
  std::lock_guard<std::mutex> hold(m_mutex);
  std::erase_if(m_timers, [&](const Timer& t) { return t.hwnd == hwnd; });
}

bool ThreadQueue::HasTimer(HWND hwnd, UINT_PTR id, TIMERPROC proc, bool system) {
  std::lock_guard<std::mutex> hold(m_mutex);
  return std::any_of(m_timers.begin(), m_timers.end(), [&](const Timer& t) {
    return t.hwnd == hwnd && t.id == id && t.proc == proc && t.system == system;
  });
}

// Runs each sent message without holding this queue's lock, so the procedure may post or send. A
// destroyed target yields 0. The result is stored under the sender's lock, and the sender is
// woken.
void ThreadQueue::HandleSent() {
  for (;;) {
    std::shared_ptr<Sent> sent;
    {
      std::lock_guard<std::mutex> hold(m_mutex);
      if (m_sent.empty()) return;
      sent = m_sent.front();
      m_sent.pop_front();
    }
    ++m_in_cross_send;
    LRESULT result = sent->target->destroyed ? 0 : CallProc(sent->target, sent->message, sent->wparam, sent->lparam);
    --m_in_cross_send;
    std::lock_guard<std::mutex> hold(sent->sender->m_mutex);
    sent->result = result;
    sent->done = true;
    sent->sender->Bump();
  }
}

// Queues the request on the target's queue, then handles messages sent to the calling thread while
// it waits. This lets a target that sends back to this thread get its answer. It wakes for its own
// completion or for a new message sent to it.
LRESULT ThreadQueue::SendFromOtherThread(const WindowPtr& target, UINT message, WPARAM wparam, LPARAM lparam) {
  const std::shared_ptr<ThreadQueue>& me = Current();
  auto sent = std::make_shared<Sent>();
  sent->target = target;
  sent->message = message;
  sent->wparam = wparam;
  sent->lparam = lparam;
  sent->sender = me;
  {
    std::lock_guard<std::mutex> hold(m_mutex);
    m_sent.push_back(sent);
    Bump();
  }
  for (;;) {
    me->HandleSent();
    std::unique_lock<std::mutex> lock(me->m_mutex);
    if (sent->done) return sent->result;
    me->m_cv.wait(lock, [&] { return sent->done || !me->m_sent.empty(); });
    if (sent->done) return sent->result;
  }
}

}  // namespace platform::user
