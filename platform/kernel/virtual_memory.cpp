/*
 * Hands the whole pages inside a byte range back to the system with madvise. The start is rounded
 * up and the end rounded down to page boundaries, so the partial pages at either end keep their
 * bytes.
 */
#include "platform/kernel/virtual_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/kernel/error_codes.h"
#include "platform/types/winerror.h"

DWORD DiscardVirtualMemory(LPVOID address, SIZE_T size) {
  if (!address) return ERROR_INVALID_PARAMETER;
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<std::uintptr_t>(address);
  // Only whole pages of the range: a partial page also holds other objects' bytes.
  const std::uintptr_t first = (start + page - 1) / page * page;
  // Example with 4096-byte pages: start 0x1100 and size 0x3000 give first 0x2000 and end 0x4000,
  // so two pages are discarded; a range inside one page gives end <= first and nothing is done.
  const std::uintptr_t end = (start + size) / page * page;
  if (end <= first) return ERROR_SUCCESS;
  if (::madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED) != 0) {
    return platform::kernel::ErrorFromErrno(errno);
  }
  return ERROR_SUCCESS;
}
