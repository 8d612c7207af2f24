// LogFormatEntry: one entry as a text line; LogLineMessage: a message as a line shows it.
#include <cstdio>
#include <cstring>

#include "common/log/log_state.h"
#include "common/log/log_write.h"

using namespace log_state;

namespace {

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// Removes every trailing line end and appends exactly one.
void EndLine(char* out) {
  size_t length = std::strlen(out);
  while (length > 0 && IsLineEnd(out[length - 1])) out[--length] = '\0';
  const char* end = FlagSet(kCrLf) ? "\r\n" : "\n";
  // Cut the text if need be so that the line end always fits.
  if (length + std::strlen(end) >= static_cast<size_t>(kLogLineSize)) length = kLogLineSize - 1 - std::strlen(end);
  std::strcpy(out + length, end);
}

void FormatText(const t_logentry* e, char* out) {
  char file[sizeof e->file] = {};
  std::memcpy(file, e->file, sizeof file - 1);
  char msg[sizeof e->msg] = {};
  std::memcpy(msg, e->msg, sizeof msg - 1);
  char shown[kLogMessageShownSize];
  LogLineMessage(msg, shown);
  SYSTEMTIME t = e->time;
  unsigned long ms = e->ms % 100000;
  unsigned short line = e->line;
  if (FlagSet(kNoThreadColumn)) {
    std::snprintf(out, kLogLineSize, "%02u.%02u:%02u:%03u (%05lu) %c %12s %5hu %s", t.wHour, t.wMinute, t.wSecond,
                  t.wMilliseconds, ms, e->type, file, line, shown);
  } else {
    char name[32];
    std::snprintf(out, kLogLineSize, "%-10s %02u.%02u:%02u:%03u (%05lu) %c %12s %5hu %s", LogGetThreadName(e->threadId, name),
                  t.wHour, t.wMinute, t.wSecond, t.wMilliseconds, ms, e->type, file, line, shown);
  }
  EndLine(out);
}

// Values "%02X " and a text column of the printable bytes, 16 to a line.
void FormatHexDump(const t_logentry* e, char* out) {
  const BYTE* bytes = LogEntryDumpBytes(e);
  int count = LogEntryDumpCount(e);
  char column[17] = {};
  int in_column = 0;
  size_t length = 0;
  out[0] = '\0';
  for (int i = 0; i < count; ++i) {
    BYTE b = bytes[i];
    length += std::snprintf(out + length, kLogLineSize - length, "%02X ", b);
    column[in_column++] = (b >= 0x21 && b <= 0x7F) ? static_cast<char>(b) : '\x1F';
    if (in_column == 16 || i == count - 1) {
      column[in_column] = '\0';
      length += std::snprintf(out + length, kLogLineSize - length, "  %s\n", column);
      in_column = 0;
    }
  }
}

}  // namespace

void LogLineMessage(const char* msg, char* out) {
  size_t length = strnlen(msg, sizeof(t_logentry::msg) - 1);
  // The message's own line end is the line's; any other would start a line no entry owns.
  while (length > 0 && IsLineEnd(msg[length - 1])) --length;
  char* to = out;
  for (size_t i = 0; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(msg[i]);
    if (IsControl(byte)) {
      to += std::snprintf(to, 5, "\\x%02X", byte);
    } else {
      *to++ = static_cast<char>(byte);
    }
  }
  *to = '\0';
}

int LogFormatEntry(const t_logentry* entry, char* out) {
  switch (entry->kind & 0x7F) {
    case kLogEntryText: FormatText(entry, out); break;
    case kLogEntryHexDump: FormatHexDump(entry, out); break;
    default: std::snprintf(out, kLogLineSize, "Unknown log.type\n"); break;
  }
  return 1;
}
