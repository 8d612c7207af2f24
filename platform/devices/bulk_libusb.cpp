/*
 * Opens the bulk IN and OUT pipes of a real USB machine through libusb and runs their transfers
 * asynchronously. OpenLibusbPipe finds or opens one LibusbSession per device key: a wrapped
 * descriptor, a claimed interface and its two bulk endpoints. Sessions sit in a weak-pointer map,
 * so both pipes share one, and it is destroyed when its last holder lets go. Each LibusbBulkPipe
 * submits one libusb transfer per request from TryTransfer. The transfer's callback, run from
 * LibusbEvents::OnReady, marks it finished and calls ProgressLocked, so a later TryTransfer copies
 * out the result. Sessions are destroyed through LibusbEvents::Retire, which delays the close
 * while libusb's event handling runs.
 */
#include "platform/devices/bulk_libusb.h"

#include <fcntl.h>
#include <libusb.h>
#include <sys/time.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "platform/kernel/error_codes.h"
#include "platform/kernel/overlapped.h"

namespace platform::devices {

using platform::kernel::IoRequest;
using platform::kernel::IoService;
using platform::kernel::UniqueFd;

namespace {

// Maps libusb call results onto the Win32-style codes this layer returns. NO_DEVICE and NOT_FOUND
// both read as an unplugged machine, and any unlisted code becomes ERROR_GEN_FAILURE.
DWORD ErrorFromLibusb(int code) {
  switch (code) {
    case LIBUSB_SUCCESS: return ERROR_SUCCESS;
    case LIBUSB_ERROR_ACCESS: return ERROR_ACCESS_DENIED;
    case LIBUSB_ERROR_BUSY: return ERROR_SHARING_VIOLATION;
    case LIBUSB_ERROR_NO_DEVICE:
    case LIBUSB_ERROR_NOT_FOUND: return ERROR_DEVICE_NOT_CONNECTED;
    case LIBUSB_ERROR_NO_MEM: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_GEN_FAILURE;
  }
}

// Maps the status of a finished transfer; a transfer cancelled through libusb_cancel_transfer
// reads as ERROR_OPERATION_ABORTED.
DWORD ErrorFromStatus(libusb_transfer_status status) {
  switch (status) {
    case LIBUSB_TRANSFER_COMPLETED: return ERROR_SUCCESS;
    case LIBUSB_TRANSFER_CANCELLED: return ERROR_OPERATION_ABORTED;
    case LIBUSB_TRANSFER_NO_DEVICE: return ERROR_DEVICE_NOT_CONNECTED;
    case LIBUSB_TRANSFER_TIMED_OUT: return ERROR_TIMEOUT;
    default: return ERROR_GEN_FAILURE;  // stall, overflow, error
  }
}

struct LibusbSession;

// libusb's context, its descriptors watched by the I/O service.
class LibusbEvents : public platform::kernel::IoWatcher {
 public:
  // Created once, on first use, through a function-local static. It stays null for the rest of the
  // process when libusb_init failed, so every caller must check it.
  static LibusbEvents* Get() {
    static LibusbEvents* events = Create();
    return events;
  }
  libusb_context* Context() const { return m_context; }

  void OnReady(std::uint32_t) override;
  // Closes a session that nothing uses any more. Inside libusb's event handling (the last
  // transfer of a closed pipe ending in its callback) the close waits until the handling
  // is over: libusb_close there would wait for a lock the handling holds.
  static void Retire(LibusbSession* session);

 private:
  // The notifiers are set before the current descriptor list is fetched, so descriptors libusb
  // adds later are also watched. The ones it already has are passed through Added by hand.
  static LibusbEvents* Create() {
    libusb_context* context = nullptr;
    if (libusb_init(&context) != LIBUSB_SUCCESS) return nullptr;
    auto* events = new LibusbEvents(context);  // lives as long as the process
    libusb_set_pollfd_notifiers(context, Added, Removed, events);
    if (const libusb_pollfd** fds = libusb_get_pollfds(context)) {
      for (const libusb_pollfd** fd = fds; *fd; ++fd) Added((*fd)->fd, (*fd)->events, events);
      libusb_free_pollfds(fds);
    }
    return events;
  }
  explicit LibusbEvents(libusb_context* context) : m_context(context) {}

