// FindResourceA and friends; map to an in-process table the program fills at start-up.
#include "platform/kernel/module_resources.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>

#include "platform/kernel/modules.h"

namespace platform::kernel {
namespace {

// An integer id as "#123", a string in upper case.
std::string KeyOf(LPCSTR text) {
  // Pointer values at or below 0xFFFF are integer ids made with MAKEINTRESOURCE, so they are never
  // read as text.
  auto value = reinterpret_cast<std::uintptr_t>(text);
  // Id 101 becomes "#101", so a string "#101" matches the same resource.
  if (value <= 0xFFFFu) return std::string("#").append(std::to_string(value));
  std::string key(text);
  // Strings compare without case: "bitmap" and "Bitmap" both become "BITMAP".
  std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return key;
}

// A registered resource. The object's address serves as both its HRSRC and its HGLOBAL. current is
// cleared when a later registration replaces it or the table is cleared, and only FindResourceA
// looks at it.
struct Entry {
  std::string type;
  std::string name;
  std::vector<std::uint8_t> bytes;
  bool current = true;
};

struct Table {
  std::mutex mutex;
  // Entries are never freed, so handles given out stay safe to use.
  std::vector<std::unique_ptr<Entry>> entries;
};

Table& TheTable() {
  // Allocated once and never deleted, so the table stays usable during static destruction.
  static Table* table = new Table;
  return *table;
}

// Accepts a handle only if it is the address of an entry in the table, current or not, so handles
// to replaced resources keep working.
const Entry* Known(Table& t, const void* handle) {
  for (const auto& e : t.entries)
    if (e.get() == handle) return e.get();
  return nullptr;
}

// Only a null module or the program's fixed handle from GetModuleHandleA(nullptr) has resources.
bool OwnModule(HMODULE module) { return !module || module == GetModuleHandleA(nullptr); }

}  // namespace

void RegisterModuleResource(LPCSTR type, LPCSTR name, std::vector<std::uint8_t> bytes) {
  Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  std::string type_key = KeyOf(type), name_key = KeyOf(name);
  for (auto& e : t.entries)
    if (e->current && e->type == type_key && e->name == name_key) e->current = false;
  // unique_ptr keeps each Entry at a fixed address while the vector grows, and the handles depend
  // on that.
  t.entries.push_back(std::make_unique<Entry>(Entry{type_key, name_key, std::move(bytes)}));
}

void ClearModuleResources() {
  Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  // FindResourceA then finds nothing, but handles already given out still load and lock.
  for (auto& e : t.entries) e->current = false;
}

}  // namespace platform::kernel

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
  using namespace platform::kernel;
  if (!name || !type || !OwnModule(module)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  std::string type_key = KeyOf(type), name_key = KeyOf(name);
  bool type_seen = false;
  for (const auto& e : t.entries) {
    // Replaced entries are skipped, so a name registered twice finds its newest bytes.
    if (!e->current || e->type != type_key) continue;
    type_seen = true;
    if (e->name == name_key) return reinterpret_cast<HRSRC>(e.get());
  }
  // If the type is registered but has no such name, the result is ERROR_RESOURCE_NAME_NOT_FOUND.
  // If no current entry has the type, it is ERROR_RESOURCE_TYPE_NOT_FOUND.
  SetLastError(type_seen ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
  return nullptr;
}

HGLOBAL LoadResource(HMODULE module, HRSRC resource) {
  using namespace platform::kernel;
  Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  if (!OwnModule(module) || !Known(t, resource)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // The loaded handle is the same Entry pointer as the HRSRC, and nothing is copied.
  return reinterpret_cast<HGLOBAL>(resource);
}

LPVOID LockResource(HGLOBAL loaded) {
  using namespace platform::kernel;
  Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  const Entry* e = Known(t, loaded);
  if (!e) return nullptr;
  // Points into the entry's own bytes. Entries are never freed and their bytes are not changed
  // after registration, so the pointer stays usable.
  return const_cast<std::uint8_t*>(e->bytes.data());
}

DWORD SizeofResource(HMODULE module, HRSRC resource) {
  using namespace platform::kernel;
  Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  const Entry* e = OwnModule(module) ? Known(t, resource) : nullptr;
  if (!e) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  // The byte count of the registered vector, cast to DWORD.
  return static_cast<DWORD>(e->bytes.size());
}

// Resources stay loaded for the life of the program, as they do on the platform.
BOOL FreeResource(HGLOBAL) { return FALSE; }
