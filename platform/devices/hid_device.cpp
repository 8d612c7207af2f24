/*
 * Opens a hidraw device and serves overlapped reads and writes on it through the AsyncStream
 * hooks. The device is either a real character node or a seqpacket socket on a fake tree. Open
 * finds the device through sysfs and takes its report lengths from the report descriptor. It then
 * claims the share mode in the process-wide table, keyed by the node's identity, and opens a
 * descriptor only when the access asks for data. DrainLocked, called from OnEvents and
 * TryTransfer, moves input from the descriptor into the ring. WantEvents tells the poller when to
 * stop offering input, and Validate screens each request before TryTransfer moves data.
 */
#include "platform/devices/hid_device.h"

#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/kernel/error_codes.h"
#include "platform/kernel/files.h"

namespace platform::devices {

using platform::kernel::ErrorFromErrno;
using platform::kernel::IoRequest;
using platform::kernel::UniqueFd;

namespace {

// GENERIC_ALL counts as both reading and writing, and an access with neither falls to O_RDONLY.
// O_NONBLOCK makes read and write return EAGAIN rather than wait; DrainLocked turns that into
// drained and WriteLocked into pending.
int OpenFlags(DWORD access) {
  bool reads = access & (GENERIC_READ | GENERIC_ALL);
  bool writes = access & (GENERIC_WRITE | GENERIC_ALL);
  return (reads && writes ? O_RDWR : writes ? O_WRONLY : O_RDONLY) | O_NONBLOCK | O_CLOEXEC;
}

// Opens a real node; share 0 also excludes other processes.
DWORD OpenCharacterDevice(const std::string& node, DWORD access, DWORD share, UniqueFd* fd) {
  fd->Reset(open(node.c_str(), OpenFlags(access)));
  if (!fd->Valid()) return ErrorFromErrno(errno);
  int lock = share == 0 ? LOCK_EX : LOCK_SH;
  // LOCK_NB turns a lock held by another process into EWOULDBLOCK. Share 0 takes LOCK_EX, so it
  // collides with any other open. Any nonzero share takes LOCK_SH, which coexists with other
  // shared locks but not with an exclusive one.
  if (flock(fd->Get(), lock | LOCK_NB) != 0) {
    return errno == EWOULDBLOCK ? static_cast<DWORD>(ERROR_SHARING_VIOLATION) : ErrorFromErrno(errno);
  }
  return ERROR_SUCCESS;
}

}  // namespace

// The creation and flags arguments are ignored. An unparsable path or missing sysfs entry gives
// ERROR_FILE_NOT_FOUND. A broken descriptor gives ERROR_INVALID_DATA. A node that is neither a
// socket nor a character device gives ERROR_FILE_NOT_FOUND again.
HANDLE HidDevice::Open(const std::string& path, DWORD access, DWORD share, DWORD, DWORD) {
  unsigned number;
  HidrawInfo info;
  if (!ParseHidInterfacePath(path, &number) || !ReadHidrawInfo(number, &info)) return platform::kernel::FailedOpen(ERROR_FILE_NOT_FOUND);
  ReportLayout layout;
  if (!ReadReportLayout(info, &layout)) return platform::kernel::FailedOpen(ERROR_INVALID_DATA);
  std::string node = HidrawNode(number);
  struct stat st {};
  if (stat(node.c_str(), &st) != 0) return platform::kernel::FailedOpen(ERROR_FILE_NOT_FOUND);
  bool is_socket = S_ISSOCK(st.st_mode);
  if (!is_socket && !S_ISCHR(st.st_mode)) return platform::kernel::FailedOpen(ERROR_FILE_NOT_FOUND);

  // A character device is keyed by its device number, so two paths reaching the same node share
  // one entry. A socket has no device number and is keyed by the device and inode of its file.
  std::string key = is_socket ? "hid-socket:" + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino)
                              : "hid-node:" + std::to_string(st.st_rdev);
  std::unique_ptr<ShareClaim> claim;
  // The claim is taken before any descriptor exists; if opening then fails, the unique_ptr drops
  // on return and its table entry is erased.
  if (DWORD error = ClaimShare(key, access, share, &claim)) return platform::kernel::FailedOpen(error);

