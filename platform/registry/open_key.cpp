/*
 * Turns an HKEY into the open key it stands for. The two kept hive roots resolve directly to their
 * hive with full rights; any other value is looked up in the kernel handle table, where
 * RegisterKey stores the open key and CloseKey removes it.
 */
#include "platform/registry/open_key.h"

#include "platform/kernel/handles.h"

namespace platform::registry {
namespace {

// The kernel object a registry handle refers to, holding the OpenKey given when it was registered.
class RegistryKeyObject : public platform::kernel::KernelObject {
 public:
  explicit RegistryKeyObject(OpenKey open) : m_open(std::move(open)) {}
  const OpenKey& Open() const { return m_open; }

 private:
  OpenKey m_open;
};

}  // namespace

LONG ResolveKey(HKEY key, OpenKey* open) {
  if (key == HKEY_LOCAL_MACHINE || key == HKEY_CURRENT_USER) {
    open->hive = key == HKEY_LOCAL_MACHINE ? Hive::kLocalMachine : Hive::kCurrentUser;
    open->path.clear();
    open->access = KEY_ALL_ACCESS;  // writing is still subject to the hive being writable
    return ERROR_SUCCESS;
  }
  DWORD last_error = GetLastError();  // registry calls return their error instead
  auto object = platform::kernel::LookupAs<RegistryKeyObject>(reinterpret_cast<HANDLE>(key));
  // The lookup may set the last error; the value saved before it is put back.
  SetLastError(last_error);
  if (!object) return ERROR_INVALID_HANDLE;
  *open = object->Open();
  return ERROR_SUCCESS;
}

HKEY RegisterKey(OpenKey open) {
  return reinterpret_cast<HKEY>(platform::kernel::Register(std::make_shared<RegistryKeyObject>(std::move(open))));
}

std::string KeyName(const OpenKey& key, const KeyPath& sub) {
  std::string name = key.hive == Hive::kLocalMachine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
  for (const std::string& part : key.path) name += "\\" + part;
  for (const std::string& part : sub) name += "\\" + part;
  return name;
}

bool CloseKey(HKEY key) {
  auto handle = reinterpret_cast<HANDLE>(key);
  DWORD last_error = GetLastError();
  // Only a handle that is a registry key is unregistered; a handle of any other kind stays open
  // and this returns false.
  bool closed = platform::kernel::LookupAs<RegistryKeyObject>(handle) && platform::kernel::Unregister(handle);
  SetLastError(last_error);
  return closed;
}

}  // namespace platform::registry
