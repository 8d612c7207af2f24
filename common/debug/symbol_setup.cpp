// The symbol set-up, once per process in the first construction: the search path from the
// executable's directory, the symbol variables and the loaded modules' directories, the
// symbol handler itself and the frame counts of the stack walks.
#include "common/debug/symbol_setup.h"

#include <cstdio>
#include <cstring>
#include <set>

#include "common/debug/assertion.h"
#include "common/debug/dbg_state.h"
#include "common/debug/tool_help.h"
#include "platform/debug/imagehlp.h"
#include "platform/debug/process_info.h"
#include "platform/kernel/files.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/sync.h"
#include "platform/kernel/thread.h"

namespace __dbg_util {
namespace {

// The variables are read in this order, and each set value joins the search path in the same
// order.
constexpr const char* kSymbolVariables[] = {"_NT_SYMBOL_PATH", "_NT_ALTERNATE_SYMBOL_PATH", "SYSTEMROOT"};
constexpr DWORD kVariableSize = 260;
constexpr DWORD kModuleNameSize = 260;

// A variable's value when set and readable within 259 characters.
bool ReadVariable(const char* name, std::string& value) {
  char buffer[kVariableSize];
  // Zero means unset or empty. A value too long for the buffer returns its needed size, which is
  // at least the buffer size, and is skipped.
  DWORD length = GetEnvironmentVariableA(name, buffer, sizeof buffer);
  if (length == 0 || length >= sizeof buffer) return false;
  value.assign(buffer, length);
  return true;
}

BOOL CollectModuleFile(LPCSTR name, DWORD64, ULONG, LPVOID user) {
  // This is the enumeration callback, and user is the vector to fill. Null, empty or over-long
  // names are skipped, and TRUE keeps the enumeration going.
  if (name && *name && std::strlen(name) < kModuleNameSize) static_cast<std::vector<std::string>*>(user)->push_back(name);
  return TRUE;
}

bool PathExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string CurrentDirectory() {
  char buffer[4096];
  DWORD length = GetCurrentDirectoryA(sizeof buffer, buffer);
  // Falls back to "." on failure or when the directory needs 4096 characters or more.
  return length > 0 && length < sizeof buffer ? std::string(buffer, length) : std::string(".");
}

}  // namespace

std::string DirectoryOf(const std::string& path) {
  std::size_t last = path.find_last_of("\\/");
  return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

std::string ComposeSearchPath(const std::string& first, const std::vector<std::string>& variables,
                              const std::vector<std::string>& module_files) {
  std::string path = first;
  for (const std::string& value : variables) path += ";" + value;
  // Directories go through a set, so each appears once, in byte order. First "C:\app\", variable
  // "srv" and modules "d:/b/x.dll", "d:/a/y.dll" and "d:/b/z.dll" give "C:\app\;srv;d:/a/;d:/b/".
  std::set<std::string> directories;
  for (const std::string& file : module_files) {
    std::string directory = DirectoryOf(file);
    if (!directory.empty()) directories.insert(directory);
  }
  for (const std::string& directory : directories) path += ";" + directory;
  return path;
}

FrameCounts FrameCountsFor(const std::string& symbol_path, const std::function<bool(const std::string&)>& exists,
                           const std::string& base) {
  constexpr FrameCounts kPlain{2, 3};
  std::string text = ";" + symbol_path;
  std::size_t at = text.find("symsrv*");
  if (at == std::string::npos) return kPlain;
  // The element runs from after "symsrv*" to the next '*', so "symsrv*cache*remote" gives "cache",
  // which is checked as base + "/cache". A missing closing '*' or a one-character element keeps
  // the plain counts.
  std::size_t start = at + 7;
  std::size_t end = text.find('*', start);
  if (end == std::string::npos || end - start == 1) return kPlain;
  std::string element = text.substr(start, end - start);
  std::string path = element;
  if (element.find(':') == std::string::npos) {
    // A leading separator is dropped so that the join holds only one slash.
    if (!element.empty() && (element[0] == '\\' || element[0] == '/')) element.erase(0, 1);
    path = base + "/" + element;
  }
  return exists(path) ? FrameCounts{3, 3} : kPlain;
}

bool CDbgUtil::BuildSymbolSearchPath(std::string& out) {
  char module[kModuleNameSize];
  DWORD length = GetModuleFileNameA(nullptr, module, sizeof module);
  if (length == 0 || length >= sizeof module) {
    out = ".";
    ReportAssertion("Unable to determine executable's path name", __FILE__, __LINE__);
  } else {
    out = DirectoryOf(module);
  }
  char name[40];
  std::snprintf(name, sizeof name, "z__dbg_util__mutex_%05u", GetCurrentProcessId());
  // A named mutex per process marks the first initialiser. A later initialiser finds it already
  // there, closes its own handle, loads only its own module's symbols and returns false with out
  // left as the executable's directory. A null handle is treated as a first initialiser.
  HANDLE mutex = CreateMutexA(nullptr, FALSE, name);
  if (mutex && GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(mutex);
    LoadOwnModuleSymbols();
    return false;
  }
  m_hMutex = mutex;
  std::vector<std::string> variables;
  for (const char* variable : kSymbolVariables) {
    std::string value;
    if (ReadVariable(variable, value)) variables.push_back(value);
  }
  std::vector<std::string> module_files;
  EnumerateLoadedModules(GetCurrentProcess(), CollectModuleFile, &module_files);
  out = ComposeSearchPath(out, variables, module_files);
  return true;
}

// A second initialiser in the process adds the module that holds this object.
void CDbgUtil::LoadOwnModuleSymbols() {
  CToolHelp tool_help;
  if (!tool_help.CreateSnapshot(TH32CS_SNAPMODULE)) return;
  // The module whose range from base to base + size holds this object's address is the one loaded.
  // The name passed is the part after the last '/', or the whole path.
  auto self = reinterpret_cast<std::uintptr_t>(this);
  for (bool more = tool_help.FirstModule(); more; more = tool_help.NextModule()) {
    if (self < tool_help.ModuleBase() || self >= tool_help.ModuleBase() + tool_help.ModuleSize()) continue;
    const char* path = tool_help.ModulePath();
    const char* slash = std::strrchr(path, '/');
    SymLoadModule(GetCurrentProcess(), nullptr, path, slash ? slash + 1 : path, tool_help.ModuleBase(),
                  tool_help.ModuleSize());
    return;
  }
}

void CDbgUtil::InitSymbolHandler() {
  SymSetOptions(SYMOPT_DEFERRED_LOADS | SYMOPT_LOAD_LINES);
  std::string path = ".";
  bool ok = BuildSymbolSearchPath(path);
  // The options are set before SymInitialize, whose TRUE argument loads the process's modules at
  // once.
  BOOL initialised = SymInitialize(GetCurrentProcess(), path.c_str(), TRUE);
  // Only a first initialiser whose SymInitialize fails gets the -1 counts. A second initialiser
  // goes on to the variable's counts whatever SymInitialize returned.
  if (ok && !initialised) {
    g_dbg.frame_skip = -1;
    g_dbg.nesting_base = -1;
    return;
  }
  std::string symbol_path;
  // An unset or over-long variable leaves symbol_path empty, which yields the plain counts {2, 3}.
  ReadVariable("_NT_SYMBOL_PATH", symbol_path);
  FrameCounts counts = FrameCountsFor(symbol_path, PathExists, CurrentDirectory());
  g_dbg.frame_skip = counts.skip;
  g_dbg.nesting_base = counts.nesting;
}

}  // namespace __dbg_util
