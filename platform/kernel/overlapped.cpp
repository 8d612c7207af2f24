#include "platform/kernel/overlapped.h"

#include <sys/epoll.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <utility>

#include "platform/clock/clock.h"
#include "platform/kernel/alertable_wait.h"
#include "platform/kernel/files.h"
#include "platform/kernel/sync.h"
#include "platform/kernel/thread_transfers.h"
#include "platform/kernel/transfer_pauses.h"

namespace platform::kernel {

// The poll bits the streams ask for are epoll's.
static_assert(POLLIN == EPOLLIN && POLLOUT == EPOLLOUT && POLLERR == EPOLLERR && POLLHUP == EPOLLHUP);

struct IoRequest::Waiter {
  std::mutex lock;
  std::condition_variable finished_cv;
  bool finished = false;
  DWORD error = 0;
  DWORD bytes = 0;
};

namespace {

// Wakes GetOverlappedResult(…, TRUE) callers whose OVERLAPPED has no event.
struct Completions {
  std::mutex lock;
  std::condition_variable_any changed;
};

Completions& TheCompletions() {
  static Completions* completions = new Completions;
  return *completions;
}

ULONG_PTR LoadStatus(OVERLAPPED* ov) {
  return std::atomic_ref<ULONG_PTR>(ov->Internal).load(std::memory_order_acquire);
}

IoRequest MakeRequest(IoRequest::Kind kind, const void* buffer, DWORD length, LPOVERLAPPED overlapped) {
  IoRequest request;
  request.kind = kind;
  request.buffer = static_cast<BYTE*>(const_cast<void*>(buffer));
  request.length = length;
  request.overlapped = overlapped;
  request.thread = std::this_thread::get_id();
  return request;
}

// ReadFile/WriteFile with an OVERLAPPED record (the event was reset by the caller).
BOOL StartWithEvent(StreamObject& stream, bool write, void* buffer, DWORD n, DWORD* done, OVERLAPPED* overlapped) {
  auto* async = dynamic_cast<AsyncStream*>(&stream);
  if (!async) {
    SetLastError(ERROR_INVALID_FUNCTION);
    return FALSE;
  }
  DWORD started = async->Submit(MakeRequest(write ? IoRequest::Kind::Write : IoRequest::Kind::Read, buffer, n, overlapped));
  if (started == ERROR_SUCCESS) {
    if (done) *done = static_cast<DWORD>(overlapped->InternalHigh);
    return TRUE;
  }
  SetLastError(started);  // ERROR_IO_PENDING included
  return FALSE;
}

}  // namespace

TransferPauses& TheTransferPauses() {
  static TransferPauses pauses;
  return pauses;
}

bool CompleteRequest(IoRequest& request, DWORD error) {
  if (request.waiter) {
    std::lock_guard<std::mutex> hold(request.waiter->lock);
    request.waiter->finished = true;
    request.waiter->error = error;
    request.waiter->bytes = request.done;
    request.waiter->finished_cv.notify_all();
    return false;
  }
  OVERLAPPED* ov = request.overlapped;
  ov->InternalHigh = request.done;
  std::atomic_ref<ULONG_PTR>(ov->Internal)
      .store(error == 0 ? 0 : (kOverlappedErrorBit | error), std::memory_order_release);
  bool queued = false;
  if (request.routine) {
    queued = request.issuer->Post(
        {request.routine, error, request.done, ov, std::move(request.listener), static_cast<int>(request.kind)});
  } else if (request.event) {
    request.event->Set();
  }
  Completions& c = TheCompletions();
  std::lock_guard<std::mutex> hold(c.lock);
  c.changed.notify_all();
  return queued;
}

AsyncStream::AsyncStream() {
  static std::once_flag installed;
  std::call_once(installed, [] {
    SetOverlappedTransfer([](HANDLE, StreamObject& stream, bool write, void* buffer, DWORD n, DWORD* done,
                             OVERLAPPED* overlapped) { return StartWithEvent(stream, write, buffer, n, done, overlapped); });
  });
}

AsyncStream::~AsyncStream() {
  if (m_watch) IoService::Instance().Unwatch(m_watch, m_watch_fd);
}

void AsyncStream::WatchFdLocked(int fd) {
  IoService& service = IoService::Instance();
  if (m_watch && m_watch_events != 0) service.Modify(m_watch, m_watch_fd, m_watch_events, 0);
  m_watch_events = 0;
  m_watch_fd = fd;
  if (fd < 0) return;
  if (!m_watch) m_watch = service.Watch(fd, 0, this);
  UpdateWatchLocked();
}

std::uint32_t AsyncStream::WantEvents(bool reads_pending, bool writes_pending, bool connect_pending) {
  return ((reads_pending || connect_pending) ? EPOLLIN : 0u) | (writes_pending ? EPOLLOUT : 0u);
}

void AsyncStream::OnEvents(std::uint32_t) {}

bool AsyncStream::RoutinesPendingLocked(std::thread::id thread) const {
  for (const auto* queue : {&m_reads, &m_writes, &m_connects}) {
    for (const IoRequest& request : *queue)
      if (request.routine && request.thread == thread) return true;
  }
  return false;
}

bool AsyncStream::IssuersServeLocked() const {
  if (m_background_holds > 0) return false;
  bool pending = false;
  for (const auto* queue : {&m_reads, &m_writes, &m_connects}) {
    for (const IoRequest& request : *queue) {
      if (!request.routine) return false;  // its waiter is no alertable wait of ours
      pending = true;
    }
  }
  return pending || m_undelivered[0] || m_undelivered[1] || m_undelivered[2];
}

void AsyncStream::UpdateWatchLocked() {
  if (!m_watch || m_watch_fd < 0) return;
  // While a thread takes its results in its alertable waits, the stream is left to them:
  // the service thread waking for the same descriptor would only hand the work back.
  bool idle = m_closed || IssuersServeLocked();
  std::uint32_t want = idle ? 0u : WantEvents(!m_reads.empty(), !m_writes.empty(), !m_connects.empty());
  if (want == m_watch_events) return;
  IoService::Instance().Modify(m_watch, m_watch_fd, m_watch_events, want);
  m_watch_events = want;
}

DWORD AsyncStream::Submit(IoRequest request) {
  if (TransferPause pause = TheTransferPauses().before_submit.load()) pause();
  const bool overlapped = request.overlapped != nullptr;
  // Taken now, while the record is sure to be there; an hEvent that names no event is
  // never set, as SetEvent would refuse it.
  if (overlapped && !request.routine && request.overlapped->hEvent)
    request.event = LookupAs<EventObject>(request.overlapped->hEvent);
  if (overlapped) request.record_on_stack = OnThisThreadsStack(request.overlapped);
  DWORD started;
  {
    std::lock_guard<std::mutex> hold(m_lock);
    started = SubmitLocked(std::move(request));
  }
  // A pending transfer is the issuing thread's until it ends (see thread_transfers.h).
  if (started == ERROR_IO_PENDING && overlapped) NoteThreadTransfer(shared_from_this());
  return started;
}

DWORD AsyncStream::SubmitLocked(IoRequest request) {
  // Closing marks the stream under the same hold that aborts what is pending, so a
  // transfer is either aborted by the close or refused here, never queued after it.
  if (m_closed) return ERROR_INVALID_HANDLE;
  if (DWORD refused = Validate(request)) return refused;
  static std::atomic<std::uint64_t> next_id{1};
  request.id = next_id++;
  if (request.overlapped) {
    request.overlapped->InternalHigh = 0;
    std::atomic_ref<ULONG_PTR>(request.overlapped->Internal).store(STATUS_PENDING, std::memory_order_release);
  }
  auto& queue = request.kind == IoRequest::Kind::Read    ? m_reads
                : request.kind == IoRequest::Kind::Write ? m_writes
                                                         : m_connects;
  // Transfers on one handle finish in the order they were started.
  if (queue.empty()) {
    DWORD result = TryTransfer(request);
    if (result == ERROR_SUCCESS) {
      CompleteLocked(request, 0);
      UpdateWatchLocked();  // the transfer may have made room for more input
      return ERROR_SUCCESS;
    }
    if (result != ERROR_IO_PENDING) {
      if (request.done == 0) return result;  // nothing happened: the call itself fails
      CompleteLocked(request, result);
      return ERROR_IO_PENDING;
    }
  }
  queue.push_back(std::move(request));
  UpdateWatchLocked();
  return ERROR_IO_PENDING;
}

void AsyncStream::Cancel(std::optional<std::thread::id> thread, bool thread_ended) {
  std::lock_guard<std::mutex> hold(m_lock);
  AbortLocked(thread, ERROR_OPERATION_ABORTED, thread_ended);
}

void AsyncStream::AbortLocked(std::optional<std::thread::id> thread, DWORD error, bool thread_ended) {
  for (auto* queue : {&m_reads, &m_writes, &m_connects}) {
    for (auto it = queue->begin(); it != queue->end();) {
      if (thread && it->thread != *thread) {
        ++it;
        continue;
      }
      OnCancelLocked(*it);
      if (!thread_ended || !it->record_on_stack) {
        CompleteLocked(*it, error);
      } else if (it->event) {
        it->event->Set();  // the record is gone; a thread waiting on the event is not
      }
      it = queue->erase(it);
    }
  }
  UpdateWatchLocked();
}

void AsyncStream::CompleteLocked(IoRequest& request, DWORD error) {
  const auto kind = static_cast<std::size_t>(request.kind);
  if (request.routine) request.listener = weak_from_this();
  // Counted only when queued: the routine of a thread that has ended never runs. Under
  // m_lock, so the count goes up before the routine can report that it ran.
  if (CompleteRequest(request, error)) ++m_undelivered[kind];
}

void AsyncStream::OnRoutineDelivered(int kind) {
  std::lock_guard<std::mutex> hold(m_lock);
  DWORD& count = m_undelivered[static_cast<std::size_t>(kind)];
  if (count > 0) --count;
  // A reader that has stopped leaves the stream to the service again; one that goes on
  // has started its next read by now.
  UpdateWatchLocked();
}

bool AsyncStream::ServedBy(std::thread::id thread, pollfd* wait) {
  std::lock_guard<std::mutex> hold(m_lock);
  if (m_closed || m_watch_fd < 0 || !RoutinesPendingLocked(thread)) return false;
  std::uint32_t want = WantEvents(!m_reads.empty(), !m_writes.empty(), !m_connects.empty());
  *wait = {m_watch_fd, static_cast<short>(want & (EPOLLIN | EPOLLOUT)), 0};
  return true;
}

AsyncStream::BackgroundHold::BackgroundHold(std::shared_ptr<AsyncStream> stream) : m_stream(std::move(stream)) {
  if (!m_stream) return;
  std::lock_guard<std::mutex> hold(m_stream->m_lock);
  ++m_stream->m_background_holds;
  m_stream->UpdateWatchLocked();
}

AsyncStream::BackgroundHold::~BackgroundHold() {
  if (!m_stream) return;
  std::lock_guard<std::mutex> hold(m_stream->m_lock);
  --m_stream->m_background_holds;
  m_stream->UpdateWatchLocked();
}

void AsyncStream::ProgressQueue(std::deque<IoRequest>& queue) {
  while (!queue.empty()) {
    DWORD result = TryTransfer(queue.front());
    if (result == ERROR_IO_PENDING) return;
    CompleteLocked(queue.front(), result);
    queue.pop_front();
  }
}

void AsyncStream::ProgressLocked() {
  if (m_closed) return;
  ProgressQueue(m_connects);
  ProgressQueue(m_reads);
  ProgressQueue(m_writes);
  UpdateWatchLocked();
}

void AsyncStream::OnReady(std::uint32_t events) {
  std::lock_guard<std::mutex> hold(m_lock);
  if (m_closed) return;
  OnEvents(events);
  ProgressLocked();
}

void AsyncStream::OnClose() {
  std::uint64_t watch;
  {
    std::lock_guard<std::mutex> hold(m_lock);
    // In one hold: every transfer accepted before this completes with the abort, and
    // every one after it is refused.
    m_closed = true;
    AbortLocked(std::nullopt, ERROR_OPERATION_ABORTED);
    watch = std::exchange(m_watch, 0);
  }
  if (TransferPause pause = TheTransferPauses().closing.load()) pause();
  // Outside m_lock: the service thread may be inside OnReady waiting for it. The
  // descriptors stay open until the watch is gone, so it never names a reused one.
  if (watch) IoService::Instance().Unwatch(watch, m_watch_fd);
  std::lock_guard<std::mutex> hold(m_lock);
  CloseLocked();
}

bool AsyncStream::Read(void* buffer, DWORD n, DWORD* done) {
  return TransferAndWait(IoRequest::Kind::Read, static_cast<BYTE*>(buffer), n, done);
}

bool AsyncStream::Write(const void* buffer, DWORD n, DWORD* done) {
  // The request type serves both directions; a write never stores into its buffer.
  return TransferAndWait(IoRequest::Kind::Write, static_cast<BYTE*>(const_cast<void*>(buffer)), n, done);
}

bool AsyncStream::TransferAndWait(IoRequest::Kind kind, BYTE* buffer, DWORD n, DWORD* done) {
  IoRequest request;
  request.kind = kind;
  request.buffer = buffer;
  request.length = n;
  request.thread = std::this_thread::get_id();
  return SubmitAndWait(std::move(request), done);
}

bool AsyncStream::SubmitAndWait(IoRequest request, DWORD* done) {
  request.overlapped = nullptr;
  request.waiter = std::make_shared<IoRequest::Waiter>();
  auto waiter = request.waiter;
  if (done) *done = 0;
  DWORD started = Submit(std::move(request));
  if (started != ERROR_SUCCESS && started != ERROR_IO_PENDING) {
    SetLastError(started);
    return false;
  }
  std::unique_lock<std::mutex> hold(waiter->lock);
  waiter->finished_cv.wait(hold, [&] { return waiter->finished; });
  if (done) *done = waiter->bytes;
  if (waiter->error) SetLastError(waiter->error);
  return waiter->error == 0;
}

}  // namespace platform::kernel

