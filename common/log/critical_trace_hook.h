// The call-stack trace of a critical log entry. The log calls the hook on every 'C'
// entry, before the application's critical-error callback, with the log's own source
// file and line; the call-stack tracer installs itself here. Until then it does nothing.
#pragma once

using LogCriticalTraceHook = void (*)(const char* file, int line);

// Null restores the default, which does nothing.
void LogSetCriticalTraceHook(LogCriticalTraceHook hook);
LogCriticalTraceHook LogGetCriticalTraceHook();
