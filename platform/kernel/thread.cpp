#include "platform/kernel/thread.h"

#include <pthread.h>
#include <unistd.h>

#include <map>
#include <mutex>

namespace platform::kernel {
namespace {

struct Names {
  std::mutex lock;
  std::map<DWORD, std::string> by_thread;
};

Names& TheNames() {
  static Names* names = new Names;  // read by diagnostics that may run during exit
  return *names;
}

// Drops the name of a thread when it ends, so a reused id does not inherit it.
struct NameOwner {
  DWORD id = 0;
  ~NameOwner() {
    if (id == 0) return;
    Names& n = TheNames();
    std::lock_guard<std::mutex> hold(n.lock);
    n.by_thread.erase(id);
  }
};
thread_local NameOwner t_name_owner;

}  // namespace

void SetThreadName(const char* name) {
  std::string text = name ? name : "";
  pthread_setname_np(pthread_self(), text.substr(0, 15).c_str());
  DWORD id = GetCurrentThreadId();
  t_name_owner.id = id;
  Names& n = TheNames();
  std::lock_guard<std::mutex> hold(n.lock);
  n.by_thread[id] = std::move(text);
}

std::string GetThreadName(DWORD thread_id) {
  Names& n = TheNames();
  std::lock_guard<std::mutex> hold(n.lock);
  auto it = n.by_thread.find(thread_id);
  return it == n.by_thread.end() ? std::string() : it->second;
}

}  // namespace platform::kernel

namespace {

// Cached per thread: a system call costs more than a log statement's other work. A forked
// child (the crash report's helper) drops the copy it inherited and asks again.
thread_local DWORD t_thread_id = 0;

void ForgetThreadIdInChild() { t_thread_id = 0; }

[[maybe_unused]] const int g_fork_handler = pthread_atfork(nullptr, nullptr, ForgetThreadIdInChild);

}  // namespace

DWORD GetCurrentThreadId() {
  if (t_thread_id == 0) t_thread_id = static_cast<DWORD>(gettid());
  return t_thread_id;
}

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }
