// SymInitialize, SymCleanup and the lookups of names, lines and modules over libdw.
#include "platform/debug/symbol_session.h"

#include <fcntl.h>
#include <link.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/debug/exception_filter.h"
#include "platform/debug/imagehlp.h"
#include "platform/debug/local_debuginfo.h"
#include "platform/debug/undecorate.h"
#include "platform/debug/walk_state.h"
#include "platform/kernel/handles.h"

namespace platform::debug {
namespace {

// Inside a crash report a lock held by a stopped thread would never be released.
constexpr auto kCrashLockWait = std::chrono::milliseconds(200);

// The session is set up by the first tracer, which is built before any other object of
// the program, and it is used until the last one goes: what it keeps is either constant
// (ready before any constructor runs) or made on first use and never destroyed.
Dwfl* g_dwfl = nullptr;
// Starts at 1 and goes up with each SymInitialize, SymCleanup and SymLoadModule, including a
// SymLoadModule whose report fails; SymbolSession::Generation hands it out, so it changes whenever
// the set of reported modules may have changed.
unsigned g_generation = 1;
DWORD g_options = 0;
// Points into DebuginfoStorage's text; g_callbacks holds the address of this pointer, so libdw
// reads whatever SetDebuginfoPath last stored here.
char* g_debuginfo_path = nullptr;

// Allocated and never freed, so the lock stays usable while other static objects are destroyed at
// exit.
std::timed_mutex& Lock() {
  static std::timed_mutex* lock = new std::timed_mutex;
  return *lock;
}

// Never freed, for the same reason as Lock; the search list that g_debuginfo_path points into
// lives here.
std::string& DebuginfoStorage() {
  static std::string* storage = new std::string;
  return *storage;
}

// libdw keeps the files it finds open for the session, and opens them without
// close-on-exec: marked here, a program started meanwhile by a library does not get them.
int CloseOnExec(int fd) {
  // A negative result from the finder (no file) passes through untouched; only a real descriptor
  // is marked.
  if (fd >= 0) ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | FD_CLOEXEC);
  return fd;
}

// Finds module files through /proc like libdw's own finder, then marks the descriptor it opened.
int FindElf(Dwfl_Module* module, void** userdata, const char* module_name, Dwarf_Addr base, char** file_name,
            Elf** elf) {
  return CloseOnExec(dwfl_linux_proc_find_elf(module, userdata, module_name, base, file_name, elf));
}

int FindDebuginfo(Dwfl_Module* module, void** userdata, const char* module_name, Dwarf_Addr base,
                  const char* file_name, const char* debuglink_file, GElf_Word debuglink_crc,
                  char** debuginfo_file_name) {
  return CloseOnExec(FindLocalDebuginfo(module, userdata, module_name, base, file_name, debuglink_file, debuglink_crc,
                                        debuginfo_file_name));
}

// The fields are, in order, the ELF finder, the debuginfo finder, no section-address callback, and
// the debuginfo search path.
Dwfl_Callbacks g_callbacks = {
    FindElf,
    FindDebuginfo,
    nullptr,
    &g_debuginfo_path,
};

// libdw's search list: its own default, then the ';'-separated elements given.
void SetDebuginfoPath(const char* search_path) {
  // Assigning resets the list, so a second call does not keep elements from the first.
  std::string& storage = DebuginfoStorage();
  storage = ":.debug:/usr/lib/debug";
  // Empty elements are skipped: "a;;b" appends ":a" then ":b", giving
  // ":.debug:/usr/lib/debug:a:b"; a null or empty search_path leaves the default alone.
  for (const char* p = search_path ? search_path : ""; *p;) {
    const char* end = std::strchr(p, ';');
    std::size_t length = end ? static_cast<std::size_t>(end - p) : std::strlen(p);
    if (length > 0) storage.append(":").append(p, length);
    p += length + (end ? 1 : 0);
  }
  // Taken after the string is rebuilt, because appending may move its buffer.
  g_debuginfo_path = storage.data();
  SetLocalDebuginfoList(g_debuginfo_path);
}

// With add, the modules already reported are kept and new mappings are added; without it, the
// report replaces them. dwfl_report_end runs even when the /proc report failed, since every begin
// must be closed, and either failure makes the result false.
bool ReportProcess(Dwfl* dwfl, bool add) {
  if (add) dwfl_report_begin_add(dwfl);
  else dwfl_report_begin(dwfl);
  int failed = dwfl_linux_proc_report(dwfl, ::getpid());
  return dwfl_report_end(dwfl, nullptr, nullptr) == 0 && failed == 0;
}

bool IsOwnProcess(HANDLE process) { return process == GetCurrentProcess(); }

const char* FileNamePart(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

// Truncates to fit and always terminates when size is above zero: size 4 with "hello" gives "hel".
// Size 0 writes nothing.
void CopyText(char* out, std::size_t size, const char* text) {
  if (size == 0) return;
  std::size_t length = std::strlen(text);
  if (length >= size) length = size - 1;
  std::memcpy(out, text, length);
  out[length] = '\0';
}

// Misses are stored too (found false), so an address with no symbol is not looked up again.
struct CachedSymbol {
  bool found = false;
  DWORD64 start = 0;
  DWORD size = 0;
  std::string name;
};

struct CachedLine {
  bool found = false;
  const char* file = nullptr;  // libdw's, valid for the session
  int number = 0;
  DWORD64 address = 0;
};

// Never destroyed, like the lock, so lookups during exit still find it.
AddressCache<CachedSymbol>& Symbols() {
  static auto* cache = new AddressCache<CachedSymbol>;
  return *cache;
}

AddressCache<CachedLine>& Lines() {
  static auto* cache = new AddressCache<CachedLine>;
  return *cache;
}

CachedSymbol LookUpSymbol(const SymbolSession& session, DWORD64 lookup) {
  CachedSymbol result;
  Dwfl_Module* module = session.ModuleOf(lookup);
  if (!module) return result;
  GElf_Off offset = 0;
  GElf_Sym elf_symbol;
  const char* name = dwfl_module_addrinfo(module, lookup, &offset, &elf_symbol, nullptr, nullptr, nullptr);
  if (!name) return result;
  // start is the symbol's first byte: lookup 0x401234 at offset 0x34 gives 0x401200. The ELF size
  // is cut to a DWORD.
  result = CachedSymbol{true, lookup - offset, static_cast<DWORD>(elf_symbol.st_size), name};
  return result;
}

CachedLine LookUpLine(const SymbolSession& session, DWORD64 lookup) {
  CachedLine result;
  Dwfl_Module* module = session.ModuleOf(lookup);
  Dwfl_Line* entry = module ? dwfl_module_getsrc(module, lookup) : nullptr;
  if (!entry) return result;
  Dwarf_Addr line_address = 0;
  int number = 0;
  const char* file = dwfl_lineinfo(entry, &line_address, &number, nullptr, nullptr, nullptr);
  // address is the start of the line-table row that covers lookup, not lookup itself.
  if (file) result = CachedLine{true, file, number, line_address};
  return result;
}

struct LoadedModule {
  std::string name;
  DWORD64 base;
  ULONG size;
};

std::string ExecutablePath() {
  char path[4096];
  // readlink does not terminate the text, so the length it returns builds the string; empty on
  // failure.
  ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
}

// The module's span runs from its lowest PT_LOAD address to the end of its highest: segments at 0
// (0x1000 bytes) and 0x3000 (0x500 bytes) give size 0x3500 at dlpi_addr. A module with no loadable
// segment is skipped; returning 0 keeps the iteration going.
int CollectModule(dl_phdr_info* info, size_t, void* data) {
  auto* modules = static_cast<std::vector<LoadedModule>*>(data);
  ElfW(Addr) low = ~ElfW(Addr){0}, high = 0;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& header = info->dlpi_phdr[i];
    if (header.p_type != PT_LOAD) continue;
    if (header.p_vaddr < low) low = header.p_vaddr;
    if (header.p_vaddr + header.p_memsz > high) high = header.p_vaddr + header.p_memsz;
  }
  if (high == 0) return 0;
  std::string name = info->dlpi_name && *info->dlpi_name ? info->dlpi_name : std::string();
  // Only the first entry is renamed; an empty name met later stays empty.
  if (name.empty() && modules->empty()) name = ExecutablePath();  // the program itself comes first
  modules->push_back({name, info->dlpi_addr + low, static_cast<ULONG>(high - low)});
  return 0;
}

}  // namespace

