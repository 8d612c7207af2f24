// The queue of completion routines waiting to run on one thread. The thread runs them only
// inside its alertable waits (SleepEx, WaitForSingleObjectEx with alertable TRUE), and
// sleeps there on the queue's wake descriptor, which a routine posted by another thread
// makes readable.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/kernel/io_service.h"
#include "platform/kernel/overlapped_types.h"

namespace platform::kernel {

// Told on the routine's thread once a completion routine has had its result, or on an
// ending thread once its queued routines are dropped (they can never run).
class RoutineListener {
 public:
  virtual void OnRoutineDelivered(int kind) = 0;

 protected:
  ~RoutineListener() = default;
};

// A finished transfer's routine with its result. A plain record: a link polling every few
// milliseconds queues several for each exchange, and none of them allocates.
struct QueuedRoutine {
  LPOVERLAPPED_COMPLETION_ROUTINE routine = nullptr;
  DWORD error = 0;
  DWORD bytes = 0;
  OVERLAPPED* overlapped = nullptr;
  std::weak_ptr<RoutineListener> listener;  // may be empty
  int kind = 0;                             // handed back to the listener
};

class ApcQueue {
 public:
  ApcQueue();
  // Any thread. Wakes the owner when it sleeps on the wake descriptor. False, and the
  // routine dropped, once the queue is closed.
  bool Post(QueuedRoutine routine);
  // The owner, as it ends: refuses routines from now on and drops those queued, telling
  // their listeners.
  void Close();
  // Runs every queued routine in order, including those queued meanwhile; returns
  // whether any ran.
  bool RunAll();

  // The owner, around a sleep on WakeDescriptor(): BeginSleep is false when a routine is
  // queued already (there is nothing to sleep for); EndSleep after the sleep in any case.
  bool BeginSleep();
  void EndSleep();
  // -1 when no descriptor could be made: the owner must then look at the queue itself
  // every so often.
  int WakeDescriptor() const { return m_wake.Get(); }

 private:
  bool EmptyLocked() const { return m_next == m_routines.size(); }
  // After a routine was taken: forgets the routines already taken, keeping the room.
  void DropTakenLocked();

  std::mutex m_lock;
  // Routines from m_next on wait; those before it were taken.
  std::vector<QueuedRoutine> m_routines;
  std::size_t m_next = 0;
  UniqueFd m_wake;        // an eventfd
  bool m_asleep = false;  // the owner sleeps on m_wake
  bool m_woken = false;   // m_wake holds a count
  bool m_closed = false;  // the owner has ended
};

}  // namespace platform::kernel
