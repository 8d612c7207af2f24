// t_logentry: one log or trace entry, a packed fixed-size record (no alignment gaps).
#pragma once

#include <cstring>

#include "platform/types/wintypes.h"

// kind: the low 7 bits say what the record holds; bit 7 marks an entry already echoed.
constexpr BYTE kLogEntryText = 0;
constexpr BYTE kLogEntryHexDump = 1;
constexpr BYTE kLogEntryEchoed = 0x80;
// A hex-dump entry holds up to this many bytes.
constexpr int kLogEntryDumpBytes = 48;

#pragma pack(push, 1)
struct t_logentry {
  char type;        // 'C' critical, 'D' debug, 'I' information, 'T' trace, 'W' warning
  BYTE kind;        // kLogEntryText or kLogEntryHexDump, | kLogEntryEchoed
  SYSTEMTIME time;  // local time of the statement
  DWORD ms;         // milliseconds since the start tick
  WORD line;        // source line
  DWORD extra;      // passed through from the writer; 0 from every log statement
  char file[12];    // source file name without its directory, at most 11 characters
  char msg[128];    // message, at most 127 characters
  DWORD threadId;   // the thread that wrote it
};
#pragma pack(pop)

static_assert(sizeof(t_logentry) == 172, "t_logentry is packed");

// A hex-dump entry keeps, right after its kind byte, a 16-bit byte count and the bytes, in
// the place of the time and the fields after it.
inline void LogEntrySetDump(t_logentry* entry, const void* bytes, WORD count) {
  auto* raw = reinterpret_cast<BYTE*>(entry) + 2;
  if (count > kLogEntryDumpBytes) count = kLogEntryDumpBytes;
  std::memcpy(raw, &count, sizeof count);
  std::memcpy(raw + sizeof count, bytes, count);
}

inline WORD LogEntryDumpCount(const t_logentry* entry) {
  WORD count = 0;
  std::memcpy(&count, reinterpret_cast<const BYTE*>(entry) + 2, sizeof count);
  return count > kLogEntryDumpBytes ? kLogEntryDumpBytes : count;
}

inline const BYTE* LogEntryDumpBytes(const t_logentry* entry) {
  return reinterpret_cast<const BYTE*>(entry) + 2 + sizeof(WORD);
}
