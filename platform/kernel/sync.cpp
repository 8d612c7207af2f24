/*
 * Implements recursive mutexes and manual- or auto-reset events as handle objects built on a
 * shared State that holds a std::mutex and a condition variable. Several handles share one State
 * when they are created under the same name. CreateMutexA and CreateEventA find or make the State
 * through a process-wide table of weak pointers, wrap it in an object and register it as a handle.
 * ReleaseMutex, SetEvent and ResetEvent look the handle up again. Each thread keeps a thread_local
 * list of the mutexes it obtained; when the thread ends, any it still owns are marked abandoned
 * and their waiters are woken.
 */
#include "platform/kernel/sync.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock/clock.h"
#include "platform/kernel/thread.h"

namespace platform::kernel {

struct MutexObject::State {
  std::mutex lock;
  std::condition_variable_any changed;
  DWORD owner = 0;  // thread id, 0 when free
  // Recursion count of the owner: each Wait by the owner adds one, and each Release subtracts one
  // and frees the mutex at zero.
  DWORD depth = 0;
  DWORD waiters = 0;  // threads blocked in Wait: a release without any wakes nobody
  // Set when the owning thread ended while holding the mutex; the next Wait that obtains the mutex
  // clears it and reports WAIT_ABANDONED.
  bool abandoned = false;
};

struct EventObject::State {
  State(bool manual, bool initial) : manual_reset(manual), signalled(initial) {}
  mutable std::mutex lock;
  std::condition_variable_any changed;
  // Fixed when the State is made: a later CreateEventA under the same name gets this State and its
  // own flag is not used.
  const bool manual_reset;
  bool signalled;
};

namespace {

// The mutexes a thread has obtained. When the thread ends, those it still owns become
// abandoned, so waiters are released instead of blocking forever.
struct HeldMutexes {
  // Weak, so this list does not keep a mutex's State alive after all its handles are gone.
  std::vector<std::weak_ptr<MutexObject::State>> held;

  // Runs as the thread's thread_local objects are destroyed. It clears only mutexes this thread
  // still owns, because one it released may since belong to another thread.
  ~HeldMutexes() {
    DWORD me = GetCurrentThreadId();
    for (auto& weak : held) {
      auto state = weak.lock();
      if (!state) continue;
      std::lock_guard<std::mutex> hold(state->lock);
      if (state->owner != me) continue;
      state->owner = 0;
      state->depth = 0;
      state->abandoned = true;
      state->changed.notify_all();
    }
  }

