/*
 * Keeps drawing objects in one process-wide map from handle value to shared object, locked by a
 * mutex so any thread may register, look up or remove them. Keys start at 0x10000 and step by 4,
 * so none is zero and a removed one is not issued again.
 */
#include "platform/gdi/gdi_object.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace platform::gdi {
namespace {

struct ObjectTable {
  std::mutex mutex;
  std::unordered_map<std::uintptr_t, std::shared_ptr<GdiObject>> objects;
  std::uintptr_t next = 0x10000;
};

ObjectTable& Table() {
  static ObjectTable* table = new ObjectTable;  // never destroyed: handles may be freed during exit
  return *table;
}

}  // namespace

int GdiObject::Describe(int, void*) const { return 0; }

void* RegisterObject(std::shared_ptr<GdiObject> object) {
  auto& table = Table();
  std::lock_guard lock(table.mutex);
  std::uintptr_t key = table.next;
  table.next += 4;
  table.objects.emplace(key, std::move(object));
  return reinterpret_cast<void*>(key);
}

// Returns a shared copy, so the object outlives a later UnregisterObject while the caller holds
// it.
std::shared_ptr<GdiObject> LookupObject(const void* handle) {
  auto& table = Table();
  std::lock_guard lock(table.mutex);
  auto it = table.objects.find(reinterpret_cast<std::uintptr_t>(handle));
  return it == table.objects.end() ? nullptr : it->second;
}

bool UnregisterObject(const void* handle) {
  auto& table = Table();
  std::lock_guard lock(table.mutex);
  return table.objects.erase(reinterpret_cast<std::uintptr_t>(handle)) > 0;
}

int DescribeAs(const void* source, int source_size, int size, void* buffer) {
  if (!buffer) return source_size;
  // For example, a 60-byte source with size 40 copies and returns 40.
  int n = std::min(size, source_size);
  if (n <= 0) return 0;
  std::memcpy(buffer, source, static_cast<std::size_t>(n));
  return n;
}

}  // namespace platform::gdi