namespace {

using platform::kernel::AsyncStream;
using platform::kernel::IoRequest;
using platform::kernel::MakeRequest;

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

BOOL StartEx(HANDLE file, IoRequest request, LPOVERLAPPED_COMPLETION_ROUTINE routine) {
  if (!request.overlapped || !routine || (!request.buffer && request.length)) return Fail(ERROR_INVALID_PARAMETER);
  auto stream = platform::kernel::LookupKind<AsyncStream>(file);
  if (!stream) return FALSE;
  request.routine = routine;
  request.issuer = platform::kernel::ThisThreadApcQueue();
  DWORD started = stream->Submit(std::move(request));
  if (started != ERROR_SUCCESS && started != ERROR_IO_PENDING) return Fail(started);
  // What could not finish at once is carried out by this thread's alertable waits.
  if (started == ERROR_IO_PENDING) platform::kernel::ServeInAlertableWaits(stream);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

}  // namespace

BOOL ReadFileEx(HANDLE file, LPVOID buffer, DWORD length, LPOVERLAPPED overlapped, LPOVERLAPPED_COMPLETION_ROUTINE routine) {
  return StartEx(file, MakeRequest(IoRequest::Kind::Read, buffer, length, overlapped), routine);
}

BOOL WriteFileEx(HANDLE file, LPCVOID buffer, DWORD length, LPOVERLAPPED overlapped, LPOVERLAPPED_COMPLETION_ROUTINE routine) {
  return StartEx(file, MakeRequest(IoRequest::Kind::Write, buffer, length, overlapped), routine);
}

BOOL GetOverlappedResult(HANDLE file, LPOVERLAPPED overlapped, LPDWORD done, BOOL wait) {
  if (!overlapped) return Fail(ERROR_INVALID_PARAMETER);
  ULONG_PTR status = platform::kernel::LoadStatus(overlapped);
  if (status == STATUS_PENDING) {
    if (!wait) return Fail(ERROR_IO_INCOMPLETE);
    // A transfer with a routine would otherwise move only in its thread's alertable waits.
    AsyncStream::BackgroundHold background(std::dynamic_pointer_cast<AsyncStream>(platform::kernel::Lookup(file)));
    auto& c = platform::kernel::TheCompletions();
    std::unique_lock<std::mutex> hold(c.lock);
    platform::clock::WaitFor(c.changed, hold, INFINITE,
                             [&] { return platform::kernel::LoadStatus(overlapped) != STATUS_PENDING; });
    status = platform::kernel::LoadStatus(overlapped);
  }
  if (done) *done = static_cast<DWORD>(overlapped->InternalHigh);
  if (status != 0) return Fail(static_cast<DWORD>(status & ~platform::kernel::kOverlappedErrorBit));
  return TRUE;
}

BOOL CancelIo(HANDLE file) {
  auto object = platform::kernel::Lookup(file);
  if (!object) return FALSE;
  if (auto stream = std::dynamic_pointer_cast<AsyncStream>(object)) stream->Cancel(std::this_thread::get_id());
  return TRUE;
}

BOOL GetHandleInformation(HANDLE object, LPDWORD flags) {
  if (!platform::kernel::Lookup(object)) return FALSE;
  if (flags) *flags = 0;  // handles are never inherited and always closable
  return TRUE;
}

DWORD SleepEx(DWORD ms, BOOL alertable) {
  if (!alertable) {
    Sleep(ms);
    return 0;
  }
  return platform::kernel::AlertableWait(ms) ? WAIT_IO_COMPLETION : 0;
}

DWORD WaitForSingleObjectEx(HANDLE handle, DWORD ms, BOOL alertable) {
  if (!alertable) return WaitForSingleObject(handle, ms);
  auto object = platform::kernel::Lookup(handle);
  if (!object) return WAIT_FAILED;
  ULONGLONG start = GetTickCount64();
  for (;;) {
    if (platform::kernel::AlertableWait(0)) return WAIT_IO_COMPLETION;
    ULONGLONG waited = GetTickCount64() - start;
    DWORD slice = 1;
    if (ms != INFINITE) {
      if (waited >= ms) return object->Wait(0);
      slice = static_cast<DWORD>(std::min<ULONGLONG>(ms - waited, 1));
    }
    // Short slices on the object, so routines that arrive meanwhile run within a tick.
    DWORD result = object->Wait(slice);
    if (result != WAIT_TIMEOUT) return result;
  }
}
