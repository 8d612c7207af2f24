/*
 * Builds a fixed copy of the current process's loaded modules and thread ids when the snapshot is
 * created, then hands them out one at a time. CreateToolhelp32Snapshot fills a Snapshot and
 * registers it in the kernel's handle table. Each First or Next call looks the handle up again and
 * advances that snapshot's own cursor, so later loads or new threads never change an existing
 * snapshot. A First call restarts the walk at the beginning.
 */
#include "platform/debug/tool_help.h"

#include <dirent.h>
#include <link.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/debug/imagehlp.h"
#include "platform/debug/context.h"
#include "platform/kernel/handles.h"

namespace {

struct ModuleRecord {
  std::string path;
  DWORD64 base;
  ULONG size;
};

class Snapshot : public platform::kernel::KernelObject {
 public:
  std::vector<ModuleRecord> modules;
  std::vector<DWORD> threads;
  std::size_t next_module = 0;
  std::size_t next_thread = 0;
};

// Enumeration callback. A null name is stored as an empty path, and returning TRUE keeps the
// enumeration going.
BOOL CollectModule(LPCSTR name, DWORD64 base, ULONG size, LPVOID user) {
  static_cast<Snapshot*>(user)->modules.push_back({name ? name : "", base, size});
  return TRUE;
}

void CollectThreads(Snapshot& snapshot) {
  DIR* directory = ::opendir("/proc/self/task");
  if (!directory) return;
  while (dirent* entry = ::readdir(directory)) {
    // Skips "." and ".." and anything else that does not start with a digit, since only thread ids
    // do.
    if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
    snapshot.threads.push_back(static_cast<DWORD>(std::strtoul(entry->d_name, nullptr, 10)));
  }
  ::closedir(directory);
}

std::shared_ptr<Snapshot> Find(HANDLE handle) { return platform::kernel::LookupAs<Snapshot>(handle); }

// Shared by Module32First and Module32Next. On an unknown handle or a null entry it returns FALSE
// without setting a last error. The cursors start at 0, so calling Next before First also begins
// with the first record.
BOOL FillModule(HANDLE handle, MODULEENTRY32* entry, bool first) {
  auto snapshot = Find(handle);
  if (!snapshot || !entry) return FALSE;
  if (first) snapshot->next_module = 0;
  if (snapshot->next_module >= snapshot->modules.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  const ModuleRecord& m = snapshot->modules[snapshot->next_module++];
  entry->th32ModuleID = 1;
  entry->th32ProcessID = static_cast<DWORD>(::getpid());
  entry->GlblcntUsage = entry->ProccntUsage = 1;
  entry->modBaseAddr = reinterpret_cast<BYTE*>(m.base);
  entry->modBaseSize = m.size;
  entry->hModule = reinterpret_cast<HMODULE>(m.base);
  // szModule gets the text after the last '/', so "/usr/lib/libc.so.6" becomes "libc.so.6".
  // snprintf cuts long paths to fit and always ends them with a terminator.
  std::size_t slash = m.path.rfind('/');
  std::snprintf(entry->szModule, sizeof entry->szModule, "%s", m.path.c_str() + (slash == std::string::npos ? 0 : slash + 1));
  std::snprintf(entry->szExePath, sizeof entry->szExePath, "%s", m.path.c_str());
  return TRUE;
}

BOOL FillThread(HANDLE handle, THREADENTRY32* entry, bool first) {
  auto snapshot = Find(handle);
  if (!snapshot || !entry) return FALSE;
  if (first) snapshot->next_thread = 0;
  if (snapshot->next_thread >= snapshot->threads.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  entry->cntUsage = 1;
  entry->th32ThreadID = snapshot->threads[snapshot->next_thread++];
  entry->th32OwnerProcessID = static_cast<DWORD>(::getpid());
  entry->tpBasePri = 8;
  entry->tpDeltaPri = 0;
  entry->dwFlags = 0;
  return TRUE;
}

}  // namespace

// dl_iterate_phdr for modules, /proc/self/task for threads.
HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD process_id) {
  if (process_id != 0 && process_id != static_cast<DWORD>(::getpid())) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  auto snapshot = std::make_shared<Snapshot>();
  // If neither flag bit is set, an empty snapshot is still registered and returned.
  if (flags & TH32CS_SNAPMODULE) EnumerateLoadedModules(GetCurrentProcess(), CollectModule, snapshot.get());
  if (flags & TH32CS_SNAPTHREAD) CollectThreads(*snapshot);
  return platform::kernel::Register(std::move(snapshot));
}

BOOL Module32First(HANDLE snapshot, MODULEENTRY32* entry) { return FillModule(snapshot, entry, true); }
BOOL Module32Next(HANDLE snapshot, MODULEENTRY32* entry) { return FillModule(snapshot, entry, false); }
BOOL Thread32First(HANDLE snapshot, THREADENTRY32* entry) { return FillThread(snapshot, entry, true); }
BOOL Thread32Next(HANDLE snapshot, THREADENTRY32* entry) { return FillThread(snapshot, entry, false); }
