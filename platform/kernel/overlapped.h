// Overlapped transfers on devices and pipes: ReadFileEx/WriteFileEx with completion
// routines that run only inside alertable waits of the thread that started them,
// event-signalled ReadFile/WriteFile, GetOverlappedResult and CancelIo. Every transfer
// accepted completes: with its result, or with ERROR_OPERATION_ABORTED when it is
// cancelled, its handle closed or its thread ended (see thread_transfers.h).
//
// OVERLAPPED::Internal holds STATUS_PENDING while a transfer runs, 0 when it succeeded and
// kOverlappedErrorBit | the error code when it failed; InternalHigh holds the bytes moved.
// The event a transfer sets is the one hEvent names as it starts; the Ex calls leave hEvent
// to the caller and never touch it.
#pragma once

#include <poll.h>

#include <array>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/kernel/apc_queue.h"
#include "platform/kernel/io_service.h"
#include "platform/kernel/overlapped_types.h"
#include "platform/kernel/stream.h"
#include "platform/kernel/thread_transfers.h"

#ifndef STATUS_PENDING
#define STATUS_PENDING 0x00000103u
#endif
#define ERROR_INVALID_USER_BUFFER 1784L
#define HasOverlappedIoCompleted(ov) ((ov)->Internal != STATUS_PENDING)

namespace platform::kernel {

constexpr ULONG_PTR kOverlappedErrorBit = 0xC0000000u;

class EventObject;

// One transfer in progress.
struct IoRequest {
  enum class Kind { Read, Write, Connect };
  Kind kind = Kind::Read;
  std::uint64_t id = 0;  // unique, set when submitted
  BYTE* buffer = nullptr;
  DWORD length = 0;
  DWORD done = 0;  // bytes moved so far (transfers that gather several messages)
  OVERLAPPED* overlapped = nullptr;
  LPOVERLAPPED_COMPLETION_ROUTINE routine = nullptr;  // null: signal event
  // Without a routine: the event hEvent named when the transfer started, held here so it is
  // set even when the record is gone by the end (on the stack of a thread that has ended)
  // or its handle closed. Null when there is none.
  std::shared_ptr<EventObject> event;
  std::shared_ptr<ApcQueue> issuer;                    // the thread that gets the routine
  // Told on the issuing thread right after the routine has had the result (requests with
  // a routine only).
  std::weak_ptr<RoutineListener> listener;
  std::thread::id thread;                              // for CancelIo
  // The OVERLAPPED record lies on the issuing thread's stack (asked as the transfer
  // started): once that thread has ended, the record is gone.
  bool record_on_stack = false;
  // Blocking transfers (ReadFile without OVERLAPPED) wait on this instead.
  struct Waiter;
  std::shared_ptr<Waiter> waiter;
};

// The object behind a handle as T, or null with the last error set: ERROR_INVALID_HANDLE
// for a closed handle, ERROR_INVALID_FUNCTION for an object of another kind.
template <class T>
std::shared_ptr<T> LookupKind(HANDLE handle) {
  auto object = Lookup(handle);
  if (!object) return nullptr;
  auto typed = std::dynamic_pointer_cast<T>(object);
  if (!typed) SetLastError(ERROR_INVALID_FUNCTION);
  return typed;
}

// Records the result in the request's OVERLAPPED and hands it to its thread or event.
// True when a routine was queued; false when there is none, or when its thread has ended.
bool CompleteRequest(IoRequest& request, DWORD error);

// Base of devices and pipes that take overlapped transfers. The subclass moves bytes in
// TryTransfer and tells what to wait for in WantEvents; this class keeps the pending
// requests in order and completes, cancels and closes them. Every access to a request's
// buffer happens under m_lock, which is why cancelling under the same lock is enough to
// keep cancelled buffers untouched afterwards.
//
// Who waits on the descriptor: transfers with a completion routine are carried out by the
// alertable waits of the thread that started them (see alertable_wait.h); the I/O service
// thread waits only while nobody's routine is pending or undelivered, or while an
// event-signalled or blocking transfer, or a GetOverlappedResult, needs it.
class AsyncStream : public StreamObject,
                    public std::enable_shared_from_this<AsyncStream>,
                    public RoutineListener,
                    protected IoWatcher {
 public:
  // Also makes ReadFile/WriteFile with an OVERLAPPED record on these streams run through
  // the I/O service: TRUE when finished at once, else FALSE with ERROR_IO_PENDING
  // (overlapped->hEvent is set on completion) or the error.
  AsyncStream();
  ~AsyncStream() override;
  // Starts a transfer, on the issuing thread. ERROR_SUCCESS: it finished at once (its
  // completion is already delivered); ERROR_IO_PENDING: queued; ERROR_INVALID_HANDLE once
  // the handle is closed; any other code: refused, nothing delivered. Takes the request's
  // event from its record.
  DWORD Submit(IoRequest request);
  // Cancels the pending transfers of one thread (all threads when none is given): each
  // completes with ERROR_OPERATION_ABORTED before this returns. For a thread that has
  // ended, the records that were on its stack are left alone, only their events are set
  // (see thread_transfers.h).
  void Cancel(std::optional<std::thread::id> thread, bool thread_ended = false);

  // Submits a request and blocks until it finishes (transfers without an OVERLAPPED).
  bool SubmitAndWait(IoRequest request, DWORD* done);

  // For the alertable waits of `thread`: the descriptor and poll bits to wait on while that
  // thread has transfers with routines pending here; false when it has none.
  bool ServedBy(std::thread::id thread, pollfd* wait);
  // Carries the pending transfers forward after a poll reported `events`.
  void Serve(std::uint32_t events) { OnReady(events); }
  // While held, the I/O service thread carries this stream's transfers forward, those
  // with routines included (for a GetOverlappedResult that waits).
  class BackgroundHold {
   public:
    explicit BackgroundHold(std::shared_ptr<AsyncStream> stream);
    ~BackgroundHold();
    BackgroundHold(const BackgroundHold&) = delete;
    BackgroundHold& operator=(const BackgroundHold&) = delete;

   private:
    std::shared_ptr<AsyncStream> m_stream;
  };

  bool Read(void* buffer, DWORD n, DWORD* done) override;
  bool Write(const void* buffer, DWORD n, DWORD* done) override;
  void OnClose() override;

 protected:
  // Under m_lock: makes fd the descriptor waited on for this object (-1: none). The wait
  // bits follow WantEvents.
  void WatchFdLocked(int fd);
  // Under m_lock: moves bytes for one request without blocking. Returns ERROR_SUCCESS
  // when the request is finished, ERROR_IO_PENDING when it must wait, or the error that
  // ends it.
  virtual DWORD TryTransfer(IoRequest& request) = 0;
  // Under m_lock: checks a new request before it is queued (sizes, direction, state).
  virtual DWORD Validate(const IoRequest& request) = 0;
  // Under m_lock: the epoll bits to wait for, given what is pending.
  virtual std::uint32_t WantEvents(bool reads_pending, bool writes_pending, bool connect_pending);
  // Under m_lock, before pending requests are retried after an event: a chance to drain
  // the descriptor (HID input) or note a hang-up.
  virtual void OnEvents(std::uint32_t events);
  // Under m_lock, when a pending request is cancelled, before its completion is delivered.
  virtual void OnCancelLocked(IoRequest&) {}
  // Under m_lock, when the handle closes: release descriptors and other resources.
  virtual void CloseLocked() {}
  // Retries pending requests in order and updates the watch. Under m_lock.
  void ProgressLocked();
  // Ends the pending transfers of one thread (all when none is given) with error; when the
  // thread has ended, those whose record was on its stack only have their event set.
  void AbortLocked(std::optional<std::thread::id> thread, DWORD error, bool thread_ended = false);
  // Under m_lock: re-reads WantEvents after a change of state.
  void UpdateWatchLocked();
  // Under m_lock: a read is queued and waits for data.
  bool ReadsPendingLocked() const { return !m_reads.empty(); }
  // Under m_lock: a finished read's routine has not run yet.
  bool ReadUndeliveredLocked() const { return m_undelivered[static_cast<int>(IoRequest::Kind::Read)] > 0; }
  void OnReady(std::uint32_t events) override;

  std::mutex m_lock;
  bool m_closed = false;

 private:
  DWORD SubmitLocked(IoRequest request);
  bool TransferAndWait(IoRequest::Kind kind, BYTE* buffer, DWORD n, DWORD* done);
  void ProgressQueue(std::deque<IoRequest>& queue);
  // Records the result and hands it on; a routine's delivery is counted until it has run.
  void CompleteLocked(IoRequest& request, DWORD error);
  void OnRoutineDelivered(int kind) override;
  // A request of `thread` with a routine is pending.
  bool RoutinesPendingLocked(std::thread::id thread) const;
  // The issuing threads' alertable waits take care of everything pending here.
  bool IssuersServeLocked() const;

  std::deque<IoRequest> m_reads;
  std::deque<IoRequest> m_writes;
  std::deque<IoRequest> m_connects;
  std::array<DWORD, 3> m_undelivered{};  // finished requests with routines not run yet, by kind
  DWORD m_background_holds = 0;
  std::uint64_t m_watch = 0;
  int m_watch_fd = -1;
  std::uint32_t m_watch_events = 0;
};

}  // namespace platform::kernel

