/*
 * Stands in for usbfs behind one device node by defining the C library's open, close, read, lseek
 * and ioctl. Calls on the fake's eventfd go to the single Machine, and all others go on to the
 * real functions found through RTLD_NEXT. Submitted URBs wait in the reads or writes queues.
 * Packets from Send or SendPacket fill reads, and writes are taken unless held, with any responder
 * output queued as new packets. A URB that ends moves to reapable, and SignalLocked keeps the
 * eventfd writable exactly while reapable is non-empty. Every Machine field is touched only under
 * its lock.
 */
#include "usbfs_fake.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <linux/usbdevice_fs.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <deque>
#include <mutex>

#include "platform/clock/clock.h"

namespace usbfs_fake {
namespace {

constexpr std::size_t kPacketSize = 64;
constexpr unsigned kDeviceNumber = 3;
constexpr std::uint32_t kCapabilities = USBDEVFS_CAP_BULK_CONTINUATION | USBDEVFS_CAP_NO_PACKET_SIZE_LIM;
// The value is written by SignalLocked after it has drained the counter, so the descriptor polls
// writable only while the counter is zero.
constexpr std::uint64_t kNotWritable = 0xFFFFFFFFFFFFFFFEull;  // an eventfd at this count takes no write

// Device, configuration, interface and the two bulk endpoints, as usbfs hands them out.
constexpr unsigned char kDescriptors[] = {
    18, 1, 0x00, 0x02, 0xFF, 0, 0, 64, 0x81, 0x17, 0x52, 0x31, 0x00, 0x01, 0, 0, 0, 1,  // device 1781:3152
    9,  2, 32,   0,    1,    1, 0, 0x80, 50,                                            // configuration 1
    9,  4, kInterface, 0, 2, 0xFF, 0, 0, 0,                                             // interface 0
    7,  5, kInEndpoint, 0x02, 64, 0, 0,                                                 // bulk IN
    7,  5, kOutEndpoint, 0x02, 64, 0, 0,                                                // bulk OUT
};

template <class F>
F Next(const char* name) {
  // RTLD_NEXT skips this program's own definitions and finds the C library's, so the Real wrappers
  // never recurse into the overrides below.
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

struct Real {
  static int Open(const char* path, int flags, mode_t mode) {
    // The lookup is cached in a function-local static, so dlsym runs once per wrapper. The mode is
    // always passed, and the override supplies 0 when no mode was given.
    static auto f = Next<int (*)(const char*, int, ...)>("open");
    return f(path, flags, mode);
  }
  static int Close(int fd) {
    static auto f = Next<int (*)(int)>("close");
    return f(fd);
  }
  static ssize_t Read(int fd, void* buffer, size_t count) {
    static auto f = Next<ssize_t (*)(int, void*, size_t)>("read");
    return f(fd, buffer, count);
  }
  static off_t Lseek(int fd, off_t offset, int whence) {
    static auto f = Next<off_t (*)(int, off_t, int)>("lseek");
    return f(fd, offset, whence);
  }
  static int Ioctl(int fd, unsigned long request, void* arg) {
    static auto f = Next<int (*)(int, unsigned long, ...)>("ioctl");
    return f(fd, request, arg);
  }
};

struct Machine {
  std::mutex lock;
  std::condition_variable_any closed;
  std::atomic<int> fd{-1};  // the descriptor the device layer holds, an eventfd
  std::string node;
  bool plugged = false;
  bool gone = false;
  // This is the read position in kDescriptors; open resets it, and read and lseek move it.
  std::size_t descriptorOffset = 0;
  std::deque<usbdevfs_urb*> reads;
  std::deque<usbdevfs_urb*> writes;
  // These URBs have ended and have their status set, and they wait for a REAPURB to hand them back
  // in this order.
  std::deque<usbdevfs_urb*> reapable;
  std::deque<std::string> packets;
  std::vector<std::string> written;
  bool hold = false;
  std::function<std::string(const std::string&)> responder;
  int discards = 0;
  bool claimed = false;
  int opens = 0;

  // Writable exactly while a URB waits to be reaped.
  void SignalLocked() {
    int f = fd.load();
    if (f < 0) return;
    std::uint64_t count = 0;
    // Real::Read is needed because the overridden read would serve descriptors for this fd. On a
    // counter already at zero the nonblocking read fails, and that failure is ignored.
    [[maybe_unused]] ssize_t drained = Real::Read(f, &count, sizeof count);
    if (reapable.empty()) {
      [[maybe_unused]] ssize_t n = ::write(f, &kNotWritable, sizeof kNotWritable);
    }
  }

  // Removes the URB from its queue if it is there, sets its final status and queues it for
  // reaping. Callers then run SignalLocked to make the descriptor writable.
  void RetireLocked(std::deque<usbdevfs_urb*>& from, usbdevfs_urb* urb, int status) {
    for (auto it = from.begin(); it != from.end(); ++it) {
      if (*it != urb) continue;
      from.erase(it);
      break;
    }
    urb->status = status;
    reapable.push_back(urb);
  }

  void QueueLocked(const std::string& bytes) {
    for (std::size_t at = 0; at < bytes.size(); at += kPacketSize) packets.push_back(bytes.substr(at, kPacketSize));
  }

  void FillReadsLocked() {
    // A 64-byte packet adds to the front read without ending it. A shorter packet, or one that
    // fills the buffer, ends it with status 0. For a 256-byte read given packets of 64 and 10
    // bytes, the first leaves actual_length at 64 and the second ends the read at 74. A packet
    // larger than the room left ends the read with -EOVERFLOW after copying only what fits.
    while (!reads.empty() && !packets.empty()) {
      usbdevfs_urb* urb = reads.front();
      std::string packet = std::move(packets.front());
      packets.pop_front();
      auto* into = static_cast<unsigned char*>(urb->buffer) + urb->actual_length;
      std::size_t room = static_cast<std::size_t>(urb->buffer_length - urb->actual_length);
      if (packet.size() > room) {  // the machine sent more than was asked for: babble
        std::memcpy(into, packet.data(), room);
        urb->actual_length = urb->buffer_length;
        RetireLocked(reads, urb, -EOVERFLOW);
        continue;
      }
      std::memcpy(into, packet.data(), packet.size());
      urb->actual_length += static_cast<int>(packet.size());
      if (packet.size() < kPacketSize || urb->actual_length == urb->buffer_length) RetireLocked(reads, urb, 0);
    }
  }

  void TakeWritesLocked() {
    // Writes are taken only while not held. Each one is recorded whole, and the responder's answer
    // is queued before the next write, so replies keep the order of the writes.
    while (!hold && !writes.empty()) {
      usbdevfs_urb* urb = writes.front();
      std::string bytes(static_cast<const char*>(urb->buffer), static_cast<std::size_t>(urb->buffer_length));
      urb->actual_length = urb->buffer_length;
      RetireLocked(writes, urb, 0);
      written.push_back(bytes);
      if (responder) QueueLocked(responder(bytes));
    }
    // FillReadsLocked runs even when nothing was taken, so responder output reaches any read
    // already waiting.
    FillReadsLocked();
  }

  int Fail(int error) {
    errno = error;
    return -1;
  }

  int Ioctl(unsigned long request, void* arg) {
    std::lock_guard hold_lock(lock);
    // After an unplug only what ended with it can still be reaped.
    bool reaping = request == USBDEVFS_REAPURB || request == USBDEVFS_REAPURBNDELAY;
    // Once gone, every request fails with ENODEV except a reap while ended URBs remain, so the
    // transfers the unplug ended can still be collected.
    if (gone && !(reaping && !reapable.empty())) return Fail(ENODEV);
    switch (request) {
      case USBDEVFS_CONNECTINFO:
        static_cast<usbdevfs_connectinfo*>(arg)->devnum = kDeviceNumber;
        static_cast<usbdevfs_connectinfo*>(arg)->slow = 0;
        return 0;
      case USBDEVFS_GET_CAPABILITIES: *static_cast<std::uint32_t*>(arg) = kCapabilities; return 0;
      case USBDEVFS_CONTROL: {
        auto* control = static_cast<usbdevfs_ctrltransfer*>(arg);
        // Only a device-to-host request 8 with room for one byte is answered, and it returns the
        // byte count 1; any other control transfer stalls with EPIPE.
        if (control->bRequest != 8 || !(control->bRequestType & 0x80) || control->wLength < 1) return Fail(EPIPE);
        *static_cast<unsigned char*>(control->data) = 1;  // GET_CONFIGURATION: configuration 1
        return 1;
      }
      case USBDEVFS_DISCONNECT_CLAIM:
        if (static_cast<usbdevfs_disconnect_claim*>(arg)->interface != kInterface) return Fail(EINVAL);
        claimed = true;
        return 0;
      case USBDEVFS_CLAIMINTERFACE:
        if (*static_cast<unsigned*>(arg) != kInterface) return Fail(EINVAL);
        claimed = true;
        return 0;
      case USBDEVFS_RELEASEINTERFACE: claimed = false; return 0;
      case USBDEVFS_GETDRIVER:
      case USBDEVFS_IOCTL: return Fail(ENODATA);  // no kernel driver to detach or attach
      case USBDEVFS_SUBMITURB: {
        auto* urb = static_cast<usbdevfs_urb*>(arg);
        if (urb->type != USBDEVFS_URB_TYPE_BULK || !claimed) return Fail(EINVAL);
        urb->actual_length = 0;
        urb->status = -EINPROGRESS;
        if (urb->endpoint == kInEndpoint) {
          reads.push_back(urb);
          // A new read is filled at once from packets already queued, so data sent before the read
          // started is not lost.
          FillReadsLocked();
        } else if (urb->endpoint == kOutEndpoint) {
          writes.push_back(urb);
          TakeWritesLocked();
        } else {
          return Fail(ENOENT);
        }
        SignalLocked();
        return 0;
      }
      case USBDEVFS_REAPURB:
      case USBDEVFS_REAPURBNDELAY: {
        // The blocking and the nonblocking reap behave the same here, with EAGAIN when nothing has
        // ended.
        if (reapable.empty()) return Fail(EAGAIN);
        *static_cast<usbdevfs_urb**>(arg) = reapable.front();
        reapable.pop_front();
        SignalLocked();
        return 0;
      }
      case USBDEVFS_DISCARDURB: {
        auto* urb = static_cast<usbdevfs_urb*>(arg);
        for (auto* queue : {&reads, &writes}) {
          for (usbdevfs_urb* pending : *queue) {
            if (pending != urb) continue;
            // The function returns right after the retire, because the erase inside it invalidates
            // the deque iteration.
            RetireLocked(*queue, urb, -ENOENT);
            ++discards;
            SignalLocked();
            return 0;
          }
        }
        // A URB in neither queue has already ended and sits in reapable, so a cancel that comes
        // too late is refused and the URB keeps its real status.
        return Fail(EINVAL);  // done already: it waits to be reaped
      }
      case USBDEVFS_CLEAR_HALT:
      case USBDEVFS_RESETEP: return 0;
      default: return Fail(ENOTTY);
    }
  }
};

Machine& TheMachine() {
  // The Machine is never deleted, so a close that runs during program exit still finds it.
  static Machine* machine = new Machine;  // outlives every descriptor
  return *machine;
}

// While nothing is open, fd is -1, and the check fd >= 0 keeps a -1 passed in from matching.
bool Ours(int fd) { return fd >= 0 && fd == TheMachine().fd.load(); }

}  // namespace

void Plug(const std::string& node) {
  Machine& m = TheMachine();
  std::lock_guard hold(m.lock);
  m.node = node;
  m.plugged = true;
  m.gone = false;
}

void Unplug() {
  Machine& m = TheMachine();
  std::lock_guard hold(m.lock);
  m.gone = true;
  m.plugged = false;
  while (!m.reads.empty()) m.RetireLocked(m.reads, m.reads.front(), -ENODEV);
  while (!m.writes.empty()) m.RetireLocked(m.writes, m.writes.front(), -ENODEV);
  m.SignalLocked();
}

bool WaitForClose() {
  Machine& m = TheMachine();
  std::unique_lock hold(m.lock);
  // The predicate is fd < 0, which close sets before it notifies. The result is false if the node
  // is still open after 5000 ms of the project clock.
  return platform::clock::WaitFor(m.closed, hold, 5000, [&m] { return m.fd.load() < 0; });
}

void Reset() {
  Machine& m = TheMachine();
  // The descriptor and the lock are left alone, so Reset is meant for after the node has closed.
  std::lock_guard hold(m.lock);
  m.node.clear();
  m.plugged = false;
  m.gone = false;
  m.reads.clear();
  m.writes.clear();
  m.reapable.clear();
  m.packets.clear();
  m.written.clear();
  m.hold = false;
  m.responder = nullptr;
  m.discards = 0;
  m.claimed = false;
  m.opens = 0;
}

void Send(const std::string& bytes) {
  Machine& m = TheMachine();
  std::lock_guard hold(m.lock);
  // Bytes are split at 64, so a length that is a multiple of 64 ends without a short packet and
  // leaves a waiting read open.
  m.QueueLocked(bytes);
  m.FillReadsLocked();
  m.SignalLocked();
}

void SendPacket(const std::string& packet) {
  Machine& m = TheMachine();
  std::lock_guard hold(m.lock);
  // The packet is queued unsplit; one longer than the room a read has left ends that read with
  // -EOVERFLOW.
  m.packets.push_back(packet);
  m.FillReadsLocked();
  m.SignalLocked();
}

void HoldWrites(bool hold) {
  Machine& m = TheMachine();
  std::lock_guard hold_lock(m.lock);
  m.hold = hold;
  // Releasing the hold takes every write held back, completes it and feeds any replies to waiting
  // reads.
  m.TakeWritesLocked();
  m.SignalLocked();
}

void SetResponder(std::function<std::string(const std::string&)> responder) {
  Machine& m = TheMachine();
  std::lock_guard hold(m.lock);
  m.responder = std::move(responder);
}

std::vector<std::string> Written() {
  Machine& m = TheMachine();
  std::lock_guard hold(m.lock);
  return m.written;
}

int PendingReads() {
  Machine& m = TheMachine();
  std::lock_guard hold(m.lock);
  return static_cast<int>(m.reads.size());
}

int PendingWrites() {
  Machine& m = TheMachine();
  std::lock_guard hold(m.lock);
  return static_cast<int>(m.writes.size());
}

int Discards() {
  Machine& m = TheMachine();
  std::lock_guard hold(m.lock);
  return m.discards;
}

bool Claimed() {
  Machine& m = TheMachine();
  std::lock_guard hold(m.lock);
  return m.claimed;
}

int OpenCount() {
  Machine& m = TheMachine();
  std::lock_guard hold(m.lock);
  return m.opens;
}

}  // namespace usbfs_fake

using usbfs_fake::Machine;
using usbfs_fake::Real;
using usbfs_fake::TheMachine;

// The C library's entry points, for this test program: the fake's node and descriptor are
// served here, everything else goes on to the library.
extern "C" {

int open(const char* path, int flags, ...) {
  mode_t mode = 0;
  // A mode argument is present only with O_CREAT or O_TMPFILE. O_TMPFILE spans several flag bits,
  // so it is compared whole.
  if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) {
    va_list args;
    va_start(args, flags);
    mode = static_cast<mode_t>(va_arg(args, int));
    va_end(args);
  }
  Machine& m = TheMachine();
  {
    std::lock_guard hold(m.lock);
    if (!m.node.empty() && m.node == path) {
      if (!m.plugged) {
        errno = ENOENT;
        return -1;
      }
      // The eventfd is nonblocking, so SignalLocked's draining read never blocks, and it keeps
      // close-on-exec when the caller asked for it.
      int fd = eventfd(0, EFD_NONBLOCK | ((flags & O_CLOEXEC) ? EFD_CLOEXEC : 0));
      if (fd < 0) return -1;
      m.fd = fd;
      m.descriptorOffset = 0;
      ++m.opens;
      // A fresh eventfd polls writable, so the signal marks it not writable until a URB ends.
      m.SignalLocked();
      return fd;
    }
  }
  return Real::Open(path, flags, mode);
}

int close(int fd) {
  if (usbfs_fake::Ours(fd)) {
    Machine& m = TheMachine();
    std::lock_guard hold(m.lock);
    // fd is cleared before the real close, so the number cannot be taken for the fake once the
    // system reuses it.
    m.fd = -1;
    m.closed.notify_all();
  }
  return Real::Close(fd);
}

ssize_t read(int fd, void* buffer, size_t count) {
  if (!usbfs_fake::Ours(fd)) return Real::Read(fd, buffer, count);
  Machine& m = TheMachine();
  std::lock_guard hold(m.lock);
  // The offset is clamped, so a seek past the end reads 0 bytes, which is end of file, rather than
  // running past the table.
  std::size_t left = sizeof usbfs_fake::kDescriptors - std::min(m.descriptorOffset, sizeof usbfs_fake::kDescriptors);
  std::size_t n = std::min(left, count);
  std::memcpy(buffer, usbfs_fake::kDescriptors + m.descriptorOffset, n);
  m.descriptorOffset += n;
  return static_cast<ssize_t>(n);
}

off_t lseek(int fd, off_t offset, int whence) noexcept {
  if (!usbfs_fake::Ours(fd)) return Real::Lseek(fd, offset, whence);
  Machine& m = TheMachine();
  std::lock_guard hold(m.lock);
  // Only absolute, non-negative seeks are served, which is enough to rewind to the descriptors.
  if (whence != SEEK_SET || offset < 0) {
    errno = EINVAL;
    return -1;
  }
  m.descriptorOffset = static_cast<std::size_t>(offset);
  return offset;
}

int ioctl(int fd, unsigned long request, ...) noexcept {
  va_list args;
  va_start(args, request);
  // Exactly one pointer argument is taken for every request, which is the form the usbfs requests
  // handled here use.
  void* arg = va_arg(args, void*);
  va_end(args);
  if (!usbfs_fake::Ours(fd)) return Real::Ioctl(fd, request, arg);
  return TheMachine().Ioctl(request, arg);
}

}  // extern "C"
