// Resources of the program: blocks of bytes named by a type and an id or name, as the
// program's resource script would hold them (pictures, data). The program registers them
// at start-up; FindResourceA and the functions after it read them back. Only the program
// itself (GetModuleHandleA(NULL), or no module) has resources.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kernel/handles.h"

TAVELON_DECLARE_HANDLE(HRSRC);

#ifndef ERROR_RESOURCE_TYPE_NOT_FOUND
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813L
#endif
#ifndef ERROR_RESOURCE_NAME_NOT_FOUND
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L
#endif

// Type and name are each an integer made with MAKEINTRESOURCE or a string (compared
// without case). Null with ERROR_RESOURCE_NAME_NOT_FOUND when there is none.
HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
// The bytes stay valid for the life of the program.
LPVOID LockResource(HGLOBAL loaded);
DWORD SizeofResource(HMODULE module, HRSRC resource);
BOOL FreeResource(HGLOBAL loaded);
#define FindResource FindResourceA

namespace platform::kernel {

// Registers (or replaces) a resource. A replaced resource's bytes are kept alive, since a
// caller may still hold them.
void RegisterModuleResource(LPCSTR type, LPCSTR name, std::vector<std::uint8_t> bytes);
// Forgets every registered resource (tests).
void ClearModuleResources();

}  // namespace platform::kernel