  // Called by libusb when it starts using a descriptor; the watch id from the I/O service is kept
  // per descriptor so Removed can unwatch it.
  static void Added(int fd, short events, void* self) {
    auto* me = static_cast<LibusbEvents*>(self);
    std::lock_guard<std::mutex> hold(me->m_lock);
    // poll's POLLIN/POLLOUT have the values of EPOLLIN/EPOLLOUT.
    me->m_watches[fd] = IoService::Instance().Watch(fd, static_cast<std::uint16_t>(events), me);
  }
  // A descriptor that was never recorded is ignored.
  static void Removed(int fd, void* self) {
    auto* me = static_cast<LibusbEvents*>(self);
    std::lock_guard<std::mutex> hold(me->m_lock);
    auto it = me->m_watches.find(fd);
    if (it == me->m_watches.end()) return;
    IoService::Instance().Unwatch(it->second, fd);
    me->m_watches.erase(it);
  }

  libusb_context* m_context;
  std::mutex m_lock;
  std::map<int, std::uint64_t> m_watches;
  std::mutex m_retiredLock;  // not m_lock: Removed holds that while it waits for a handling to end
  std::vector<LibusbSession*> m_retired;  // closed once the event handling is over
  // True only while this thread is inside libusb_handle_events_timeout_completed in OnReady;
  // Retire reads it to decide whether closing now could block on libusb's own lock.
  static thread_local bool t_handling;
};

thread_local bool LibusbEvents::t_handling = false;

// An opened and claimed machine, shared by its two pipes and their transfers.
struct LibusbSession {
  UniqueFd fd;
  libusb_device_handle* handle = nullptr;
  int interface = -1;
  unsigned char in_endpoint = 0;
  unsigned char out_endpoint = 0;

