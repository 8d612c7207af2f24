// libunwind, for walks from an interrupted state (a fault, a stopped thread). It is loaded
// at run time and kept to itself: linked in the usual way, it would also take over the C++
// runtime's unwinding entry points for the whole program, and its walk masks signals at
// every step. The program's own traces use the compiler's unwinder instead.
#pragma once

#define UNW_LOCAL_ONLY
#include <libunwind.h>

namespace platform::debug {

struct Unwinder {
  int (*init_local2)(unw_cursor_t* cursor, unw_context_t* context, int flags);
  int (*step)(unw_cursor_t* cursor);
  int (*get_reg)(unw_cursor_t* cursor, int number, unw_word_t* value);
  int (*is_signal_frame)(unw_cursor_t* cursor);
};

// The library's entry points, loaded on the first call (the crash filter's installation
// makes that call early, so that a crash report does not load a library); null when it
// cannot be loaded.
const Unwinder* LoadUnwinder();

}  // namespace platform::debug
