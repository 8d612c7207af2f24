// The tracer's assertions: the expression text goes to the debugger output and the program
// goes on.
#pragma once

namespace __dbg_util {

void ReportAssertion(const char* expression, const char* file, int line);

}  // namespace __dbg_util

#define DBG_ASSERT(condition, text) \
  ((condition) ? (void)0 : ::__dbg_util::ReportAssertion(text, __FILE__, __LINE__))

// Keeps a call out of tail position, so the calling frame stays on the stack while the
// callee walks it.
#define DBG_KEEP_FRAME() asm volatile("" ::: "memory")
