// Alternate signal stacks, so that a thread that overflows its stack can still be reported.
// The thread that installs the filter gets one there; every thread started later gets one
// through the pthread_create below, which wraps the C library's and runs the new thread's
// routine with the stack in place (std::thread and the layer's threads all start there).
#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <new>

#include "platform/debug/exception_filter.h"

namespace platform::debug {
namespace {

// Room for the crash report: the unwinder, the symbol reader and the report's own buffers.
constexpr std::size_t kAltStackBytes = 512 * 1024;

std::size_t PageSize() { return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)); }

// One alternate stack with a guard page below it; restores the thread's previous one.
class AlternateStack {
 public:
  AlternateStack() {
    stack_t current{};
    if (::sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE) && current.ss_size >= kAltStackBytes)
      return;  // already big enough
    std::size_t guard = PageSize();
    void* memory = ::mmap(nullptr, kAltStackBytes + guard, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                          -1, 0);
    if (memory == MAP_FAILED) return;
    ::mprotect(memory, guard, PROT_NONE);
    stack_t stack{};
    stack.ss_sp = static_cast<char*>(memory) + guard;
    stack.ss_size = kAltStackBytes;
    if (::sigaltstack(&stack, &m_previous) != 0) {
      ::munmap(memory, kAltStackBytes + guard);
      return;
    }
    m_memory = memory;
  }
  ~AlternateStack() {
    if (!m_memory) return;
    ::sigaltstack(&m_previous, nullptr);
    ::munmap(m_memory, kAltStackBytes + PageSize());
  }
  AlternateStack(const AlternateStack&) = delete;
  AlternateStack& operator=(const AlternateStack&) = delete;

 private:
  void* m_memory = nullptr;
  stack_t m_previous{};
};

struct ThreadStart {
  void* (*routine)(void*);
  void* argument;
};

void* RunWithAlternateStack(void* data) {
  ThreadStart start = *static_cast<ThreadStart*>(data);
  delete static_cast<ThreadStart*>(data);
  AlternateStack stack;  // given back when the routine returns or the thread exits
  return start.routine(start.argument);
}

using CreateFunction = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

CreateFunction NextCreate() {
  static CreateFunction next = reinterpret_cast<CreateFunction>(::dlsym(RTLD_NEXT, "pthread_create"));
  return next;
}

// The installing thread keeps its stack for the life of the process; held here (and kept
// by the compiler) so that leak checkers see it as reachable.
[[gnu::used]] AlternateStack* g_installer_stack = nullptr;

}  // namespace

void EnsureAlternateStack() {
  static bool installed = [] {
    g_installer_stack = new AlternateStack;
    return true;
  }();
  (void)installed;
}

}  // namespace platform::debug

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*routine)(void*),
                              void* argument) noexcept {
  using namespace platform::debug;
  CreateFunction next = NextCreate();
  if (!next) return EAGAIN;
  auto* start = new (std::nothrow) ThreadStart{routine, argument};
  if (!start) return next(thread, attributes, routine, argument);
  int result = next(thread, attributes, RunWithAlternateStack, start);
  if (result != 0) delete start;
  return result;
}
