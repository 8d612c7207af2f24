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

// Room for a message as a line shows it: each of its 127 characters may take four.
constexpr int kLogMessageShownSize = 4 * static_cast<int>(sizeof(t_logentry::msg) - 1) + 1;
// The message of an entry (at most 127 characters) as every line of the log shows it, in
// the file, on the console and in a trace dump: without its trailing line ends, and every
// other control byte as \xNN, so that whatever a caller passes stays on its entry's line.
void LogLineMessage(const char* msg, char* out);
