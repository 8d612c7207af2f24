/*
 * Link helpers: a mutex wait polled in 1 ms steps until a tick deadline, a drain that runs queued
 * completion routines through alertable zero-length sleeps, and a bounded hex scanner for machine
 * serial numbers.
 */
#include "common/usb/link_internal.h"

#include <cctype>

#include "platform/kernel/handles.h"
#include "platform/kernel/overlapped.h"
#include "platform/types/hex_value.h"

namespace link_internal {

bool WaitForMutex(HANDLE mutex, DWORD limit_ms) {
  DWORD deadline = GetTickCount() + limit_ms;
  for (;;) {
    DWORD result = WaitForSingleObject(mutex, 1);
    // An abandoned mutex is still owned by the caller, so it counts as taken.
    if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED) return true;
    if (result == WAIT_FAILED) return false;
    if (TickPast(GetTickCount(), deadline)) return false;
  }
}

void TakeInWhatHasCome() {
  while (SleepEx(0, TRUE) == WAIT_IO_COMPLETION) {
  }
}

using platform::HexValue;

bool ScanHex(const char* text, unsigned width, DWORD* value) {
  if (!text) return false;
  while (std::isspace(static_cast<unsigned char>(*text))) ++text;
  unsigned left = width ? width : ~0u;
  bool negative = false;
  if ((*text == '+' || *text == '-') && left > 0) {
    negative = *text == '-';
    ++text;
    --left;
  }
  // 0x is skipped only when a hex digit follows, so "0x" alone reads as 0.
  if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X') && left >= 2 && HexValue(text[2]) >= 0) {
    text += 2;
    left -= 2;
  }
  DWORD result = 0;
  unsigned digits = 0;
  for (; left > 0 && HexValue(*text) >= 0; ++text, --left, ++digits)
    result = (result << 4) | static_cast<DWORD>(HexValue(*text));
  if (digits == 0) return false;
  *value = negative ? 0u - result : result;
  return true;
}

}  // namespace link_internal
