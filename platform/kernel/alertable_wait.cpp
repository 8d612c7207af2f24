#include "platform/kernel/alertable_wait.h"

#include <poll.h>

#include <thread>
#include <vector>

#include "platform/clock/clock.h"
#include "platform/kernel/apc_queue.h"
#include "platform/kernel/overlapped.h"
#include "platform/kernel/thread_transfers.h"

namespace platform::kernel {
namespace {

// Without a wake descriptor a routine queued by another thread is only seen this often.
constexpr DWORD kBlindSliceMs = 1;

// The streams on which this thread has (or had) transfers with routines pending.
std::vector<std::weak_ptr<AsyncStream>>& ThisThreadStreams() {
  thread_local std::vector<std::weak_ptr<AsyncStream>> streams;
  return streams;
}

// What is left of timeout_ms since start, on the project clock.
DWORD Remaining(std::uint64_t start, DWORD timeout_ms) {
  if (timeout_ms == INFINITE) return INFINITE;
  std::uint64_t waited = platform::clock::NowMs() - start;
  return waited >= timeout_ms ? 0 : static_cast<DWORD>(timeout_ms - waited);
}

// The descriptors of the streams this thread serves, in the order of `streams`; streams
// with nothing of this thread pending any more are forgotten.
void Collect(std::vector<pollfd>* fds, std::vector<std::shared_ptr<AsyncStream>>* streams) {
  const std::thread::id self = std::this_thread::get_id();
  auto& known = ThisThreadStreams();
  for (auto it = known.begin(); it != known.end();) {
    std::shared_ptr<AsyncStream> stream = it->lock();
    pollfd wait{};
    if (!stream || !stream->ServedBy(self, &wait)) {
      it = known.erase(it);
      continue;
    }
    fds->push_back(wait);
    streams->push_back(std::move(stream));
    ++it;
  }
}

}  // namespace

void ServeInAlertableWaits(const std::shared_ptr<AsyncStream>& stream) { RememberStream(&ThisThreadStreams(), stream); }

bool AlertableWait(DWORD timeout_ms) {
  std::shared_ptr<ApcQueue> queue = ThisThreadApcQueue();
  const std::uint64_t start = platform::clock::NowMs();
  // Kept from wait to wait, so a wait allocates nothing. A routine that waits alertably
  // itself runs only while these are not in use.
  thread_local std::vector<pollfd> fds;
  thread_local std::vector<std::shared_ptr<AsyncStream>> streams;
  for (;;) {
    if (queue->RunAll()) return true;
    DWORD left = Remaining(start, timeout_ms);
    fds.clear();
    streams.clear();
    Collect(&fds, &streams);
    // A zero wait with nothing to poll makes no system call.
    if (left == 0 && fds.empty()) return false;
    if (queue->WakeDescriptor() >= 0) {
      fds.push_back({queue->WakeDescriptor(), POLLIN, 0});
    } else if (left > kBlindSliceMs) {
      left = kBlindSliceMs;
    }
    if (!queue->BeginSleep()) continue;  // a routine arrived meanwhile
    int ready = platform::clock::PollFor(fds.data(), static_cast<nfds_t>(fds.size()), left);
    queue->EndSleep();
    for (std::size_t i = 0; ready > 0 && i < streams.size(); ++i) {
      if (fds[i].revents) streams[i]->Serve(static_cast<std::uint16_t>(fds[i].revents));
    }
    streams.clear();  // no stream outlives its handle in here
    if (queue->RunAll()) return true;
    if (Remaining(start, timeout_ms) == 0) return false;
  }
}

}  // namespace platform::kernel
