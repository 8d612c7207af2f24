// Diagnostics of the platform layer: a failed assertion, a dialog that could not be made,
// a control missing for data exchange. Each is a typed entry ('W' warning, 'C' critical,
// 'I' information, 'D' debug, 'T' trace) with the source file and line it is about. The
// program's log installs itself as the sink at start-up, so that these entries land in
// the log while the layer depends on nothing above it; until a sink is installed they go
// to the debugger output as "file(line) : W text".
#pragma once

#include "platform/types/wintypes.h"

namespace platform {

// The text is formatted and ends as the caller wrote it (normally with "\n").
using DiagnosticSink = void (*)(char type, int line, const char* file, const char* text);

// Null restores the default (the debugger output). Safe to call from any thread.
void SetDiagnosticSink(DiagnosticSink sink);
DiagnosticSink GetDiagnosticSink();

// Formats the entry (printf style, cut at 1023 characters) and hands it to the sink.
void Diagnose(char type, int line, const char* file, const char* format, ...) __attribute__((format(printf, 4, 5)));

}  // namespace platform
