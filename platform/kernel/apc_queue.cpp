#include "platform/kernel/apc_queue.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace platform::kernel {
namespace {

// Routines already run that are dropped from the front of the queue in one go.
constexpr std::size_t kCompactAfter = 64;

}  // namespace

ApcQueue::ApcQueue() : m_wake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

bool ApcQueue::Post(QueuedRoutine routine) {
  std::lock_guard<std::mutex> hold(m_lock);
  if (m_closed) return false;
  m_routines.push_back(std::move(routine));
  // Only a sleeping owner needs the system call; it looks at the queue before it sleeps.
  if (!m_asleep || m_woken || !m_wake.Valid()) return true;
  std::uint64_t one = 1;
  [[maybe_unused]] ssize_t n = ::write(m_wake.Get(), &one, sizeof one);
  m_woken = true;
  return true;
}

void ApcQueue::Close() {
  std::vector<QueuedRoutine> dropped;
  {
    std::lock_guard<std::mutex> hold(m_lock);
    m_closed = true;
    dropped.assign(std::make_move_iterator(m_routines.begin() + static_cast<std::ptrdiff_t>(m_next)),
                   std::make_move_iterator(m_routines.end()));
    m_routines.clear();
    m_next = 0;
  }
  // Outside the lock, as after a routine ran: a listener takes its own.
  for (const QueuedRoutine& routine : dropped)
    if (auto listener = routine.listener.lock()) listener->OnRoutineDelivered(routine.kind);
}

bool ApcQueue::RunAll() {
  bool ran = false;
  for (;;) {
    QueuedRoutine next;
    {
      std::lock_guard<std::mutex> hold(m_lock);
      if (EmptyLocked()) return ran;
      next = std::move(m_routines[m_next++]);
      DropTakenLocked();
    }
    // Outside the lock: a routine usually starts the next transfer, which may queue
    // its own completion at once.
    next.routine(next.error, next.bytes, next.overlapped);
    if (auto listener = next.listener.lock()) listener->OnRoutineDelivered(next.kind);
    ran = true;
  }
}

void ApcQueue::DropTakenLocked() {
  if (EmptyLocked()) {
    m_routines.clear();
    m_next = 0;
  } else if (m_next >= kCompactAfter && m_next * 2 >= m_routines.size()) {
    // Routines that keep arriving as fast as they run never leave the queue empty.
    m_routines.erase(m_routines.begin(), m_routines.begin() + static_cast<std::ptrdiff_t>(m_next));
    m_next = 0;
  }
}

bool ApcQueue::BeginSleep() {
  std::lock_guard<std::mutex> hold(m_lock);
  if (!EmptyLocked()) return false;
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

}  // namespace platform::kernel
