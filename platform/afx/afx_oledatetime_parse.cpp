// COleDateTime in the user's locale: reading dates typed or shown by the program and writing
// them in the locale's short forms. The native parser is far more lenient; these forms are
// the ones the program itself writes, plus the two common numeric date orders.
#include <cctype>
#include <cstdio>

#include "platform/afx/afx_oledatetime.h"

namespace {

// Reads 1..max_digits decimal digits.
bool ReadNumber(const char*& p, int max_digits, int* value) {
  // Reads up to max_digits digits and fails when none were read or when more digits follow the
  // limit; reading "2024" with max_digits 2 stops after "20", sees the next '2' and returns false.
  int digits = 0;
  int result = 0;
  while (std::isdigit(static_cast<unsigned char>(*p)) && digits < max_digits) {
    result = result * 10 + (*p - '0');
    ++p;
    ++digits;
  }
  *value = result;
  return digits > 0 && !std::isdigit(static_cast<unsigned char>(*p));
}

bool ReadDate(const char*& p, int* year, int* month, int* day) {
  int a = 0, b = 0, c = 0;
  if (!ReadNumber(p, 4, &a)) return false;
  // The character after the first number picks the date order, and the same character must follow
  // the second number too, so "1/2.2000" is rejected.
  char separator = *p;
  if (separator != '/' && separator != '.' && separator != '-') return false;
  ++p;
  if (!ReadNumber(p, 2, &b) || *p != separator) return false;
  ++p;
  if (separator == '-') {
    if (!ReadNumber(p, 2, &c)) return false;  // year first: YYYY-M-D
    *year = a, *month = b, *day = c;
    // In year-first dates the year needs at least three digits, the lowest year SetDateTime
    // accepts; "2024-1-5" gives year 2024, month 1, day 5.
    return a >= 100;
  }
  // The year comes last in these two orders and must be at least 100, so "1/2/99" is rejected
  // rather than read as a two-digit year.
  if (!ReadNumber(p, 4, &c) || c < 100) return false;
  *year = c;
  // "1/2/2000" reads as 2 January (month first), while "1.2.2000" reads as 1 February (day first).
  if (separator == '/') *month = a, *day = b;
  else *day = a, *month = b;
  return true;
}

bool ReadTime(const char*& p, int* hour, int* minute, int* second) {
  *second = 0;
  if (!ReadNumber(p, 2, hour) || *p != ':') return false;
  ++p;
  if (!ReadNumber(p, 2, minute)) return false;
  if (*p == ':') {
    ++p;
    if (!ReadNumber(p, 2, second)) return false;
  }
  return true;
}

void SkipBlanks(const char*& p) {
  while (*p == ' ' || *p == '\t') ++p;
}

}  // namespace

CString COleDateTime::Format(DWORD dwFlags, LCID) const {
  if (m_status == null) return CString();
  // A status of valid is not enough on its own: a value whose m_dt cannot be split into a date
  // (GetYear gives -1) also prints as invalid.
  if (m_status != valid || GetYear() < 0) return CString("Invalid DateTime");
  char text[32];
  if (dwFlags & VAR_TIMEVALUEONLY) {
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", GetHour(), GetMinute(), GetSecond());
  } else if ((dwFlags & VAR_DATEVALUEONLY) || (GetHour() == 0 && GetMinute() == 0 && GetSecond() == 0)) {
    // Midnight prints the date alone, so 5 January 2024 00:00:00 gives "01/05/2024" even without
    // VAR_DATEVALUEONLY.
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", GetMonth(), GetDay(), GetYear());
  } else {
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", GetMonth(), GetDay(), GetYear(), GetHour(),
                  GetMinute(), GetSecond());
  }
  return CString(text);
}

BOOL COleDateTime::ParseDateTime(LPCTSTR lpszDate, DWORD dwFlags, LCID) {
  // The value is reset before parsing, so every early FALSE leaves m_dt at 0 with the status
  // invalid.
  m_dt = 0;
  m_status = invalid;
  if (!lpszDate) return FALSE;
  const char* p = lpszDate;
  SkipBlanks(p);
  // The defaults are day zero at midnight, so a time alone such as "12:30" ends up on 30 December
  // 1899.
  int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0;
  const char* start = p;
  bool have_date = ReadDate(p, &year, &month, &day);
  if (!have_date) {
    // ReadDate may have consumed digits before failing ("12:30" stops at ':'), so the time is read
    // again from the same start.
    p = start;
    if (!ReadTime(p, &hour, &minute, &second)) return FALSE;
  } else {
    const char* after_date = p;
    SkipBlanks(p);
    // A time must be separated from the date by a blank: in "1/2/2000x" no blank follows the date,
    // the time is skipped and the trailing 'x' then fails the end check.
    if (p != after_date && *p && !ReadTime(p, &hour, &minute, &second)) return FALSE;
  }
  SkipBlanks(p);
  if (*p) return FALSE;
  if (dwFlags & VAR_DATEVALUEONLY) hour = minute = second = 0;
  if (dwFlags & VAR_TIMEVALUEONLY) year = 1899, month = 12, day = 30;
  // SetDateTime checks the ranges and rejects impossible dates such as 30 February, which sets the
  // status invalid and makes the parse fail.
  return SetDateTime(year, month, day, hour, minute, second) == 0;
}
