// COleDateTime: a local date and time as days since 30 December 1899 (the fraction is the
// time of day), with a status. Out-of-range or impossible dates make it invalid instead of
// wrapping.
#pragma once

#include "platform/afx/cstring.h"

using DATE = double;
using LCID = DWORD;

// The user's locale, the only one this system formats and parses dates for.
#ifndef LANG_USER_DEFAULT
#define LANG_USER_DEFAULT 0x0400
#endif
// Flags of ParseDateTime and Format(DWORD, LCID).
#ifndef VAR_TIMEVALUEONLY
#define VAR_TIMEVALUEONLY 0x00000001
#endif
#ifndef VAR_DATEVALUEONLY
#define VAR_DATEVALUEONLY 0x00000002
#endif

class COleDateTime {
 public:
  enum DateTimeStatus { error = -1, valid = 0, invalid = 1, null = 2 };

  COleDateTime() = default;
  explicit COleDateTime(DATE dtSrc) : m_dt(dtSrc) {}
  COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) {
    SetDateTime(nYear, nMonth, nDay, nHour, nMin, nSec);
  }
  explicit COleDateTime(const SYSTEMTIME& st);

  static COleDateTime GetCurrentTime();

  DateTimeStatus GetStatus() const { return m_status; }
  void SetStatus(DateTimeStatus status) { m_status = status; }
  // 0 on success; 1 (and the status invalid) for a date outside 100..9999 or impossible.
  int SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec);
  int SetDate(int nYear, int nMonth, int nDay) { return SetDateTime(nYear, nMonth, nDay, 0, 0, 0); }
  int SetTime(int nHour, int nMin, int nSec) { return SetDateTime(1899, 12, 30, nHour, nMin, nSec); }
  BOOL GetAsSystemTime(SYSTEMTIME& st) const;

  // Each is -1 when the value is not valid. Day of week: 1 Sunday .. 7 Saturday.
  int GetYear() const;
  int GetMonth() const;
  int GetDay() const;
  int GetHour() const;
  int GetMinute() const;
  int GetSecond() const;
  int GetDayOfWeek() const;
  int GetDayOfYear() const;

  // strftime conversions; an invalid value formats as "Invalid DateTime", a null one as "".
  CString Format(LPCTSTR lpszFormat) const;
  CString Format() const { return Format("%x %X"); }

  // The user locale's forms: the short date "MM/DD/YYYY" and the time "HH:MM:SS"; a time of
  // midnight is left out unless VAR_TIMEVALUEONLY asks for the time alone, VAR_DATEVALUEONLY
  // gives the date alone. An invalid value formats as "Invalid DateTime", a null one as "".
  CString Format(DWORD dwFlags, LCID lcid) const;
  // Reads a date, a time or both: "M/D/YYYY", "D.M.YYYY" or "YYYY-M-D", optionally followed by
  // a time "H:MM" or "H:MM:SS", or a time alone (on 30 December 1899); blanks around the text
  // are allowed. VAR_DATEVALUEONLY drops the time, VAR_TIMEVALUEONLY the date. FALSE and the
  // status invalid for anything else.
  BOOL ParseDateTime(LPCTSTR lpszDate, DWORD dwFlags = 0, LCID lcid = LANG_USER_DEFAULT);

  DATE m_dt = 0;
  DateTimeStatus m_status = valid;

  bool operator==(const COleDateTime& other) const { return m_status == other.m_status && m_dt == other.m_dt; }
  bool operator<(const COleDateTime& other) const { return m_dt < other.m_dt; }
  bool operator>(const COleDateTime& other) const { return other < *this; }
  bool operator<=(const COleDateTime& other) const { return !(other < *this); }
  bool operator>=(const COleDateTime& other) const { return !(*this < other); }

 private:
  struct Parts {
    int year, month, day, hour, minute, second, day_of_week, day_of_year;
  };
  bool Split(Parts* parts) const;
};
