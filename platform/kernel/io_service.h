// The layer's I/O service: one internal thread that waits (epoll) on the descriptors of
// devices and pipes with transfers in progress that no thread of their own carries out
// (event-signalled and blocking transfers, and input a device buffers meanwhile), and
// advances them. No code of the program ever runs on the service thread: it only moves
// bytes, sets events and queues routines.
#pragma once

#include <cstdint>
#include <string>

#include "platform/types/wintypes.h"

namespace platform::kernel {

// A descriptor owned by one object, closed with it.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : m_fd(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : m_fd(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { Reset(); }
  int Get() const { return m_fd; }
  bool Valid() const { return m_fd >= 0; }
  int Release();
  void Reset(int fd = -1);

 private:
  int m_fd = -1;
};

// For openers: sets the last error and returns INVALID_HANDLE_VALUE.
HANDLE FailedOpen(DWORD error);
// A non-blocking, close-on-exec SOCK_SEQPACKET connection to the socket at path.
// ERROR_FILE_NOT_FOUND when nobody listens there, ERROR_PIPE_BUSY when its queue is full.
DWORD ConnectSeqPacket(const std::string& path, UniqueFd* fd);

// Something the service thread watches. OnReady runs on the service thread with the
// epoll event bits (EPOLLIN, EPOLLOUT, EPOLLHUP, EPOLLERR ...).
class IoWatcher {
 public:
  virtual ~IoWatcher() = default;
  virtual void OnReady(std::uint32_t events) = 0;
};

class IoService {
 public:
  static IoService& Instance();

  // Starts watching fd for the given epoll event bits (level-triggered; 0 watches
  // nothing yet). The watcher must stay alive until Unwatch returns. Returns a watch id,
  // or 0 on failure.
  std::uint64_t Watch(int fd, std::uint32_t events, IoWatcher* watcher);
  // Changes the event bits of a watch from old_events; safe under the watcher's own
  // locks. With 0 the descriptor leaves the epoll set, so a hung-up descriptor that
  // nobody waits on does not keep waking the service.
  void Modify(std::uint64_t id, int fd, std::uint32_t old_events, std::uint32_t new_events);
  // Stops a watch. When it returns, OnReady of that watch is not running and never runs
  // again. Must not be called while holding a lock that OnReady takes.
  void Unwatch(std::uint64_t id, int fd);
  bool OnServiceThread() const;

 private:
  IoService();
  void Run();

  struct Impl;
  Impl* m_impl;  // lives as long as the process: the thread may outlast static destructors
};

}  // namespace platform::kernel
