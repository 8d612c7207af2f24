#include "platform/kernel/thread_transfers.h"

#include <pthread.h>

#include <cstdint>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#define TAVELON_FAKE_STACKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVELON_FAKE_STACKS 1
#endif
#endif
#ifdef TAVELON_FAKE_STACKS
#include <sanitizer/asan_interface.h>
#endif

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

// The memory of a thread's own stack; empty when unknown.
struct StackBounds {
  std::uintptr_t low = 0;
  std::uintptr_t high = 0;
};

StackBounds ThisThreadStack() {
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
  for (const auto& entry : streams)
    if (auto stream = entry.lock()) stream->Cancel(self, /*thread_ended=*/true);
}

ThreadTransfers& ThisThread() {
  thread_local ThreadTransfers transfers;
  return transfers;
}

bool SameStream(const std::weak_ptr<AsyncStream>& a, const std::shared_ptr<AsyncStream>& b) {
  return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

bool OnThisThreadsStack(const void* address) {
  // Read once: asking is costly on the main thread, whose stack the C library looks up in
  // the process's memory map.
  thread_local const StackBounds stack = ThisThreadStack();
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  if (at >= stack.low && at < stack.high) return true;
#ifdef TAVELON_FAKE_STACKS
  // Only a running frame is found there: a returned one is retired.
  return __asan_addr_is_in_fake_stack(__asan_get_current_fake_stack(), const_cast<void*>(address), nullptr,
                                      nullptr) != nullptr;
#else
  return false;
#endif
}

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
