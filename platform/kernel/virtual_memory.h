// Giving memory back to the system without unmapping it: for large static buffers (the
// log's trace ring) that are filled now and then and emptied again.
#pragma once

#include "platform/types/wintypes.h"

// The pages lying wholly inside the range are handed back to the system (madvise(2) with
// MADV_DONTNEED); they stay mapped and read as zero until written again. The bytes of the
// partial pages at either end are untouched. Returns ERROR_SUCCESS, or the error.
DWORD DiscardVirtualMemory(LPVOID address, SIZE_T size);
