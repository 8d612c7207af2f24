/*
 * Reads the bitmap trace's nesting level straight from its global counter.
 */
#include "tests/support/dib/dib_test_support.h"

#include "mfcctrls/dib/my_trace_level.h"

int MyTraceLevel() { return my_trace::g_level; }
