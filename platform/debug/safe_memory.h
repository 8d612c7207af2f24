// Reading and probing memory that may not be mapped, without ever touching it directly:
// process_vm_readv on the own process fails with EFAULT where a plain read would fault.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/types/wintypes.h"

// Only the calling process. *read gets the bytes copied before the first unreadable one.
BOOL ReadProcessMemory(HANDLE process, LPCVOID address, LPVOID buffer, SIZE_T size, SIZE_T* read);
// TRUE when any byte of the range is not writable (or the range is not mapped).
BOOL IsBadWritePtr(LPVOID address, UINT_PTR size);
BOOL IsBadReadPtr(const void* address, UINT_PTR size);

namespace platform::debug {

// The readable prefix of [address, address + size): bytes copied into buffer.
std::size_t ReadMemoryPrefix(std::uintptr_t address, void* buffer, std::size_t size);
// All of it, or false.
bool ReadMemory(std::uintptr_t address, void* buffer, std::size_t size);

}  // namespace platform::debug
