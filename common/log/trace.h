// The trace ring and the low-level queue: 'T' statements and short text-and-value records
// kept in memory (never written to console or file) until LogDumpTrace shows them.
#pragma once

#include "common/log/log.h"
#include "common/log/logentry.h"

// One low-level record.
struct t_lowlevelentry {
  char text[32];  // at most 31 characters
  DWORD value;
  DWORD ms;  // milliseconds since the start tick
};

// Stores one trace entry, formatted like a log entry, when the trace ring is on (flag
// 0x1) and not frozen (flag 0x4); returns 1 when stored, else 0.
int TraceWrite(char type, const char* file, WORD line, DWORD extra, const char* fmt, ...) TAVELON_PRINTF(5, 6);
// The same for a message that is already formatted.
int TracePush(char type, const char* file, WORD line, const char* message);
// Stores text (cut to 31 characters) and value; returns 1.
int LowLevelTrace(const char* text, DWORD value);
// Writes the calling thread's trace entries to console and log file (other threads'
// entries are dropped) and the low-level records to file_name, or without a name to the
// log file; empties both, and the trace ring's memory goes back to the system. Returns 1.
int LogDumpTrace(DWORD ignored, const char* file_name);
// Empties both rings by their indices (stopping the log); the trace ring's memory goes
// back to the system.
void TraceResetRings();
