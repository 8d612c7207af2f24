// Assertions, the debug trace and allocation with file and line, as the class library's
// code writes them. A failed ASSERT or VERIFY is a programming error that must not end a
// dealing session: it is logged as a warning naming the file and line (all builds), shown
// in a message box in debug builds, and the program carries on.
#pragma once

#include <new>

#include "platform/types/wintypes.h"

namespace platform::afx {

// What happens after a failed assertion has been logged; the default shows a box in debug
// builds and does nothing more in release builds. Tests install their own.
using AssertShower = void (*)(const char* file, int line, const char* expression);
void SetAssertShower(AssertShower shower);

}  // namespace platform::afx

// Reports the failure and returns FALSE, so that callers can write `if (!AfxAssert...)`.
BOOL AfxAssertFailedLine(const char* file, int line, const char* expression = nullptr);
// The debug trace: the formatted text goes to the debugger output.
void AfxTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Both evaluate the expression in every build; VERIFY is for expressions whose effect is
// wanted.
#define ASSERT(f) ((f) ? static_cast<void>(0) : static_cast<void>(AfxAssertFailedLine(__FILE__, __LINE__, #f)))
#define VERIFY(f) ASSERT(f)
#define ASSERT_VALID(p) ASSERT((p) != nullptr)
#define ASSERT_KINDOF(class_name, object) ASSERT((object) != nullptr && (object)->IsKindOf(RUNTIME_CLASS(class_name)))
#define TRACE AfxTrace
#define TRACE0(text) AfxTrace("%s", text)

// Allocation "with file and line": the standard allocator serves it; the name stays so
// that the program's sources read as written.
#define DEBUG_NEW new
#define THIS_FILE __FILE__
