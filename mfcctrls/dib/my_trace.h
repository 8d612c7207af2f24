// The bitmap classes' own debug trace: one line per call to the debugger output (never to
// the program's log), indented so that nested calls read as a call tree. A caller traces
// its entry with +1, lines inside with 0 and its result with -1.
#pragma once

#include "platform/debug/context.h"

// The nesting level shared by every caller; it stays within 0..9 however unbalanced the
// calls are.
constexpr int kMyTraceMaxLevel = 9;
// Longer messages are cut to this many characters.
constexpr int kMyTraceMessageSize = 512;

void MyTrace(int indentChange, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

// The fields of an exception record and, for an access fault, what the memory manager
// says about the page it touched, in plain words. Nothing in the program calls it.
void TraceExceptionRecord(const EXCEPTION_RECORD* record);
