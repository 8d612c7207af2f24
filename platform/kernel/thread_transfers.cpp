#include "platform/kernel/thread_transfers.h"

#include <pthread.h>

#include <thread>

#include "platform/kernel/apc_queue.h"
#include "platform/kernel/overlapped.h"

namespace platform::kernel {
namespace {

// Made on a thread's first transfer or alertable wait; destroyed as the thread ends,
// whichever way it was started.
struct ThreadTransfers {
  ~ThreadTransfers();

  std::shared_ptr<ApcQueue> queue = std::make_shared<ApcQueue>();
  std::vector<std::weak_ptr<AsyncStream>> streams;  // where this thread left transfers pending
};

// Empty when unknown: every record is then taken to be elsewhere.
ThreadStack ThisThreadStack() {
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return {};
  void* low = nullptr;
  size_t size = 0;
  const bool known = pthread_attr_getstack(&attributes, &low, &size) == 0;
  pthread_attr_destroy(&attributes);
  if (!known) return {};
  const auto start = reinterpret_cast<std::uintptr_t>(low);
  return {start, start + size};
}

ThreadTransfers::~ThreadTransfers() {
  // The queue first: a transfer that the I/O service finishes from now on drops its
  // routine instead of queueing it for nobody, and the stream stops waiting for it.
  queue->Close();
  const std::thread::id self = std::this_thread::get_id();
  const ThreadStack stack = ThisThreadStack();
  for (const auto& entry : streams)
    if (auto stream = entry.lock()) stream->Cancel(self, &stack);
}

ThreadTransfers& ThisThread() {
  thread_local ThreadTransfers transfers;
  return transfers;
}

bool SameStream(const std::weak_ptr<AsyncStream>& a, const std::shared_ptr<AsyncStream>& b) {
  return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

std::shared_ptr<ApcQueue> ThisThreadApcQueue() { return ThisThread().queue; }

void NoteThreadTransfer(const std::shared_ptr<AsyncStream>& stream) { RememberStream(&ThisThread().streams, stream); }

void RememberStream(std::vector<std::weak_ptr<AsyncStream>>* streams, const std::shared_ptr<AsyncStream>& stream) {
  bool known = false;
  for (auto it = streams->begin(); it != streams->end();) {
    if (it->expired()) {
      it = streams->erase(it);
      continue;
    }
    known = known || SameStream(*it, stream);
    ++it;
  }
  if (!known) streams->push_back(stream);
}

}  // namespace platform::kernel
