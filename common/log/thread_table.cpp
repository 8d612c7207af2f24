/*
 * Keeps, per thread id, an optional entry hook and a display name in two maps behind one mutex.
 * They live in a heap block that is never freed, so statements written during exit still find
 * them. Every function holds that mutex for its whole lookup or change.
 */
#include "common/log/thread_table.h"

#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>

#include "platform/kernel/thread.h"

namespace thread_table {
namespace {

constexpr size_t kNameSize = 32;  // 31 characters and the NUL

struct Tables {
  std::mutex lock;
  std::map<DWORD, LogThreadHook> hooks;
  std::map<DWORD, std::unique_ptr<std::array<char, kNameSize>>> names;
};

Tables& TheTables() {
  static Tables* tables = new Tables;  // statements may be written during exit
  return *tables;
}

}  // namespace

LogThreadHook HookOf(DWORD thread_id) {
  Tables& t = TheTables();
  std::lock_guard<std::mutex> hold(t.lock);
  auto it = t.hooks.find(thread_id);
  return it == t.hooks.end() ? nullptr : it->second;
}

void Clear() {
  Tables& t = TheTables();
  std::lock_guard<std::mutex> hold(t.lock);
  t.hooks.clear();
  t.names.clear();
}

}  // namespace thread_table

int LogSetThreadHook(LogThreadHook hook, DWORD thread_id) {
  auto& t = thread_table::TheTables();
  std::lock_guard<std::mutex> hold(t.lock);
  // A null hook removes the thread's entry, so HookOf returns null for that thread afterwards.
  if (hook) t.hooks[thread_id] = hook;
  else t.hooks.erase(thread_id);
  return 1;
}

int LogSetThreadName(const char* name) {
  // The name is copied and cut to 31 characters before the lock is taken; a later call replaces
  // the calling thread's earlier name.
  auto block = std::make_unique<std::array<char, thread_table::kNameSize>>();
  std::snprintf(block->data(), block->size(), "%s", name ? name : "");
  auto& t = thread_table::TheTables();
  std::lock_guard<std::mutex> hold(t.lock);
  t.names[GetCurrentThreadId()] = std::move(block);
  return 1;
}

char* LogGetThreadName(DWORD thread_id, char* buffer) {
  auto& t = thread_table::TheTables();
  std::lock_guard<std::mutex> hold(t.lock);
  auto it = t.names.find(thread_id);
  // buffer must hold 32 bytes. A thread without a name shows its id in hex, at least four digits:
  // id 420 gives "01A4".
  if (it == t.names.end()) std::snprintf(buffer, thread_table::kNameSize, "%04X", thread_id);
  else std::snprintf(buffer, thread_table::kNameSize, "%s", it->second->data());
  return buffer;
}
