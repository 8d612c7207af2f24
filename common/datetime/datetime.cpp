/*
 * Converts between DateTimeRec and terminal time with the machine's day arithmetic, and routes the
 * other forms through DateTimeRec: SYSTEMTIME directly, FILETIME via local SYSTEMTIME, time_t via
 * local broken-down time. Text is written from and read into a record. Only the terminal-time
 * conversion and GetLocalDateTimeRec set the weekday; the other fills keep it through SetFields.
 */
#include "common/datetime/datetime.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/kernel/time.h"

namespace {

constexpr DWORD kSecondsPerDay = 86400;
// Terminal time's epoch, 1980-01-01, was a Tuesday.
constexpr DWORD kEpochWeekday = 2;

// Values are narrowed without checks: a month of 300 becomes 44 and a year above 65535 wraps; the
// weekday is 0.
DateTimeRec MakeRec(unsigned year, unsigned month, unsigned day, unsigned hour, unsigned minute, unsigned second) {
  DateTimeRec rec{};
  rec.year = static_cast<WORD>(year);
  rec.month = static_cast<BYTE>(month);
  rec.day = static_cast<BYTE>(day);
  rec.hour = static_cast<BYTE>(hour);
  rec.minute = static_cast<BYTE>(minute);
  rec.second = static_cast<BYTE>(second);
  return rec;
}

// Sets the date and time fields, leaving the weekday as it is.
void SetFields(DateTimeRec* rec, const DateTimeRec& fields) {
  // MakeRec's records carry weekday 0, so the caller's weekday is saved and put back.
  const std::int32_t weekday = rec->weekday;
  *rec = fields;
  rec->weekday = weekday;
}

}  // namespace

// Days count from the first of March, so that a leap day ends its year; all arithmetic is
// unsigned 32-bit, as the machine computes it.
DWORD DateTimeRecToTermTime(const DateTimeRec* rec) {
  const DWORD month = rec->month;
  const DWORD day = rec->day;
  DWORD days;
  // January and February 1980 precede the March-based count and are counted directly: February 1
  // gives 1 + 30 = 31.
  if (rec->year == 1980 && month < 3) {
    days = month == 1 ? day - 1 : day + 30;
  } else {
    DWORD m;
    DWORD y;
    if (month == 1 || month == 2) {
      m = month + 9;
      y = static_cast<DWORD>(rec->year - 1981) & 0xFFFF;
    } else {
      m = month - 3;
      y = static_cast<DWORD>(rec->year - 1980) & 0xFFFF;
    }
    // For 1980-03-01, m = 0 and y = 0 give (2)/5 + 1 + 59 = 60; for 1981-01-01, m = 10 and y = 0
    // give 306 + 1 + 59 = 366.
    days = (y / 100) * 146097 / 4 + (y % 100) * 1461 / 4 + (153 * m + 2) / 5 + day + 59;
  }
  // The product wraps modulo 2^32 for dates far enough ahead.
  return days * kSecondsPerDay + DWORD{rec->hour} * 3600 + DWORD{rec->minute} * 60 + rec->second;
}

void TermTimeToDateTimeRec(DWORD term_time, DateTimeRec* rec) {
  // E.g. 90061 seconds: day 1, 3661 seconds into it, 01:01:01.
  const DWORD seconds = term_time % kSecondsPerDay;
  const DWORD hour = seconds / 3600;
  const DWORD minute = (seconds - hour * 3600) / 60;
  rec->hour = static_cast<BYTE>(hour);
  rec->minute = static_cast<BYTE>(minute);
  rec->second = static_cast<BYTE>(seconds - hour * 3600 - minute * 60);
  const DWORD days = term_time / kSecondsPerDay;
  // Day 0 is a Tuesday: day 5 gives (5 + 2) % 7 = 0, Sunday, 1980-01-06.
  rec->weekday = static_cast<std::int32_t>((days + kEpochWeekday) % 7);
  // Days 0..59 are 1980-01-01 to 1980-02-29, outside the March-based formula; day 59 gives 59 - 30
  // = February 29.
  if (days <= 59) {
    rec->year = 1980;
    rec->month = days <= 30 ? 1 : 2;
    rec->day = static_cast<BYTE>(days <= 30 ? days + 1 : days - 30);
    return;
  }
  // Inverse of the day count: for days = 366, a = 1227, b = 1227, year 0, c = 1532, month 10 and
  // day 1, which becomes 1981-01-01 below.
  const DWORD a = 4 * days - 237;
  const DWORD b = ((a % 146097) & ~3u) + 3;
  DWORD year = (a / 146097) * 100 + b / 1461;
  const DWORD c = ((b % 1461 + 4) / 4) * 5 - 3;
  DWORD month = c / 153;
  rec->day = static_cast<BYTE>((c % 153 + 5) / 5);
  // Months 10 and 11 of a March-based year are January and February of the next calendar year.
  if (month >= 10) {
    month -= 9;
    ++year;
  } else {
    month += 3;
  }
  rec->month = static_cast<BYTE>(month);
  rec->year = static_cast<WORD>(year + 1980);
}

void SystemTimeToDateTimeRec(const SYSTEMTIME* system, DateTimeRec* rec) {
  SetFields(rec, MakeRec(system->wYear, system->wMonth, system->wDay, system->wHour, system->wMinute, system->wSecond));
}

