// LoadLibraryA and friends; map to a process-wide table of built-in modules.
#include "platform/kernel/modules.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <mutex>
#include <optional>

// The drawing layer sits above this one, so its entry points are reached through weak
// references: they are there whenever the program links the drawing layer, and the module
// is simply absent when it does not.
struct TRIVERTEX;
// If the drawing layer is not linked, this weak symbol's address is null.
BOOL GradientFill(HDC hdc, TRIVERTEX* vertices, ULONG vertex_count, void* mesh, ULONG mesh_count, ULONG mode)
    __attribute__((weak));

namespace platform::kernel {
namespace {

// key is the name as LoadLibraryA looks it up. handle and uses together decide whether ByHandle
// accepts a handle.
struct Module {
  std::string key;  // lower case, without ".dll"
  ModuleExports exports;
  std::uintptr_t handle = 0;  // 0 until first loaded; never reused
  // Raised by LoadLibraryA and lowered by FreeLibrary. At 0 the handle is refused, and the next
  // load hands out a new one.
  int uses = 0;
};

struct Table {
  std::mutex mutex;
  std::vector<Module> modules;
  // The handle for the next module whose count rises from 0. It only grows: each handle is 0x10000
  // above the one before.
  std::uintptr_t next_handle = 0x10000000u;
};

// Returned by GetModuleHandleA(nullptr) without touching the table. It lies below the first module
// handle.
constexpr std::uintptr_t kProgramHandle = 0x00400000u;

std::string KeyOf(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // "MSIMG32.DLL" becomes "msimg32". The size test leaves a bare ".dll" unchanged.
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dll") == 0) name.resize(name.size() - 4);
  return name;
}

std::vector<Module> BuiltIn() {
  std::vector<Module> modules;
  // The module is listed only when the weak GradientFill resolved.
  if (&::GradientFill) {
    modules.push_back(Module{"msimg32", {{"GradientFill", reinterpret_cast<FARPROC>(&::GradientFill)}}});
  }
  return modules;
}

Table& TheTable() {
  // The static local is initialised once, even with concurrent first calls, and is never deleted.
  static Table* table = [] {
    auto* t = new Table;  // lives for the process: modules may be freed during exit
    t->modules = BuiltIn();
    return t;
  }();
  return *table;
}

Module* ByKey(Table& t, const std::string& key) {
  for (Module& m : t.modules)
    if (m.key == key) return &m;
  return nullptr;
}

Module* ByHandle(Table& t, HMODULE handle) {
  auto value = reinterpret_cast<std::uintptr_t>(handle);
  for (Module& m : t.modules)
    if (m.handle && m.handle == value && m.uses > 0) return &m;
  return nullptr;
}

}  // namespace

void RegisterBuiltinModule(const std::string& name, ModuleExports exports) {
  Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  std::string key = KeyOf(name);
  // Only the exports are replaced: a loaded module keeps its handle and count.
  if (Module* m = ByKey(t, key)) {
    m->exports = std::move(exports);
    return;
  }
  t.modules.push_back(Module{key, std::move(exports)});
}

void RemoveBuiltinModule(const std::string& name) {
  Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  std::string key = KeyOf(name);
  // Handles of the removed module stop matching because ByHandle no longer finds it.
  std::erase_if(t.modules, [&](const Module& m) { return m.key == key; });
}

void ResetBuiltinModules() {
  Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  // Every module starts over with handle 0 and count 0. next_handle is not reset, so later handles
  // differ from earlier ones.
  t.modules = BuiltIn();
}

}  // namespace platform::kernel

using platform::kernel::Table;

HMODULE LoadLibraryA(LPCSTR name) {
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Table& t = platform::kernel::TheTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  platform::kernel::Module* m = platform::kernel::ByKey(t, platform::kernel::KeyOf(name));
  if (!m) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  // For example, load, free, then load again gives 0x10000000 and then 0x10010000, so a stale
  // handle never reaches the new load.
  if (m->uses == 0) {
    m->handle = t.next_handle;
    t.next_handle += 0x10000u;
  }
  ++m->uses;
  return reinterpret_cast<HMODULE>(m->handle);
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
  Table& t = platform::kernel::TheTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  platform::kernel::Module* m = platform::kernel::ByHandle(t, module);
  if (!m) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // Values at or below 0xFFFF are ordinals. They fall through to ERROR_PROC_NOT_FOUND, as does a
  // null name.
  if (name && reinterpret_cast<std::uintptr_t>(name) > 0xFFFFu) {  // names, not ordinals
    for (const auto& [export_name, entry] : m->exports)
      if (export_name == name) return entry;
  }
  SetLastError(ERROR_PROC_NOT_FOUND);
  return nullptr;
}

BOOL FreeLibrary(HMODULE module) {
  Table& t = platform::kernel::TheTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  platform::kernel::Module* m = platform::kernel::ByHandle(t, module);
  if (!m) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The count cannot go below 0, because ByHandle refuses a module whose count is already 0.
  --m->uses;
  return TRUE;
}

HMODULE GetModuleHandleA(LPCSTR name) {
  if (!name) return reinterpret_cast<HMODULE>(platform::kernel::kProgramHandle);
  Table& t = platform::kernel::TheTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  platform::kernel::Module* m = platform::kernel::ByKey(t, platform::kernel::KeyOf(name));
  // A module that is built in but not loaded counts as not found.
  if (!m || m->uses == 0) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<HMODULE>(m->handle);
}
