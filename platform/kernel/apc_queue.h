// The queue of completion routines waiting to run on one thread. The thread runs them only
// inside its alertable waits (SleepEx, WaitForSingleObjectEx with alertable TRUE), and
// sleeps there on the queue's wake descriptor, which a routine posted by another thread
// makes readable.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/kernel/io_service.h"

namespace platform::kernel {

class ApcQueue {
 public:
  ApcQueue();
  // Any thread. Wakes the owner when it sleeps on the wake descriptor.
  void Post(std::function<void()> routine);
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
  std::mutex m_lock;
  std::deque<std::function<void()>> m_routines;
  UniqueFd m_wake;        // an eventfd
  bool m_asleep = false;  // the owner sleeps on m_wake
  bool m_woken = false;   // m_wake holds a count
};

// The calling thread's queue (created on first use).
std::shared_ptr<ApcQueue> ThisThreadApcQueue();

}  // namespace platform::kernel
