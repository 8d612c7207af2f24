// Kernel object handles: one process-wide table that maps HANDLE values to objects.
// Values are never reused, so a stale handle fails instead of reaching a newer object.
#pragma once

#include <memory>

#include "platform/types/winerror.h"
#include "platform/types/wintypes.h"

namespace platform::kernel {

// Base of every object a HANDLE can name (files, events, mutexes, pipes, devices ...).
class KernelObject {
 public:
  virtual ~KernelObject() = default;
  // Waits until the object is signalled. Returns WAIT_OBJECT_0, WAIT_ABANDONED,
  // WAIT_TIMEOUT or WAIT_FAILED (objects that cannot be waited on).
  virtual DWORD Wait(DWORD timeout_ms);
  // Called when the object's handle is closed.
  virtual void OnClose() {}
};

// Adds an object to the table and returns its new handle.
HANDLE Register(std::shared_ptr<KernelObject> object);
// The object behind a handle, or null (last error ERROR_INVALID_HANDLE) for a closed or
// unknown one.
std::shared_ptr<KernelObject> Lookup(HANDLE handle);
template <class T>
std::shared_ptr<T> LookupAs(HANDLE handle) {
  return std::dynamic_pointer_cast<T>(Lookup(handle));
}
// Removes a handle; false when it was not open.
bool Unregister(HANDLE handle);

}  // namespace platform::kernel

BOOL CloseHandle(HANDLE handle);
DWORD WaitForSingleObject(HANDLE handle, DWORD timeout_ms);
DWORD GetLastError();
void SetLastError(DWORD error);

namespace platform::kernel {

// Owns a handle and closes it when the scope ends (or at Close); the invalid handle and
// null own nothing.
class ScopedHandle {
 public:
  explicit ScopedHandle(HANDLE handle = INVALID_HANDLE_VALUE) : m_handle(handle) {}
  ~ScopedHandle() { Close(); }
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;

  bool IsOpen() const { return m_handle != INVALID_HANDLE_VALUE && m_handle != nullptr; }
  HANDLE Get() const { return m_handle; }
  void Close() {
    if (IsOpen()) CloseHandle(m_handle);
    m_handle = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE m_handle;
};

}  // namespace platform::kernel
