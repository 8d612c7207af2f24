/*
 * Owns descriptors through UniqueFd, connects Unix sequenced-packet sockets for openers, and runs
 * the I/O service. A detached thread waits on one epoll set and passes each event to the watcher
 * registered under the id carried in the event. The map from id to watcher is guarded by map_lock.
 * The dispatch mutex is held through each round of callbacks, so that Unwatch called from another
 * thread can wait that round out.
 */
#include "platform/kernel/io_service.h"

#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "platform/kernel/error_codes.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/thread.h"

namespace platform::kernel {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) Reset(other.Release());
  return *this;
}

int UniqueFd::Release() {
  int fd = m_fd;
  m_fd = -1;
  return fd;
}

// Closes the held descriptor, if any, before taking fd. With no argument it leaves the object
// empty.
void UniqueFd::Reset(int fd) {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = fd;
}

HANDLE FailedOpen(DWORD error) {
  SetLastError(error);
  return INVALID_HANDLE_VALUE;
}

DWORD ConnectSeqPacket(const std::string& path, UniqueFd* fd) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return ERROR_INVALID_NAME;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  fd->Reset(socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!fd->Valid()) return ErrorFromErrno(errno);
  if (connect(fd->Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return ERROR_SUCCESS;
  // On a non-blocking Unix socket, EAGAIN means the listener's queue is full, while ECONNREFUSED
  // or ENOENT means there is no listener or no socket file. The descriptor is closed on failure,
  // so fd is left empty.
  DWORD error = errno == EAGAIN                             ? static_cast<DWORD>(ERROR_PIPE_BUSY)
                : (errno == ECONNREFUSED || errno == ENOENT) ? static_cast<DWORD>(ERROR_FILE_NOT_FOUND)
                                                             : ErrorFromErrno(errno);
  fd->Reset();
  return error;
}

struct IoService::Impl {
  int epoll_fd = -1;
  std::mutex dispatch;  // held while watchers run, so Unwatch can wait them out
  std::mutex map_lock;
  std::unordered_map<std::uint64_t, IoWatcher*> watchers;
  std::uint64_t next_id = 1;
  std::thread::id thread_id;
};

IoService& IoService::Instance() {
  static IoService* service = new IoService;  // never destroyed: its thread runs to exit
  return *service;
}

// The thread id is recorded before detaching because OnServiceThread compares against it.
IoService::IoService() : m_impl(new Impl) {
  m_impl->epoll_fd = epoll_create1(EPOLL_CLOEXEC);
  std::thread thread([this] { Run(); });
  m_impl->thread_id = thread.get_id();
  thread.detach();
}

void IoService::Run() {
  SetThreadName("io service");
  epoll_event events[64];
  for (;;) {
    int n = epoll_wait(m_impl->epoll_fd, events, 64, -1);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // map_lock is taken only for the lookup and not around OnReady, so a watcher may call Watch,
    // Modify or Unwatch from its callback.
    std::lock_guard<std::mutex> dispatching(m_impl->dispatch);
    for (int i = 0; i < n; ++i) {
      IoWatcher* watcher = nullptr;
      {
        std::lock_guard<std::mutex> hold(m_impl->map_lock);
        auto it = m_impl->watchers.find(events[i].data.u64);
        if (it != m_impl->watchers.end()) watcher = it->second;
      }
      // Ids are never reused, so an event of a watch removed meanwhile finds nothing.
      if (watcher) watcher->OnReady(events[i].events);
    }
  }
}

std::uint64_t IoService::Watch(int fd, std::uint32_t events, IoWatcher* watcher) {
  std::uint64_t id;
  {
    std::lock_guard<std::mutex> hold(m_impl->map_lock);
    id = m_impl->next_id++;
    m_impl->watchers.emplace(id, watcher);
  }
  epoll_event ev{};
  ev.events = events;
  ev.data.u64 = id;
  // The id is in the map before the descriptor joins the epoll set, so the first event finds its
  // watcher. With events 0 nothing is added until Modify is called.
  if (events != 0 && epoll_ctl(m_impl->epoll_fd, EPOLL_CTL_ADD, fd, &ev) != 0) {
    std::lock_guard<std::mutex> hold(m_impl->map_lock);
    m_impl->watchers.erase(id);
    return 0;
  }
  return id;
}

void IoService::Modify(std::uint64_t id, int fd, std::uint32_t old_events, std::uint32_t new_events) {
  if (id == 0 || old_events == new_events) return;
  epoll_event ev{};
  ev.events = new_events;
  ev.data.u64 = id;
  // The operation follows from the two masks: 0 to EPOLLIN adds, EPOLLIN to 0 deletes, and EPOLLIN
  // to EPOLLIN|EPOLLOUT modifies. No service lock is taken here.
  int op = old_events == 0 ? EPOLL_CTL_ADD : new_events == 0 ? EPOLL_CTL_DEL : EPOLL_CTL_MOD;
  epoll_ctl(m_impl->epoll_fd, op, fd, &ev);
}

void IoService::Unwatch(std::uint64_t id, int fd) {
  if (id == 0) return;
  epoll_ctl(m_impl->epoll_fd, EPOLL_CTL_DEL, fd, nullptr);  // ENOENT when not in the set
  {
    std::lock_guard<std::mutex> hold(m_impl->map_lock);
    // Once the id is removed, an event still queued in the current round finds nothing. On the
    // service thread the caller is already inside a round holding dispatch, so waiting on it there
    // would deadlock.
    m_impl->watchers.erase(id);
  }
  // Wait out a dispatch round that may have picked the watcher up before the erase.
  if (!OnServiceThread()) std::lock_guard<std::mutex> wait_out(m_impl->dispatch);
}

bool IoService::OnServiceThread() const { return std::this_thread::get_id() == m_impl->thread_id; }

}  // namespace platform::kernel
