// Mutexes and events behind handles. Waits go through WaitForSingleObject (the objects'
// KernelObject::Wait) and run on the project clock, so tests can run their time-outs fast.
// Named objects are shared within the process only: creating a name that exists returns a
// new handle to the existing object with the last error ERROR_ALREADY_EXISTS.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/kernel/handles.h"
#include "platform/kernel/security_attributes.h"

namespace platform::kernel {

// A recursive mutex owned by a thread. When its owner ends while holding it, the next
// thread that obtains it is told WAIT_ABANDONED (and owns it, as with WAIT_OBJECT_0).
class MutexObject : public KernelObject {
 public:
  struct State;
  explicit MutexObject(std::shared_ptr<State> state);
  DWORD Wait(DWORD timeout_ms) override;
  // false with ERROR_NOT_OWNER when the calling thread does not own it.
  bool Release();

 private:
  std::shared_ptr<State> m_state;
};

// A manual- or auto-reset event.
class EventObject : public KernelObject {
 public:
  struct State;
  explicit EventObject(std::shared_ptr<State> state);
  DWORD Wait(DWORD timeout_ms) override;
  void Set();
  void Reset();
  bool IsSet() const;

 private:
  std::shared_ptr<State> m_state;
};

}  // namespace platform::kernel

// A recursive mutex over std::mutex and a condition variable, timed by the project clock;
// initial_owner makes the calling thread its owner.
HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initial_owner, LPCSTR name);
// Gives up one level of ownership; FALSE (ERROR_NOT_OWNER) for a thread that does not own it.
BOOL ReleaseMutex(HANDLE mutex);
// Event on a condition variable; manual_reset events stay set until ResetEvent.
HANDLE CreateEventA(LPSECURITY_ATTRIBUTES attributes, BOOL manual_reset, BOOL initial_state, LPCSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
