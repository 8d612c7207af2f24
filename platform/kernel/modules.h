// Dynamic libraries as the program asks for them by name. There are no loadable modules
// on this platform: LoadLibraryA finds a library in a table of built-in modules, each a
// name with its named entry points, and GetProcAddress hands out those entry points. A
// name that is not in the table fails as a missing library does, so callers take the path
// they take without it.
//
// Built in: "msimg32.dll" with "GradientFill" (the drawing layer's, when the program links
// it). "uxtheme.dll" is absent. Names compare without case, with or without ".dll".
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/kernel/handles.h"

// Entry points are handed out as void (*)(), the one function type that converts to and
// from any other without a warning; callers cast it to the entry's real type.
using FARPROC = void (*)();

// The module's handle, its use count raised; null with ERROR_MOD_NOT_FOUND for a name
// that is not built in (ERROR_INVALID_PARAMETER for a null name).
HMODULE LoadLibraryA(LPCSTR name);
// The entry point, or null with ERROR_PROC_NOT_FOUND (ERROR_INVALID_HANDLE for a handle
// that no LoadLibraryA gave). Entries by ordinal are not served.
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
// Lowers the use count; the handle stops working when it reaches 0. FALSE with
// ERROR_INVALID_HANDLE for a handle that is not loaded.
BOOL FreeLibrary(HMODULE module);
// The handle of a loaded module by name, without raising its count; null (no name) is the
// program itself, which has a fixed handle.
HMODULE GetModuleHandleA(LPCSTR name);
#define LoadLibrary LoadLibraryA
#define GetModuleHandle GetModuleHandleA

namespace platform::kernel {

using ModuleExports = std::vector<std::pair<std::string, FARPROC>>;

// Adds a built-in module or replaces its entry points (a loaded module keeps its handle).
void RegisterBuiltinModule(const std::string& name, ModuleExports exports);
// Takes a module out of the table: later loads fail and its handles stop working (tests
// use it to see a caller cope with a missing library).
void RemoveBuiltinModule(const std::string& name);
// Puts the table back to the modules built into the program, none loaded.
void ResetBuiltinModules();

}  // namespace platform::kernel