  // Each mutex is listed once, however often it is taken.
  void Add(const std::shared_ptr<MutexObject::State>& state) {
    std::erase_if(held, [](const auto& weak) { return weak.expired(); });
    for (const auto& weak : held) {
      // Neither pointer ordering before the other means both share one control block, so they
      // point to the same State.
      if (!weak.owner_before(state) && !state.owner_before(weak)) return;
    }
    held.push_back(state);
  }
};
thread_local HeldMutexes t_held;

// Process-local names; mutexes and events share one name space, as on the platform.
struct NamedObjects {
  std::mutex lock;
  std::map<std::string, std::weak_ptr<MutexObject::State>> mutexes;
  std::map<std::string, std::weak_ptr<EventObject::State>> events;
};

NamedObjects& TheNames() {
  // Never destroyed, so the table stays usable while static objects are torn down at exit.
  static NamedObjects* names = new NamedObjects;
  return *names;
}

template <class State>
std::shared_ptr<State> FindLive(std::map<std::string, std::weak_ptr<State>>& map, const std::string& name) {
  auto it = map.find(name);
  if (it == map.end()) return nullptr;
  auto state = it->second.lock();
  // A name whose objects are all gone is erased, which frees it for either kind.
  if (!state) map.erase(it);
  return state;
}

// The state behind a name: an existing one (*existed set), or a new one from make() that
// is entered under the name. Null (ERROR_INVALID_HANDLE) when the name belongs to an
// object of the other kind.
template <class State, class Other, class Make>
std::shared_ptr<State> StateForName(std::map<std::string, std::weak_ptr<State>>& own,
                                    std::map<std::string, std::weak_ptr<Other>>& other, LPCSTR name, bool* existed,
                                    Make make) {
  *existed = false;
  // An unnamed object never enters the table, so each call makes a fresh State and *existed stays
  // false.
  if (!name || !*name) return make();
  std::lock_guard<std::mutex> hold(TheNames().lock);
  // Checked first: a name held by a live event cannot be used for a mutex, and the reverse.
  if (FindLive(other, name)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (auto state = FindLive(own, name)) {
    *existed = true;
    return state;
  }
  auto state = make();
  own[name] = state;
  return state;
}

}  // namespace

MutexObject::MutexObject(std::shared_ptr<State> state) : m_state(std::move(state)) {}

DWORD MutexObject::Wait(DWORD timeout_ms) {
  State& s = *m_state;
  DWORD me = GetCurrentThreadId();
  std::unique_lock<std::mutex> hold(s.lock);
  // Re-entry by the owner only deepens the recursion. For example, Wait, Wait, Release leaves
  // depth at 1 and the mutex still owned.
  if (s.owner == me) {
    ++s.depth;
    return WAIT_OBJECT_0;
  }
  if (s.owner != 0) {
    ++s.waiters;
    // The predicate is rechecked after every wake. When notify_all wakes several waiters, only the
    // first to relock finds owner 0; the others sleep again.
    bool obtained = clock::WaitFor(s.changed, hold, timeout_ms, [&s] { return s.owner == 0; });
    --s.waiters;
    if (!obtained) return WAIT_TIMEOUT;
  }
  s.owner = me;
  s.depth = 1;
  // Recorded so the mutex is marked abandoned if this thread ends without releasing it.
  t_held.Add(m_state);
  // The exchange reads and clears the flag in one step, so only the first thread to obtain an
  // abandoned mutex is told.
  return std::exchange(s.abandoned, false) ? WAIT_ABANDONED : WAIT_OBJECT_0;
}

bool MutexObject::Release() {
  State& s = *m_state;
  std::lock_guard<std::mutex> hold(s.lock);
  if (s.owner != GetCurrentThreadId() || s.depth == 0) {
    SetLastError(ERROR_NOT_OWNER);
    return false;
  }
  if (--s.depth == 0) {
    s.owner = 0;
    // With no thread in Wait there is nobody to wake, so the notify is skipped.
    if (s.waiters) s.changed.notify_all();
  }
  return true;
}

EventObject::EventObject(std::shared_ptr<State> state) : m_state(std::move(state)) {}

DWORD EventObject::Wait(DWORD timeout_ms) {
  State& s = *m_state;
  std::unique_lock<std::mutex> hold(s.lock);
  if (!clock::WaitFor(s.changed, hold, timeout_ms, [&s] { return s.signalled; })) return WAIT_TIMEOUT;
  // An auto-reset event is consumed by the one waiter that passes. After a Set that wakes several
  // waiters, the others find it unset and keep waiting.
  if (!s.manual_reset) s.signalled = false;
  return WAIT_OBJECT_0;
}

void EventObject::Set() {
  State& s = *m_state;
  std::lock_guard<std::mutex> hold(s.lock);
  s.signalled = true;
  s.changed.notify_all();
}

void EventObject::Reset() {
  State& s = *m_state;
  std::lock_guard<std::mutex> hold(s.lock);
  s.signalled = false;
}

bool EventObject::IsSet() const {
  std::lock_guard<std::mutex> hold(m_state->lock);
  return m_state->signalled;
}

}  // namespace platform::kernel

using platform::kernel::EventObject;
using platform::kernel::MutexObject;

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL initial_owner, LPCSTR name) {
  auto& names = platform::kernel::TheNames();
  bool existed = false;
  auto state = platform::kernel::StateForName(names.mutexes, names.events, name, &existed,
                                              [] { return std::make_shared<MutexObject::State>(); });
  if (!state) return nullptr;
  auto object = std::make_shared<MutexObject>(state);
  // The creator of an existing named mutex does not become its owner.
  if (initial_owner && !existed) object->Wait(0);
  HANDLE handle = platform::kernel::Register(std::move(object));
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

BOOL ReleaseMutex(HANDLE mutex) {
  auto object = platform::kernel::LookupAs<MutexObject>(mutex);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return object->Release() ? TRUE : FALSE;
}

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES, BOOL manual_reset, BOOL initial_state, LPCSTR name) {
  auto& names = platform::kernel::TheNames();
  bool existed = false;
  auto state = platform::kernel::StateForName(names.events, names.mutexes, name, &existed, [=] {
    return std::make_shared<EventObject::State>(manual_reset != FALSE, initial_state != FALSE);
  });
  if (!state) return nullptr;
  HANDLE handle = platform::kernel::Register(std::make_shared<EventObject>(state));
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

namespace {

// Shared by SetEvent and ResetEvent: a handle that is not an event fails with ERROR_INVALID_HANDLE
// before the action runs.
template <class Action>
BOOL WithEvent(HANDLE event, Action action) {
  auto object = platform::kernel::LookupAs<EventObject>(event);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  action(*object);
  return TRUE;
}

}  // namespace

BOOL SetEvent(HANDLE event) {
  return WithEvent(event, [](EventObject& e) { e.Set(); });
}

BOOL ResetEvent(HANDLE event) {
  return WithEvent(event, [](EventObject& e) { e.Reset(); });
}
