#include "platform/devices/bulk_pipe.h"

#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/devices/bulk_libusb.h"
#include "platform/devices/share_table.h"
#include "platform/devices/usb_sysfs.h"
#include "platform/kernel/error_codes.h"
#include "platform/kernel/overlapped.h"

namespace platform::devices {

using platform::kernel::ErrorFromErrno;
using platform::kernel::IoRequest;
using platform::kernel::UniqueFd;

namespace {

// The plain interface path: proves the device is there and may be opened.
class UsbDeviceHandle : public platform::kernel::StreamObject {
 public:
  explicit UsbDeviceHandle(std::unique_ptr<ShareClaim> claim) : m_claim(std::move(claim)) {}
  bool Read(void*, DWORD, DWORD* done) override { return Refuse(done); }
  bool Write(const void*, DWORD, DWORD* done) override { return Refuse(done); }

 private:
  static bool Refuse(DWORD* done) {
    if (done) *done = 0;
    SetLastError(ERROR_INVALID_FUNCTION);
    return false;
  }
  std::unique_ptr<ShareClaim> m_claim;
};

// One connection to a fake device's socket, shared by its two pipes.
struct SocketSession {
  UniqueFd fd;
};

struct Sessions {
  std::mutex lock;
  std::map<std::string, std::weak_ptr<SocketSession>> by_node;
};

Sessions& TheSessions() {
  static Sessions* sessions = new Sessions;
  return *sessions;
}

DWORD JoinSession(const std::string& node, const std::string& key, std::shared_ptr<SocketSession>* session) {
  Sessions& s = TheSessions();
  std::lock_guard<std::mutex> hold(s.lock);
  *session = s.by_node[key].lock();
  if (*session) return ERROR_SUCCESS;
  auto fresh = std::make_shared<SocketSession>();
  if (DWORD error = platform::kernel::ConnectSeqPacket(node, &fresh->fd)) return error;
  s.by_node[key] = fresh;
  *session = std::move(fresh);
  return ERROR_SUCCESS;
}

// A pipe on a fake device: each socket message is one 64-byte packet.
class SocketBulkPipe : public platform::kernel::AsyncStream {
 public:
  SocketBulkPipe(std::shared_ptr<SocketSession> session, UniqueFd fd, BulkPipeIndex index,
                 std::unique_ptr<ShareClaim> claim)
      : m_session(std::move(session)), m_fd(std::move(fd)), m_index(index), m_claim(std::move(claim)) {
    std::lock_guard<std::mutex> hold(m_lock);
    WatchFdLocked(m_fd.Get());
  }

 protected:
  DWORD Validate(const IoRequest& request) override {
    bool allowed = (request.kind == IoRequest::Kind::Read && m_index == BulkPipeIndex::In) ||
                   (request.kind == IoRequest::Kind::Write && m_index == BulkPipeIndex::Out);
    if (!allowed) return ERROR_INVALID_FUNCTION;
    return m_gone ? static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED) : ERROR_SUCCESS;
  }

  DWORD TryTransfer(IoRequest& request) override {
    if (m_gone) return ERROR_DEVICE_NOT_CONNECTED;
    return request.kind == IoRequest::Kind::Read ? ReceiveLocked(request) : SendLocked(request);
  }

  std::uint32_t WantEvents(bool reads_pending, bool writes_pending, bool) override {
    if (m_gone) return 0;
    return (reads_pending ? EPOLLIN : 0u) | (writes_pending ? EPOLLOUT : 0u);
  }

  void CloseLocked() override {
    WatchFdLocked(-1);
    m_fd.Reset();
    m_session.reset();
    m_claim.reset();
  }

 private:
  DWORD Vanished() {
    m_gone = true;
    return ERROR_DEVICE_NOT_CONNECTED;
  }

  DWORD ReceiveLocked(IoRequest& request) {
    while (request.done < request.length) {
      size_t room = request.length - request.done;
      ssize_t n = recv(m_fd.Get(), request.buffer + request.done, room, MSG_DONTWAIT | MSG_TRUNC);
      if (n < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return ERROR_IO_PENDING;
        return Vanished();
      }
      if (n == 0) return Vanished();  // the machine closed its end: never a 0-byte success
      if (static_cast<size_t>(n) > room) {
        request.done = request.length;  // more than asked for: the bus calls it babble
        return ERROR_GEN_FAILURE;
      }
      request.done += static_cast<DWORD>(n);
      if (n % kBulkPacketBytes != 0) return ERROR_SUCCESS;  // a short packet ends the transfer
    }
    return ERROR_SUCCESS;
  }