void DateTimeRecToSystemTime(SYSTEMTIME* system, const DateTimeRec* rec) {
  system->wYear = rec->year;
  system->wMonth = rec->month;
  system->wDay = rec->day;
  system->wHour = rec->hour;
  system->wMinute = rec->minute;
  system->wSecond = rec->second;
  system->wMilliseconds = 0;
}

DWORD SystemTimeToTermTime(const SYSTEMTIME* system) {
  DateTimeRec rec{};
  SystemTimeToDateTimeRec(system, &rec);
  return DateTimeRecToTermTime(&rec);
}

void TermTimeToSystemTime(DWORD term_time, SYSTEMTIME* system) {
  DateTimeRec rec{};
  TermTimeToDateTimeRec(term_time, &rec);
  DateTimeRecToSystemTime(system, &rec);
}

// Converted to local time before the fields are taken; a failure returns 0, the same value as
// 1980-01-01 00:00:00.
DWORD FileTimeToTermTime(const FILETIME* file) {
  FILETIME local;
  SYSTEMTIME system;
  if (!FileTimeToLocalFileTime(file, &local) || !FileTimeToSystemTime(&local, &system)) return 0;
  return SystemTimeToTermTime(&system);
}

// SystemTimeToFileTime refuses fields that are no real date, which gives false.
bool TermTimeToFileTime(DWORD term_time, FILETIME* file) {
  SYSTEMTIME system{};
  FILETIME local;
  TermTimeToSystemTime(term_time, &system);
  return SystemTimeToFileTime(&system, &local) && LocalFileTimeToFileTime(&local, file);
}

// The record is changed only after Localtime64 succeeds; tm counts years from 1900 and months from
// 0.
bool Time64ToDateTimeRec(std::int64_t t, DateTimeRec* rec) {
  std::tm fields{};
  if (!platform::kernel::Localtime64(t, &fields)) return false;
  SetFields(rec, MakeRec(static_cast<unsigned>(fields.tm_year + 1900), static_cast<unsigned>(fields.tm_mon + 1),
                         static_cast<unsigned>(fields.tm_mday), static_cast<unsigned>(fields.tm_hour),
                         static_cast<unsigned>(fields.tm_min), static_cast<unsigned>(fields.tm_sec)));
  return true;
}

DWORD Time64ToTermTime(std::int64_t t) {
  DateTimeRec rec{};
  if (!Time64ToDateTimeRec(t, &rec)) return 0;
  return DateTimeRecToTermTime(&rec);
}

// The weekday is set after SystemTimeToDateTimeRec, which keeps the old one.
int GetLocalDateTimeRec(DateTimeRec* rec) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  SystemTimeToDateTimeRec(&now, rec);
  rec->weekday = now.wDayOfWeek;
  return 1;
}

// E.g. "2008.10.06 12.58:15"; snprintf cuts the text at kDateTimeTextSize.
char* FormatDateTimeRec(const DateTimeRec* rec, char* out) {
  std::snprintf(out, kDateTimeTextSize, "%04u.%02u.%02u %02u.%02u:%02u", unsigned{rec->year}, unsigned{rec->month},
                unsigned{rec->day}, unsigned{rec->hour}, unsigned{rec->minute}, unsigned{rec->second});
  return out;
}

char* FormatTermTime(DWORD term_time, char* out) {
  DateTimeRec rec{};
  TermTimeToDateTimeRec(term_time, &rec);
  return FormatDateTimeRec(&rec, out);
}

// On failure the zero-initialised record is formatted, giving the zero date.
char* FormatTime64(std::int64_t t, char* out) {
  DateTimeRec rec{};
  Time64ToDateTimeRec(t, &rec);
  return FormatDateTimeRec(&rec, out);
}

char* FormatSystemTime(const SYSTEMTIME* system, char* out) {
  DateTimeRec rec{};
  SystemTimeToDateTimeRec(system, &rec);
  return FormatDateTimeRec(&rec, out);
}

// Separators become blanks, and the digit widths alone also split packed text: "20081006125815"
// reads as 2008, 10, 06, 12, 58, 15.
bool ParseTermTime(const char* text, DWORD* term_time) {
  if (!text) return false;
  char copy[80];
  std::strncpy(copy, text, sizeof copy - 1);
  copy[sizeof copy - 1] = '\0';
  for (char* p = copy; *p; ++p) {
    if (*p == '.' || *p == ':' || *p == '\\' || *p == '/') *p = ' ';
  }
  unsigned year, month, day, hour, minute, second;
  if (std::sscanf(copy, "%4u %2u %2u %2u %2u %2u", &year, &month, &day, &hour, &minute, &second) != 6) return false;
  const DateTimeRec rec = MakeRec(year, month, day, hour, minute, second);
  *term_time = DateTimeRecToTermTime(&rec);
  return true;
}

// The round trip through terminal time normalises the date and fills the weekday: 2008.02.30 and
// 2008.03.01 both count 10287 days and give March 1.
bool ParseDateTimeRec(const char* text, DateTimeRec* rec) {
  DWORD term_time;
  if (!ParseTermTime(text, &term_time)) return false;
  TermTimeToDateTimeRec(term_time, rec);
  return true;
}
