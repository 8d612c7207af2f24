#include "platform/kernel/handles.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace platform::kernel {
namespace {

struct Table {
  std::mutex lock;
  std::unordered_map<std::uintptr_t, std::shared_ptr<KernelObject>> objects;
  // Multiples of 4 as on the original platform, starting well clear of small integers
  // and of INVALID_HANDLE_VALUE.
  std::uintptr_t next = 0x1000;
};

Table& TheTable() {
  static Table* table = new Table;  // outlives static destructors that still close handles
  return *table;
}

thread_local DWORD last_error = 0;

}  // namespace

DWORD KernelObject::Wait(DWORD) {
  SetLastError(ERROR_INVALID_HANDLE);
  return WAIT_FAILED;
}

HANDLE Register(std::shared_ptr<KernelObject> object) {
  Table& t = TheTable();
  std::lock_guard<std::mutex> hold(t.lock);
  std::uintptr_t value = t.next;
  t.next += 4;
  t.objects.emplace(value, std::move(object));
  return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> Lookup(HANDLE handle) {
  Table& t = TheTable();
  std::lock_guard<std::mutex> hold(t.lock);
  auto it = t.objects.find(reinterpret_cast<std::uintptr_t>(handle));
  if (it == t.objects.end()) {
    last_error = ERROR_INVALID_HANDLE;
    return nullptr;
  }
  return it->second;
}

bool Unregister(HANDLE handle) {
  std::shared_ptr<KernelObject> object;
  {
    Table& t = TheTable();
    std::lock_guard<std::mutex> hold(t.lock);
    auto it = t.objects.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it == t.objects.end()) return false;
    object = std::move(it->second);
    t.objects.erase(it);
  }
  // Outside the table lock: closing may wake waiters that look up other handles.
  // Each handle names its own object (there is no handle duplication), so closing the
  // handle closes the object even while another thread still holds a reference.
  object->OnClose();
  return true;
}

}  // namespace platform::kernel

BOOL CloseHandle(HANDLE handle) {
  if (!platform::kernel::Unregister(handle)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD timeout_ms) {
  auto object = platform::kernel::Lookup(handle);
  if (!object) return WAIT_FAILED;
  return object->Wait(timeout_ms);
}

DWORD GetLastError() { return platform::kernel::last_error; }
void SetLastError(DWORD error) { platform::kernel::last_error = error; }
