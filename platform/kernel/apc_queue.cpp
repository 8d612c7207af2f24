#include "platform/kernel/apc_queue.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace platform::kernel {

ApcQueue::ApcQueue() : m_wake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

void ApcQueue::Post(std::function<void()> routine) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_routines.push_back(std::move(routine));
  // Only a sleeping owner needs the system call; it looks at the queue before it sleeps.
  if (!m_asleep || m_woken || !m_wake.Valid()) return;
  std::uint64_t one = 1;
  [[maybe_unused]] ssize_t n = ::write(m_wake.Get(), &one, sizeof one);
  m_woken = true;
}

bool ApcQueue::RunAll() {
  bool ran = false;
  for (;;) {
    std::function<void()> routine;
    {
      std::lock_guard<std::mutex> hold(m_lock);
      if (m_routines.empty()) return ran;
      routine = std::move(m_routines.front());
      m_routines.pop_front();
    }
    // Outside the lock: a routine usually starts the next transfer, which may queue
    // its own completion at once.
    routine();
    ran = true;
  }
}

bool ApcQueue::BeginSleep() {
  std::lock_guard<std::mutex> hold(m_lock);
  if (!m_routines.empty()) return false;
  m_asleep = true;
  return true;
}

void ApcQueue::EndSleep() {
  std::lock_guard<std::mutex> hold(m_lock);
  m_asleep = false;
  if (!m_woken) return;
  std::uint64_t count = 0;
  [[maybe_unused]] ssize_t n = ::read(m_wake.Get(), &count, sizeof count);
  m_woken = false;
}

std::shared_ptr<ApcQueue> ThisThreadApcQueue() {
  thread_local std::shared_ptr<ApcQueue> queue = std::make_shared<ApcQueue>();
  return queue;
}

}  // namespace platform::kernel