  UniqueFd fd;
  // With only attribute bits, for example access 0, no descriptor is opened, and Validate later
  // refuses every read and write with ERROR_ACCESS_DENIED.
  bool transfers = access & (GENERIC_READ | GENERIC_WRITE | GENERIC_ALL);
  if (transfers) {  // an open for attributes only needs no descriptor
    DWORD error = is_socket ? platform::kernel::ConnectSeqPacket(node, &fd) : OpenCharacterDevice(node, access, share, &fd);
    if (error) return platform::kernel::FailedOpen(error);
  }
  // A node opened with GENERIC_WRITE alone maps to O_WRONLY, so reads is false. DrainLocked then
  // never reads it, and WantEvents never asks for EPOLLIN.
  std::shared_ptr<HidDevice> device(
      new HidDevice(std::move(info), layout, std::move(fd), is_socket, is_socket || (OpenFlags(access) & O_ACCMODE) != O_WRONLY,
                    std::move(claim)));
  return platform::kernel::Register(device);
}

HidDevice::HidDevice(HidrawInfo info, ReportLayout layout, UniqueFd fd, bool socket, bool reads,
                     std::unique_ptr<ShareClaim> claim)
    : m_info(std::move(info)),
      m_layout(layout),
      m_fd(std::move(fd)),
      m_socket(socket),
      m_reads(reads),
      m_claim(std::move(claim)) {
  // Only a real descriptor is handed to the poller; attribute-only opens never see events.
  std::lock_guard<std::mutex> hold(m_lock);
  if (m_fd.Valid()) WatchFdLocked(m_fd.Get());
}

ULONG HidDevice::NumInputBuffers() {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_capacity;
}

bool HidDevice::SetNumInputBuffers(ULONG count) {
  // An out-of-range count leaves both the capacity and the ring unchanged.
  if (count < kMinInputBuffers || count > kMaxInputBuffers) return false;
  std::lock_guard<std::mutex> hold(m_lock);
  // Shrinking drops from the front, so the newest reports survive: 32 buffered and a new count of
  // 2 discards the 30 oldest.
  m_capacity = count;
  while (m_ring.size() > m_capacity) m_ring.pop_front();
  return true;
}

void HidDevice::StoreReportLocked(const BYTE* data, size_t length) {
  // Every report is handed out at the full input length, report id first. Unnumbered
  // devices send no id byte, so it is put back as 0.
  std::vector<BYTE> report(InputReportLength(), 0);
  // For an unnumbered device with 8-byte input, an 8-byte read becomes the 9-byte report [0,
  // d0..d7]. A short read leaves trailing zeros, and a longer one is cut to fit.
  size_t offset = m_layout.numbered ? 0 : 1;
  std::memcpy(report.data() + offset, data, std::min(length, report.size() - offset));
  // DrainLocked stops before this point while a reader is active, so the oldest report is dropped
  // only when nobody is reading.
  if (m_ring.size() >= m_capacity) m_ring.pop_front();
  m_ring.push_back(std::move(report));
}

bool HidDevice::ReaderActiveLocked() const { return ReadsPendingLocked() || ReadUndeliveredLocked(); }

void HidDevice::DrainLocked() {
  if (!m_fd.Valid() || !m_reads || m_gone || m_drained) return;
  // One byte beyond the largest report leaves room for the id byte that numbered devices send.
  BYTE buffer[kMaxReportBytes + 1];
  for (;;) {
    // Leaving the rest in the descriptor keeps m_drained false, so the next call, after a read has
    // made room, tries again.
    if (m_ring.size() >= m_capacity && ReaderActiveLocked()) return;
    ssize_t n = m_socket ? recv(m_fd.Get(), buffer, sizeof buffer, MSG_DONTWAIT) : read(m_fd.Get(), buffer, sizeof buffer);
    if (n > 0) {
      StoreReportLocked(buffer, static_cast<size_t>(n));
      continue;
    }
    // EINTR is retried, and EAGAIN means the descriptor is empty until the next poll event.
    // Anything else, including a zero-length read, marks the device gone.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      m_drained = true;
      return;
    }
    // End of file, EIO or ENODEV: the device was unplugged.
    m_gone = true;
    return;
  }
}

