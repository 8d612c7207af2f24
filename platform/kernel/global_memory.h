// Global memory blocks: the handles through which the clipboard and bitmaps pass data.
// A fixed block's handle is its address; a moveable block's handle must be locked to
// reach the bytes. Sizes are kept exactly as requested.
#pragma once

#include "platform/kernel/handles.h"

#define GMEM_FIXED 0x0000u
#define GMEM_MOVEABLE 0x0002u
#define GMEM_ZEROINIT 0x0040u
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

// Heap block in a process-wide table; null (ERROR_NOT_ENOUGH_MEMORY) when it cannot be had.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// New size, content kept (GMEM_ZEROINIT zeroes the growth). A fixed block moves only with
// GMEM_MOVEABLE, a locked moveable block never; otherwise null (ERROR_NOT_ENOUGH_MEMORY).
HGLOBAL GlobalReAlloc(HGLOBAL block, SIZE_T bytes, UINT flags);
// The block's bytes (a moveable block's lock count goes up); null for an invalid handle or
// an empty moveable block.
LPVOID GlobalLock(HGLOBAL block);
// TRUE while still locked; FALSE with ERROR_SUCCESS when the last lock went, or with
// ERROR_NOT_LOCKED when it was not locked.
BOOL GlobalUnlock(HGLOBAL block);
// The size requested; 0 for an invalid handle.
SIZE_T GlobalSize(HGLOBAL block);
// Null on success, the handle (ERROR_INVALID_HANDLE) when it is not a block.
HGLOBAL GlobalFree(HGLOBAL block);

#ifndef ERROR_NOT_LOCKED
#define ERROR_NOT_LOCKED 158L
#endif
