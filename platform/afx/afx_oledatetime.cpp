/*
 * COleDateTime keeps a date and time as a double m_dt, counting days from 1899-12-30, with the
 * time of day as the fraction, plus a status. SetDateTime validates the calendar fields and builds
 * m_dt from a day count using DaysFromCivil, offset by kEpoch. Split reverses this through
 * CivilFromDays. Every getter, GetAsSystemTime and Format read their fields from Split, so an
 * invalid or out-of-range value makes them all fail together.
 */
#include "platform/afx/afx_oledatetime.h"

#include <cmath>
#include <ctime>


namespace {

constexpr double kSecondsPerDay = 86400.0;

// Days from 1 March of year 0 (proleptic Gregorian) to a date, and back.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  // Moves January and February into the previous year, so each year runs from March and the leap
  // day falls last.
  y -= m <= 2;
  // Floors the division for negative years, so era is correct before year 0.
  long long era = (y >= 0 ? y : y - 399) / 400;
  auto yoe = static_cast<unsigned>(y - era * 400);
  // Day of the year counted from 1 March: 1 March gives (153*0+2)/5 + 0 = 0.
  unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // The offset makes 1970-01-01 day 0. Traced: y=1969, era=4, yoe=369, doy=306, doe=135080, and
  // 4*146097 + 135080 - 719468 = 0.
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, int* y, int* m, int* d) {
  // Shifts day 0 from 1970-01-01 to 1 March of year 0.
  z += 719468;
  long long era = (z >= 0 ? z : z - 146096) / 146097;
  auto doe = static_cast<unsigned>(z - era * 146097);
  unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long long year = static_cast<long long>(yoe) + era * 400;
  unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Month index counted from March (0) to February (11).
  unsigned mp = (5 * doy + 2) / 153;
  *d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  *m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *y = static_cast<int>(year + (*m <= 2));
}

// 25569 days before 1970-01-01, so kEpoch is -25569.
const long long kEpoch = DaysFromCivil(1899, 12, 30);

bool LeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Valid only for m from 1 to 12, since it indexes the table with m - 1.
int DaysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && LeapYear(y) ? 29 : days[m - 1];
}

}  // namespace

COleDateTime::COleDateTime(const SYSTEMTIME& st) {
  SetDateTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
}

// The local time now, from the system calendar clock.
COleDateTime COleDateTime::GetCurrentTime() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r is the POSIX thread-safe form of localtime.
  localtime_r(&now, &local);
  return COleDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}

int COleDateTime::SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) {
  // The month is checked before DaysInMonth is reached, and short-circuit evaluation keeps its
  // table index in range.
  bool ok = nYear >= 100 && nYear <= 9999 && nMonth >= 1 && nMonth <= 12 && nDay >= 1 &&
            nDay <= DaysInMonth(nYear, nMonth) && nHour >= 0 && nHour <= 23 && nMin >= 0 && nMin <= 59 && nSec >= 0 &&
            nSec <= 59;
  if (!ok) {
    // Failure stores 0 and marks the value invalid; a return of 1 means failure and 0 success.
    m_dt = 0;
    m_status = invalid;
    return 1;
  }
  double days = static_cast<double>(DaysFromCivil(nYear, static_cast<unsigned>(nMonth), static_cast<unsigned>(nDay)) - kEpoch);
  // For example, 12:00:00 gives 43200 / 86400 = 0.5.
  double time = (nHour * 3600.0 + nMin * 60.0 + nSec) / kSecondsPerDay;
  // Before the epoch the fraction counts forward from the day's start, as the format says.
  m_dt = days >= 0 ? days + time : days - time;
  m_status = valid;
  return 0;
}

bool COleDateTime::Split(Parts* parts) const {
  // Rejects NaN, infinities and values beyond 3,000,000 days, which keeps the day arithmetic far
  // from overflow.
  if (m_status != valid || !std::isfinite(m_dt) || std::fabs(m_dt) > 3000000.0) return false;
  double whole = std::trunc(m_dt);
  double fraction = std::fabs(m_dt - whole);
  // Rounds to the nearest second, so the fraction's float error does not drop a second.
  auto seconds = static_cast<long long>(std::llround(fraction * kSecondsPerDay));
  long long day = static_cast<long long>(whole);
  // Rounding can reach 86400, for example with a fraction of 0.999999999; the carry moves one day
  // away from zero and resets the seconds to 0.
  if (seconds >= 86400) {
    seconds -= 86400;
    day += m_dt >= 0 ? 1 : -1;
  }
  long long absolute = day + kEpoch;
  CivilFromDays(absolute, &parts->year, &parts->month, &parts->day);
  parts->hour = static_cast<int>(seconds / 3600);
  parts->minute = static_cast<int>(seconds / 60 % 60);
  parts->second = static_cast<int>(seconds % 60);
  // absolute counts days from 1970-01-01; adding 4 makes Sunday 0, so day 0 gives 4, a Thursday.
  long long weekday = (absolute + 4) % 7;  // 1970-01-01 (day 0) was a Thursday
  // C++ % keeps the dividend's sign, so dates before 1970 give a negative remainder that needs 7
  // added.
  if (weekday < 0) weekday += 7;
  // 1 is Sunday and 7 is Saturday.
  parts->day_of_week = static_cast<int>(weekday) + 1;
  parts->day_of_year = static_cast<int>(absolute - DaysFromCivil(parts->year, 1, 1)) + 1;
  return true;
}

BOOL COleDateTime::GetAsSystemTime(SYSTEMTIME& st) const {
  Parts p{};
  if (!Split(&p)) return FALSE;
  // wDayOfWeek counts from 0 for Sunday, and the milliseconds are always 0.
  st = SYSTEMTIME{static_cast<WORD>(p.year), static_cast<WORD>(p.month), static_cast<WORD>(p.day_of_week - 1),
                  static_cast<WORD>(p.day), static_cast<WORD>(p.hour), static_cast<WORD>(p.minute),
                  static_cast<WORD>(p.second), 0};
  return TRUE;
}

// Each getter returns -1 when Split fails.
#define TAVELON_OLE_PART(name, field) \
  int COleDateTime::name() const {    \
    Parts p{};                        \
    return Split(&p) ? p.field : -1;  \
  }
TAVELON_OLE_PART(GetYear, year)
TAVELON_OLE_PART(GetMonth, month)
TAVELON_OLE_PART(GetDay, day)
TAVELON_OLE_PART(GetHour, hour)
TAVELON_OLE_PART(GetMinute, minute)
TAVELON_OLE_PART(GetSecond, second)
TAVELON_OLE_PART(GetDayOfWeek, day_of_week)
TAVELON_OLE_PART(GetDayOfYear, day_of_year)
#undef TAVELON_OLE_PART

CString COleDateTime::Format(LPCTSTR lpszFormat) const {
  // A null value formats as an empty string; an invalid one gives the fixed text below.
  if (m_status == null) return CString();
  Parts p{};
  if (!Split(&p)) return CString("Invalid DateTime");
  std::tm t{};
  t.tm_year = p.year - 1900;
  t.tm_mon = p.month - 1;
  t.tm_mday = p.day;
  t.tm_hour = p.hour;
  t.tm_min = p.minute;
  t.tm_sec = p.second;
  t.tm_wday = p.day_of_week - 1;
  t.tm_yday = p.day_of_year - 1;
  char text[256];
  // strftime returns 0 when the result does not fit in 256 bytes, giving an empty string; a null
  // format is treated as an empty one.
  std::size_t length = std::strftime(text, sizeof text, lpszFormat ? lpszFormat : "", &t);
  return CString(text, static_cast<int>(length));
}