  DWORD SendLocked(IoRequest& request) {
    while (request.done < request.length) {
      size_t chunk = std::min<size_t>(kBulkPacketBytes, request.length - request.done);
      ssize_t n = send(m_fd.Get(), request.buffer + request.done, chunk, MSG_DONTWAIT | MSG_NOSIGNAL);
      if (n < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return ERROR_IO_PENDING;
        return Vanished();
      }
      request.done += static_cast<DWORD>(chunk);
    }
    return ERROR_SUCCESS;
  }

  std::shared_ptr<SocketSession> m_session;
  UniqueFd m_fd;  // a duplicate of the session's, so each pipe has its own watch
  BulkPipeIndex m_index;
  std::unique_ptr<ShareClaim> m_claim;
  bool m_gone = false;
};

HANDLE OpenSocketPipe(const std::string& node, const std::string& key, BulkPipeIndex index,
                      std::unique_ptr<ShareClaim> claim) {
  std::shared_ptr<SocketSession> session;
  if (DWORD error = JoinSession(node, key, &session)) return platform::kernel::FailedOpen(error);
  UniqueFd fd(fcntl(session->fd.Get(), F_DUPFD_CLOEXEC, 0));
  if (!fd.Valid()) return platform::kernel::FailedOpen(ErrorFromErrno(errno));
  return platform::kernel::Register(
      std::make_shared<SocketBulkPipe>(std::move(session), std::move(fd), index, std::move(claim)));
}

// Opens a pipe of one machine, or its device for a presence test; the invalid handle with
// the error set when that fails.
HANDLE OpenBulkNode(const UsbMachine& machine, BulkPipeIndex index, DWORD access, DWORD share) {
  std::string node = UsbNode(machine);
  struct stat st {};
  if (stat(node.c_str(), &st) != 0) return platform::kernel::FailedOpen(ERROR_FILE_NOT_FOUND);
  bool is_socket = S_ISSOCK(st.st_mode);
  if (!is_socket && !S_ISCHR(st.st_mode)) return platform::kernel::FailedOpen(ERROR_FILE_NOT_FOUND);

  std::string device_key = is_socket ? "usb-socket:" + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino)
                                     : "usb-node:" + std::to_string(st.st_rdev);
  std::unique_ptr<ShareClaim> claim;
  std::string claim_key = device_key + "#" + std::to_string(static_cast<int>(index));
  if (DWORD error = ClaimShare(claim_key, access, share, &claim)) return platform::kernel::FailedOpen(error);

  if (index == BulkPipeIndex::Device) {
    // A presence test: a fake device is there when its socket is; a real one when we may
    // open its node.
    if (!is_socket && ::access(node.c_str(), R_OK | W_OK) != 0) return platform::kernel::FailedOpen(ErrorFromErrno(errno));
    return platform::kernel::Register(std::make_shared<UsbDeviceHandle>(std::move(claim)));
  }
  if (is_socket) return OpenSocketPipe(node, device_key, index, std::move(claim));
  return OpenLibusbPipe(node, device_key, index, std::move(claim));
}

}  // namespace

HANDLE OpenBulkPath(const std::string& path, DWORD access, DWORD share, DWORD, DWORD) {
  BulkPipeIndex index = BulkPipeIndex::Device;
  // Machines with one serial share a path, and the node of one that went away may be listed
  // before a live one: each is tried until one opens. A failure names a node that is there
  // (busy, refused) rather than one that is not.
  DWORD error = ERROR_FILE_NOT_FOUND;
  for (const UsbMachine& machine : FindBulkMachines(path, &index)) {
    HANDLE handle = OpenBulkNode(machine, index, access, share);
    if (handle != INVALID_HANDLE_VALUE) return handle;
    if (error == ERROR_FILE_NOT_FOUND) error = GetLastError();
  }
  return platform::kernel::FailedOpen(error);
}

}  // namespace platform::devices