  // Releases the interface only when the claim succeeded (OpenSession keeps interface at -1 until
  // then), then closes the handle. A session whose wrap failed has no handle and does nothing
  // here.
  ~LibusbSession() {
    if (!handle) return;
    if (interface >= 0) libusb_release_interface(handle, interface);
    libusb_close(handle);
  }
};

// Handles whatever events are ready without blocking (zero timeout), running transfer callbacks on
// this thread. Sessions retired meanwhile are swapped out under m_retiredLock and deleted only
// after t_handling is cleared, so their libusb_close runs outside the handling.
void LibusbEvents::OnReady(std::uint32_t) {
  timeval zero{};
  t_handling = true;
  libusb_handle_events_timeout_completed(m_context, &zero, nullptr);
  t_handling = false;
  std::vector<LibusbSession*> retired;
  {
    std::lock_guard<std::mutex> hold(m_retiredLock);
    retired.swap(m_retired);
  }
  for (LibusbSession* session : retired) delete session;
}

// The shared_ptr deleter of every session. Outside event handling, or with no libusb context, it
// deletes at once. Otherwise the session waits in m_retired for the end of the current OnReady.
void LibusbEvents::Retire(LibusbSession* session) {
  LibusbEvents* events = Get();
  if (!t_handling || !events) {
    delete session;
    return;
  }
  std::lock_guard<std::mutex> hold(events->m_retiredLock);
  events->m_retired.push_back(session);
}

// The first interface with a bulk IN and a bulk OUT endpoint.
bool FindBulkInterface(libusb_device_handle* handle, LibusbSession* session) {
  libusb_config_descriptor* config = nullptr;
  if (libusb_get_active_config_descriptor(libusb_get_device(handle), &config) != LIBUSB_SUCCESS) return false;
  bool found = false;
  // Only the first alternate setting of each interface is looked at, and the search stops at the
  // first interface with both directions.
  for (int i = 0; i < config->bNumInterfaces && !found; ++i) {
    if (config->interface[i].num_altsetting < 1) continue;
    const libusb_interface_descriptor& setting = config->interface[i].altsetting[0];
    unsigned char in = 0, out = 0;
    for (int e = 0; e < setting.bNumEndpoints; ++e) {
      const libusb_endpoint_descriptor& endpoint = setting.endpoint[e];
      if ((endpoint.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK) != LIBUSB_TRANSFER_TYPE_BULK) continue;
      // The direction bit of the address picks the slot, and the first bulk endpoint of each
      // direction wins. Example: bulk endpoints 0x81, 0x02, 0x83 give in 0x81 and out 0x02.
      unsigned char& slot = (endpoint.bEndpointAddress & LIBUSB_ENDPOINT_IN) ? in : out;
      if (!slot) slot = endpoint.bEndpointAddress;
    }
    if (in && out) {
      session->interface = setting.bInterfaceNumber;
      session->in_endpoint = in;
      session->out_endpoint = out;
      found = true;
    }
  }
  libusb_free_config_descriptor(config);
  return found;
}

// Builds the session step by step. On any early return, the shared_ptr's deleter destroys the
// partial session, and its destructor closes a handle that was already wrapped.
DWORD OpenSession(const std::string& node, std::shared_ptr<LibusbSession>* out) {
  LibusbEvents* events = LibusbEvents::Get();
  if (!events) return ERROR_GEN_FAILURE;
  std::shared_ptr<LibusbSession> session(new LibusbSession, LibusbEvents::Retire);
  session->fd.Reset(open(node.c_str(), O_RDWR | O_CLOEXEC));
  if (!session->fd.Valid()) return platform::kernel::ErrorFromErrno(errno);
  // Wrapping our own descriptor keeps the device root in charge of which node is used.
  int result = libusb_wrap_sys_device(events->Context(), session->fd.Get(), &session->handle);
  if (result != LIBUSB_SUCCESS) return ErrorFromLibusb(result);
  if (!FindBulkInterface(session->handle, session.get())) return ERROR_NOT_SUPPORTED;
  // libusb detaches a kernel driver bound to the interface when claiming it, and reattaches it on
  // release.
  libusb_set_auto_detach_kernel_driver(session->handle, 1);
  int claim = session->interface;
  // Keeps the destructor from releasing an interface whose claim failed.
  session->interface = -1;
  result = libusb_claim_interface(session->handle, claim);
  if (result != LIBUSB_SUCCESS) return ErrorFromLibusb(result);
  session->interface = claim;
  *out = std::move(session);
  return ERROR_SUCCESS;
}

// Holds weak pointers only, so the map never keeps a session alive. An expired entry locks to null
// and is replaced on the next open of that key.
struct Sessions {
  std::mutex lock;
  std::map<std::string, std::weak_ptr<LibusbSession>> by_key;
};

Sessions& TheSessions() {
  // Never deleted, so no destruction order can leave a late caller without it.
  static Sessions* sessions = new Sessions;
  return *sessions;
}

class LibusbBulkPipe;

// What a transfer's callback needs; the transfer owns its own buffer, so a cancelled
// request's buffer is never written.
struct TransferContext {
  // Weak, so a transfer in flight does not keep a closed pipe alive; the callback then simply
  // frees the transfer.
  std::weak_ptr<platform::kernel::AsyncStream> pipe;  // a LibusbBulkPipe
  std::uint64_t request_id;
  // Keeps the handle open until this transfer's callback has run.
  std::shared_ptr<LibusbSession> session;
};

// finished is set by the callback. The transfer is then freed by TryTransfer or OnCancelLocked.
struct TransferState {
  libusb_transfer* transfer = nullptr;
  bool finished = false;
};

class LibusbBulkPipe : public platform::kernel::AsyncStream {
 public:
  LibusbBulkPipe(std::shared_ptr<LibusbSession> session, BulkPipeIndex index, std::unique_ptr<ShareClaim> claim)
      : m_session(std::move(session)), m_index(index), m_claim(std::move(claim)) {}

  // Owns the context from here, so it is freed on every path. If the pipe still tracks this
  // request id, the transfer is left for TryTransfer and ProgressLocked is run. Otherwise the
  // transfer is freed here, with its buffer through the FREE_BUFFER flag. Dropping the context may
  // release the last reference to the session inside event handling, which is why Retire delays
  // the close.
  static void LIBUSB_CALL OnTransferDone(libusb_transfer* transfer) {
    std::unique_ptr<TransferContext> context(static_cast<TransferContext*>(transfer->user_data));
    if (auto pipe = std::static_pointer_cast<LibusbBulkPipe>(context->pipe.lock())) {
      std::lock_guard<std::mutex> hold(pipe->m_lock);
      auto it = pipe->m_transfers.find(context->request_id);
      if (it != pipe->m_transfers.end()) {
        it->second.finished = true;
        pipe->ProgressLocked();
        return;
      }
    }
    libusb_free_transfer(transfer);  // cancelled or closed meanwhile
  }

 protected:
  // The IN pipe takes only reads and the OUT pipe only writes.
  DWORD Validate(const IoRequest& request) override {
    bool allowed = (request.kind == IoRequest::Kind::Read && m_index == BulkPipeIndex::In) ||
                   (request.kind == IoRequest::Kind::Write && m_index == BulkPipeIndex::Out);
    return allowed ? ERROR_SUCCESS : static_cast<DWORD>(ERROR_INVALID_FUNCTION);
  }