// In a crash report the lock is awaited for at most kCrashLockWait; on timeout the session goes on
// without it and m_locked stays false, so the destructor does not unlock a lock it never took.
SymbolSession::SymbolSession() : m_dwfl(nullptr), m_locked(false) {
  if (InCrashReport()) m_locked = Lock().try_lock_for(kCrashLockWait);
  else {
    Lock().lock();
    m_locked = true;
  }
  m_dwfl = g_dwfl;
}

SymbolSession::~SymbolSession() {
  if (m_locked) Lock().unlock();
}

unsigned SymbolSession::Generation() const { return g_generation; }

// Without an initialized session every address has no module.
Dwfl_Module* SymbolSession::ModuleOf(Dwarf_Addr address) const {
  return m_dwfl ? dwfl_addrmodule(m_dwfl, address) : nullptr;
}

}  // namespace platform::debug

using namespace platform::debug;

// Returns the options just set.
DWORD SymSetOptions(DWORD options) {
  g_options = options;
  return g_options;
}

// dwfl_begin with the /proc callbacks, then dwfl_linux_proc_report of our own pid.
BOOL SymInitialize(HANDLE process, LPCSTR search_path, BOOL) {
  if (!IsOwnProcess(process)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Held for the whole setup, so two concurrent calls cannot both see g_dwfl empty.
  std::lock_guard<std::timed_mutex> hold(Lock());
  if (g_dwfl) {
    SetLastError(ERROR_INVALID_PARAMETER);  // one session per process, as on the original platform
    return FALSE;
  }
  // Set before dwfl_begin because the callbacks read g_debuginfo_path while the process is
  // reported.
  SetDebuginfoPath(search_path);
  Dwfl* dwfl = dwfl_begin(&g_callbacks);
  if (!dwfl) return FALSE;
  // On failure the half-built session is ended and g_dwfl stays null, so a later SymInitialize may
  // try again.
  if (!ReportProcess(dwfl, false)) {
    dwfl_end(dwfl);
    return FALSE;
  }
  g_dwfl = dwfl;
  ++g_generation;
  return TRUE;
}

BOOL SymCleanup(HANDLE process) {
  if (!IsOwnProcess(process)) return FALSE;
  std::lock_guard<std::timed_mutex> hold(Lock());
  if (!g_dwfl) return FALSE;
  dwfl_end(g_dwfl);
  g_dwfl = nullptr;
  ++g_generation;
  return TRUE;
}

// The names and size given are ignored: the whole process is reported again in add mode, which
// picks up anything loaded since. Success returns the caller's base, so a base of 0 cannot be told
// from failure.
DWORD64 SymLoadModule(HANDLE process, HANDLE, LPCSTR, LPCSTR, DWORD64 base, DWORD) {
  SymbolSession session;
  if (!IsOwnProcess(process) || !session.Get()) return 0;
  ++g_generation;
  return ReportProcess(session.Get(), true) ? base : 0;
}

// dwfl_module_addrinfo: the ELF symbol that contains the address.
BOOL SymGetSymFromAddr(HANDLE process, DWORD64 address, DWORD64* displacement, IMAGEHLP_SYMBOL* symbol) {
  if (!IsOwnProcess(process) || !symbol) return FALSE;
  SymbolSession session;
  // For the program counter of the frame StackWalk just returned, when it is a return address,
  // this is one byte lower, so the call instruction's symbol is found rather than whatever follows
  // the call.
  DWORD64 lookup = LookupAddress(address);
  CachedSymbol found;
  if (const CachedSymbol* cached = Symbols().Find(session, lookup)) {
    found = *cached;
  } else {
    found = LookUpSymbol(session, lookup);
    if (session.Get()) Symbols().Store(session, lookup, found);
  }
  if (!found.found) return FALSE;
  symbol->Address = found.start;
  symbol->Size = found.size;
  symbol->Flags = 0;
  CopyText(symbol->Name, symbol->MaxNameLength, found.name.c_str());
  // Measured from the address asked for, not the adjusted one: address 0x401240 looked up as
  // 0x40123f in a symbol at 0x401200 gives 0x40.
  if (displacement) *displacement = address - symbol->Address;
  return TRUE;
}

BOOL SymGetSymFromName(HANDLE process, LPCSTR name, IMAGEHLP_SYMBOL* symbol) {
  if (!IsOwnProcess(process) || !name || !symbol) return FALSE;
  // "libfoo.so!Bar" searches only the module whose file name is libfoo.so for Bar; a name without
  // '!' searches every module.
  const char* bang = std::strchr(name, '!');
  std::string module_name = bang ? std::string(name, static_cast<std::size_t>(bang - name)) : std::string();
  std::string wanted = bang ? bang + 1 : name;
  SymbolSession session;
  if (!session.Get()) return FALSE;
  struct Search {
    const std::string* module_name;
    const std::string* wanted;
    IMAGEHLP_SYMBOL* symbol;
    bool found;
  } search{&module_name, &wanted, symbol, false};
  auto visit = [](Dwfl_Module* module, void**, const char* path, Dwarf_Addr, void* data) -> int {
    auto* s = static_cast<Search*>(data);
    if (!s->module_name->empty() && *s->module_name != FileNamePart(path)) return DWARF_CB_OK;
    int count = dwfl_module_getsymtab(module);
    // Index 0 is the ELF null symbol. Only function symbols with a nonzero value count, matched by
    // their undecorated name; the first match ends the module walk through DWARF_CB_ABORT.
    for (int i = 1; i < count; ++i) {
      GElf_Sym elf_symbol;
      GElf_Addr address = 0;
      const char* symbol_name = dwfl_module_getsym_info(module, i, &elf_symbol, &address, nullptr, nullptr, nullptr);
      if (!symbol_name || GELF_ST_TYPE(elf_symbol.st_info) != STT_FUNC || elf_symbol.st_value == 0) continue;
      if (UndecorateName(symbol_name, true) != *s->wanted) continue;
      s->symbol->Address = address;
      s->symbol->Size = static_cast<DWORD>(elf_symbol.st_size);
      // The name stored is the symbol's raw form, not the undecorated one it matched.
      CopyText(s->symbol->Name, s->symbol->MaxNameLength, symbol_name);
      s->found = true;
      return DWARF_CB_ABORT;
    }
    return DWARF_CB_OK;
  };
  dwfl_getmodules(session.Get(), visit, &search, 0);
  return search.found ? TRUE : FALSE;
}

// dwfl_module_getsrc: the line table entry at or before the address.
BOOL SymGetLineFromAddr(HANDLE process, DWORD64 address, LPDWORD displacement, IMAGEHLP_LINE* line) {
  if (!IsOwnProcess(process) || !line) return FALSE;
  SymbolSession session;
  DWORD64 lookup = LookupAddress(address);
  CachedLine found;
  if (const CachedLine* cached = Lines().Find(session, lookup)) {
    found = *cached;
  } else {
    found = LookUpLine(session, lookup);
    if (session.Get()) Lines().Store(session, lookup, found);
  }
  if (!found.found) return FALSE;
  line->LineNumber = static_cast<DWORD>(found.number);
  line->FileName = const_cast<char*>(found.file);
  line->Address = found.address;
  // Measured from the address asked for and cut to a DWORD.
  if (displacement) *displacement = static_cast<DWORD>(address - found.address);
  return TRUE;
}

BOOL SymGetModuleInfo(HANDLE process, DWORD64 address, IMAGEHLP_MODULE* module) {
  if (!IsOwnProcess(process) || !module) return FALSE;
  SymbolSession session;
  Dwfl_Module* found = session.ModuleOf(address);
  if (!found) return FALSE;
  Dwarf_Addr start = 0, end = 0;
  // end is one past the module's last byte, so end - start is its size.
  const char* name = dwfl_module_info(found, nullptr, &start, &end, nullptr, nullptr, nullptr, nullptr);
  if (!name) return FALSE;
  module->BaseOfImage = start;
  module->ImageSize = static_cast<DWORD>(end - start);
  CopyText(module->ModuleName, sizeof module->ModuleName, FileNamePart(name));
  CopyText(module->ImageName, sizeof module->ImageName, name);
  CopyText(module->LoadedImageName, sizeof module->LoadedImageName, name);
  return TRUE;
}

// No function tables are kept, so this is always null.
LPVOID SymFunctionTableAccess(HANDLE, DWORD64) { return nullptr; }

// 0 when no reported module contains the address.
DWORD64 SymGetModuleBase(HANDLE process, DWORD64 address) {
  IMAGEHLP_MODULE module{};
  return SymGetModuleInfo(process, address, &module) ? module.BaseOfImage : 0;
}

// dl_iterate_phdr; the callbacks run after the loader's list has been copied.
BOOL EnumerateLoadedModules(HANDLE process, PENUMLOADED_MODULES_CALLBACK callback, LPVOID user) {
  if (!IsOwnProcess(process) || !callback) return FALSE;
  std::vector<LoadedModule> modules;
  ::dl_iterate_phdr(CollectModule, &modules);
  for (const LoadedModule& m : modules)
    if (!callback(m.name.c_str(), m.base, m.size, user)) break;
  return TRUE;
}
