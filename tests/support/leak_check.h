#pragma once

// A leak check a test process can run before it ends with _exit, which skips the one
// LeakSanitizer runs at a normal exit. Outside a sanitizer build it finds nothing.
#if defined(__SANITIZE_ADDRESS__)
#define TAVELON_TEST_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVELON_TEST_LEAK_CHECK 1
#endif
#endif

#ifdef TAVELON_TEST_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace test_support {

// True when memory that nothing refers to any more was found (and reported).
inline bool LeaksFound() {
#ifdef TAVELON_TEST_LEAK_CHECK
  return __lsan_do_recoverable_leak_check() != 0;
#else
  return false;
#endif
}

}  // namespace test_support
