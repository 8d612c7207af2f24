// Date and time conversions around terminal time, the dealing machine's clock: an unsigned
// 32-bit count of seconds since 1980-01-01 00:00 local time, with no time zone.
// DateTimeRec is the broken-down form; it converts to and from terminal time, SYSTEMTIME,
// FILETIME (UTC), 64-bit time_t and the text "yyyy.mm.dd hh.mm:ss".
//
// The terminal-time arithmetic is the machine's own: it follows the Gregorian calendar
// except from 2080-03-01 to 2100-02-28, which it counts one day short (2080-02-29 and
// 2080-03-01 get the same count). It is kept as it is because terminal times are exchanged
// with the machine. Values out of range are not rejected; they wrap as unsigned 32-bit
// arithmetic gives.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/types/wintypes.h"

struct DateTimeRec {
  BYTE hour;    // 0..23
  BYTE minute;
  BYTE second;
  BYTE month;   // 1..12
  BYTE day;     // 1..31
  WORD year;    // four digits
  std::int32_t weekday;  // 0 = Sunday; set only by TermTimeToDateTimeRec and GetLocalDateTimeRec
};

// Room the text forms need, NUL included (the widest record values take 25 characters).
constexpr std::size_t kDateTimeTextSize = 26;

DWORD DateTimeRecToTermTime(const DateTimeRec* rec);
// Fills every field, the weekday included.
void TermTimeToDateTimeRec(DWORD term_time, DateTimeRec* rec);

// Year, month, day, hour, minute and second; the weekday is left as it is.
void SystemTimeToDateTimeRec(const SYSTEMTIME* system, DateTimeRec* rec);
// Milliseconds become 0; the day of the week is left as it is.
void DateTimeRecToSystemTime(SYSTEMTIME* system, const DateTimeRec* rec);
DWORD SystemTimeToTermTime(const SYSTEMTIME* system);
void TermTimeToSystemTime(DWORD term_time, SYSTEMTIME* system);

// A UTC file time as the local terminal time; 0 when the file time cannot be converted.
DWORD FileTimeToTermTime(const FILETIME* file);
// Terminal time as a UTC file time; false when it is no real local date (2100-02-29, a
// month 13 ...) or falls outside the file-time range.
bool TermTimeToFileTime(DWORD term_time, FILETIME* file);

// A time_t as the local date and time; false (record unchanged) before 1970 and after 3000.
bool Time64ToDateTimeRec(std::int64_t t, DateTimeRec* rec);
// 0 before 1970 and after 3000.
DWORD Time64ToTermTime(std::int64_t t);

// The local time now, weekday included; returns 1.
int GetLocalDateTimeRec(DateTimeRec* rec);

// "%04u.%02u.%02u %02u.%02u:%02u": year, month, day, hour, minute, second. Each writes at
// most kDateTimeTextSize characters into out and returns out. FormatTime64 writes the
// zero date "0000.00.00 00.00:00" for a time outside 1970..3000.
char* FormatDateTimeRec(const DateTimeRec* rec, char* out);
char* FormatTermTime(DWORD term_time, char* out);
char* FormatTime64(std::int64_t t, char* out);
char* FormatSystemTime(const SYSTEMTIME* system, char* out);

// Reads six numbers: a year of up to 4 digits, then month, day, hour, minute and second of
// up to 2 digits each, separated by blanks, '.', ':', '\' or '/' (only the first 79
// characters count). The values are not range-checked. False for fewer than six numbers.
bool ParseTermTime(const char* text, DWORD* term_time);
// ParseTermTime, then TermTimeToDateTimeRec.
bool ParseDateTimeRec(const char* text, DateTimeRec* rec);
