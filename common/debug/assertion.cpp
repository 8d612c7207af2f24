/*
 * Formats a failed assertion as file(line) : Assertion failed: text, ending in CR LF, and sends it
 * to the debugger output.
 */
#include "common/debug/assertion.h"

#include <cstdio>

#include "platform/kernel/debug_output.h"

namespace __dbg_util {

void ReportAssertion(const char* expression, const char* file, int line) {
  char text[512];
  std::snprintf(text, sizeof text, "%s(%d) : Assertion failed: %s\r\n", file, line, expression);
  OutputDebugStringA(text);
}

}  // namespace __dbg_util
