// The record that carries the file position and completion state of an overlapped
// transfer, laid out as on the original platform.
#pragma once

#include "platform/types/wintypes.h"

struct OVERLAPPED {
  ULONG_PTR Internal;      // completion status, 0 on success
  ULONG_PTR InternalHigh;  // bytes transferred
  DWORD Offset;            // file position of the transfer, low and high halves
  DWORD OffsetHigh;
  HANDLE hEvent;  // set when the transfer completes, unless null
};
using LPOVERLAPPED = OVERLAPPED*;

// Runs in an alertable wait of the thread that started the transfer, with its result.
using LPOVERLAPPED_COMPLETION_ROUTINE = void (*)(DWORD error, DWORD bytes, LPOVERLAPPED overlapped);
