// Helpers shared by the link's source files; not part of its interface.
#pragma once

#include <cstdint>

#include "platform/clock/clock.h"
#include "platform/types/wintypes.h"

namespace link_internal {

// "tick > deadline" for 32-bit ticks, wrap-safe (they must be less than 24.8 days apart).
inline bool TickPast(DWORD now, DWORD deadline) { return static_cast<std::int32_t>(now - deadline) > 0; }

// Waits for a mutex in 1 ms steps until it is obtained (an abandoned mutex counts as
// obtained) or the tick passes start + limit_ms.
bool WaitForMutex(HANDLE mutex, DWORD limit_ms);

// Sets a flag for as long as it lives and then gives it back the value it had.
class ScopedFlag {
 public:
  explicit ScopedFlag(BOOL& flag) : m_flag(flag), m_before(flag) { m_flag = TRUE; }
  ~ScopedFlag() { m_flag = m_before; }
  ScopedFlag(const ScopedFlag&) = delete;
  ScopedFlag& operator=(const ScopedFlag&) = delete;

 private:
  BOOL& m_flag;
  BOOL m_before;
};

// Carries this thread's transfers forward until nothing more is ready now: what the
// machines have sent by now is taken in. An alertable wait returns as soon as a routine has
// run, before it looks for input, so one that runs a routine queued earlier (another
// connection's, or one that ended when it started) has not looked yet.
void TakeInWhatHasCome();

// The search forgets which bulk machines it could not open (after a clean-up, every
// failure is told again).
void ForgetBulkRefusals();

// The limit every mutex of the link is waited for.
constexpr DWORD kMutexWaitMs = 100;

// Reads hexadecimal as the C runtime's "%X" (width 0) or "%08X" (width 8) does: leading
// blanks skipped, an optional sign and "0x" prefix, at least one digit, at most width
// characters after the blanks. The value keeps its low 32 bits. False without a digit.
bool ScanHex(const char* text, unsigned width, DWORD* value);

}  // namespace link_internal
