// The log's inner entry points: building and queueing one entry, and formatting one entry
// into a text line. Used inside the log and by the trace dump.
#pragma once

#include "common/log/log.h"
#include "common/log/logentry.h"

// The line buffer LogFormatEntry writes into.
constexpr int kLogLineSize = 1024;

int LogWrite(char type, const char* file, WORD line, DWORD extra, const char* fmt, ...) TAVELON_PRINTF(5, 6);
// Formats entry into out (kLogLineSize characters).
int LogFormatEntry(const t_logentry* entry, char* out);
