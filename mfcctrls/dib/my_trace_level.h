// The trace's nesting level (0..kMyTraceMaxLevel), shared with the test support that reads
// it; not part of the trace's interface.
#pragma once

namespace my_trace {

extern int g_level;

}  // namespace my_trace