void HidDevice::OnEvents(std::uint32_t events) {
  // Hangup and error also clear m_drained, so the next read sees the 0 or error that marks the
  // device gone.
  if (events & (EPOLLIN | EPOLLHUP | EPOLLERR)) m_drained = false;  // input, or its end, has come
  DrainLocked();
}

std::uint32_t HidDevice::WantEvents(bool reads_pending, bool writes_pending, bool) {
  if (!m_fd.Valid() || m_gone) return 0;
  // Input is drained all the time, except into a full ring that a reader is emptying.
  bool hold_back = m_ring.size() >= m_capacity && (reads_pending || ReadUndeliveredLocked());
  // Dropping EPOLLIN while held back keeps the poller from reporting input that DrainLocked would
  // refuse to read.
  return (m_reads && !hold_back ? EPOLLIN : 0u) | (writes_pending ? EPOLLOUT : 0u);
}

DWORD HidDevice::Validate(const IoRequest& request) {
  if (!m_fd.Valid()) return ERROR_ACCESS_DENIED;
  switch (request.kind) {
    case IoRequest::Kind::Read:
      if (!m_reads) return ERROR_ACCESS_DENIED;
      // The buffer must hold at least one whole report with its id byte: 65 bytes when input_bytes
      // is 64.
      return request.length < InputReportLength() ? static_cast<DWORD>(ERROR_INVALID_USER_BUFFER) : ERROR_SUCCESS;
    case IoRequest::Kind::Write:
      if (m_gone) return ERROR_DEVICE_NOT_CONNECTED;
      // A write is exactly one output report plus its id byte, neither shorter nor longer.
      return request.length != m_layout.output_bytes + 1 ? static_cast<DWORD>(ERROR_INVALID_PARAMETER) : ERROR_SUCCESS;
    case IoRequest::Kind::Connect: break;
  }
  return ERROR_INVALID_FUNCTION;
}

DWORD HidDevice::TryTransfer(IoRequest& request) {
  if (request.kind == IoRequest::Kind::Write) return WriteLocked(request);
  DrainLocked();
  // Gone is reported only once the ring is empty, so reports buffered before an unplug are still
  // delivered.
  if (m_ring.empty()) return m_gone ? static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED) : ERROR_IO_PENDING;
  // As many whole reports as are buffered and fit, at least one.
  size_t length = InputReportLength();
  // With 5 reports of 65 bytes buffered and a 200-byte buffer, min(5, 3) copies 3 reports and done
  // is 195. Validate guarantees room for at least one.
  size_t count = std::min(m_ring.size(), request.length / length);
  for (size_t i = 0; i < count; ++i) {
    std::memcpy(request.buffer + i * length, m_ring.front().data(), length);
    m_ring.pop_front();
  }
  request.done = static_cast<DWORD>(count * length);
  DrainLocked();  // the room just made is filled from what waits in the descriptor
  return ERROR_SUCCESS;
}

DWORD HidDevice::WriteLocked(IoRequest& request) {
  if (m_gone) return ERROR_DEVICE_NOT_CONNECTED;
  // The whole report with its id byte goes out, as hidraw expects it.
  ssize_t n = m_socket ? send(m_fd.Get(), request.buffer, request.length, MSG_DONTWAIT | MSG_NOSIGNAL)
                       : write(m_fd.Get(), request.buffer, request.length);
  if (n < 0) {
    // These errors leave the request pending for a retry when EPOLLOUT comes. Any other error
    // marks the device gone, for writes and later reads alike.
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return ERROR_IO_PENDING;
    m_gone = true;
    return ERROR_DEVICE_NOT_CONNECTED;
  }
  request.done = request.length;
  return ERROR_SUCCESS;
}

// The poller stops watching before the descriptor is closed, so it never polls a number that may
// already be reused. Dropping the claim frees the share entry for new opens.
void HidDevice::CloseLocked() {
  WatchFdLocked(-1);
  m_fd.Reset();
  m_ring.clear();
  m_claim.reset();
}

}  // namespace platform::devices