  // The first call submits. Later calls return ERROR_IO_PENDING until the callback marks the
  // transfer finished. Then the bytes moved are capped at request.length (a negative count counts
  // as 0), copied out for a read, and the transfer is freed. Example: a 512-byte read that
  // completed with 100 bytes sets done to 100 and returns ERROR_SUCCESS.
  DWORD TryTransfer(IoRequest& request) override {
    auto it = m_transfers.find(request.id);
    if (it == m_transfers.end()) return SubmitLocked(request);
    if (!it->second.finished) return ERROR_IO_PENDING;
    libusb_transfer* transfer = it->second.transfer;
    m_transfers.erase(it);
    DWORD error = ErrorFromStatus(transfer->status);
    DWORD moved = static_cast<DWORD>(std::max(transfer->actual_length, 0));
    if (moved > request.length) moved = request.length;
    if (request.kind == IoRequest::Kind::Read) std::memcpy(request.buffer, transfer->buffer, moved);
    request.done = moved;
    libusb_free_transfer(transfer);
    return error;
  }

  // A finished transfer is freed here. An unfinished one is only cancelled and erased, so its
  // callback finds no entry and frees it.
  void OnCancelLocked(IoRequest& request) override {
    auto it = m_transfers.find(request.id);
    if (it == m_transfers.end()) return;
    if (it->second.finished) {
      libusb_free_transfer(it->second.transfer);
    } else {
      libusb_cancel_transfer(it->second.transfer);  // its callback frees it
    }
    m_transfers.erase(it);
  }

  void CloseLocked() override {
    m_session.reset();  // transfers still flying keep the session until their callbacks
    m_claim.reset();
  }

 private:
  // The transfer gets its own buffer, at least one byte even for a zero-length request. The flag
  // set below makes libusb_free_transfer free that buffer too, which also covers the failed-submit
  // path.
  DWORD SubmitLocked(IoRequest& request) {
    libusb_transfer* transfer = libusb_alloc_transfer(0);
    auto* buffer = static_cast<unsigned char*>(std::malloc(request.length ? request.length : 1));
    if (!transfer || !buffer) {
      std::free(buffer);
      if (transfer) libusb_free_transfer(transfer);
      return ERROR_NOT_ENOUGH_MEMORY;
    }
    if (request.kind == IoRequest::Kind::Write) std::memcpy(buffer, request.buffer, request.length);
    unsigned char endpoint = m_index == BulkPipeIndex::In ? m_session->in_endpoint : m_session->out_endpoint;
    auto* context = new TransferContext{weak_from_this(), request.id, m_session};
    // No time-out: the callers keep their own deadlines and cancel.
    libusb_fill_bulk_transfer(transfer, m_session->handle, endpoint, buffer, static_cast<int>(request.length),
                              OnTransferDone, context, 0);
    transfer->flags = LIBUSB_TRANSFER_FREE_BUFFER;
    int result = libusb_submit_transfer(transfer);
    if (result != LIBUSB_SUCCESS) {
      delete context;
      libusb_free_transfer(transfer);
      return ErrorFromLibusb(result);
    }
    // Recorded only after a successful submit, so a failed submit leaves no entry behind.
    m_transfers[request.id] = TransferState{transfer, false};
    return ERROR_IO_PENDING;
  }

  std::shared_ptr<LibusbSession> m_session;
  BulkPipeIndex m_index;
  std::unique_ptr<ShareClaim> m_claim;
  std::map<std::uint64_t, TransferState> m_transfers;
};

}  // namespace

// The lookup and the open happen under the sessions lock, so two opens of one key cannot both open
// the device; the node of the first opener is the one wrapped.
HANDLE OpenLibusbPipe(const std::string& node, const std::string& key, BulkPipeIndex index,
                      std::unique_ptr<ShareClaim> claim) {
  std::shared_ptr<LibusbSession> session;
  {
    Sessions& s = TheSessions();
    std::lock_guard<std::mutex> hold(s.lock);
    // operator[] inserts an empty weak pointer for a new key. A failed open leaves it expired, and
    // a later open replaces it.
    session = s.by_key[key].lock();
    if (!session) {
      if (DWORD error = OpenSession(node, &session)) return platform::kernel::FailedOpen(error);
      s.by_key[key] = session;
    }
  }
  return platform::kernel::Register(std::make_shared<LibusbBulkPipe>(std::move(session), index, std::move(claim)));
}

}  // namespace platform::devices