// Starts an overlapped read; the routine runs in an alertable wait of this thread, which
// also carries the transfer out when it cannot finish at once.
BOOL ReadFileEx(HANDLE file, LPVOID buffer, DWORD length, LPOVERLAPPED overlapped, LPOVERLAPPED_COMPLETION_ROUTINE routine);
// Starts an overlapped write; the routine runs in an alertable wait of this thread, as for
// ReadFileEx.
BOOL WriteFileEx(HANDLE file, LPCVOID buffer, DWORD length, LPOVERLAPPED overlapped, LPOVERLAPPED_COMPLETION_ROUTINE routine);
// The result of an overlapped transfer; FALSE with ERROR_IO_INCOMPLETE while it runs and
// wait is FALSE.
BOOL GetOverlappedResult(HANDLE file, LPOVERLAPPED overlapped, LPDWORD done, BOOL wait);
// Cancels this thread's transfers on the handle; their completions (995) are queued or
// signalled before it returns, and no cancelled buffer is touched afterwards.
BOOL CancelIo(HANDLE file);
// A validity test for handles: TRUE (flags 0) for an open handle.
BOOL GetHandleInformation(HANDLE object, LPDWORD flags);
// Sleeps on the project clock; when alertable, runs queued completion routines and
// returns WAIT_IO_COMPLETION as soon as any ran.
DWORD SleepEx(DWORD ms, BOOL alertable);
// WaitForSingleObject that, when alertable, also returns WAIT_IO_COMPLETION after
// running the completion routines that arrive meanwhile.
DWORD WaitForSingleObjectEx(HANDLE handle, DWORD ms, BOOL alertable);
