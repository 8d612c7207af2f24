/*
 * Formats a typed entry into a 1024-byte buffer and passes it to one sink, held as an atomic
 * function pointer. By default that sink writes "file(line) : type text" to the debugger output.
 */
#include "platform/kernel/diagnostics.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

#include "platform/kernel/debug_output.h"

namespace platform {
namespace {

void ToDebugOutput(char type, int line, const char* file, const char* text) {
  char entry[1200];
  std::snprintf(entry, sizeof entry, "%s(%d) : %c %s", file, line, type, text);
  OutputDebugStringA(entry);
}

std::atomic<DiagnosticSink> g_sink{ToDebugOutput};

}  // namespace

void SetDiagnosticSink(DiagnosticSink sink) { g_sink = sink ? sink : ToDebugOutput; }

DiagnosticSink GetDiagnosticSink() {
  DiagnosticSink sink = g_sink;
  // The default is reported as null, which is the same value SetDiagnosticSink takes to restore
  // it.
  return sink == ToDebugOutput ? nullptr : sink;
}

void Diagnose(char type, int line, const char* file, const char* format, ...) {
  char text[1024] = "";
  if (format) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
  }
  g_sink.load()(type, line, file ? file : "?", text);
}

}  // namespace platform
