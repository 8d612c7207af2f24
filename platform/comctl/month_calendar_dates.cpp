// Day numbers of the proleptic Gregorian calendar (the civil-from-days conversion by
// counting 400-year eras from 1 March of year 0).
#include "platform/comctl/month_calendar_internal.h"
#include "platform/gdi/user_draw.h"
#include "platform/kernel/time.h"

namespace platform::user::monthcal {

// January and February count as the last months of the year before, so each year runs from 1 March
// and ends with the leap day. Subtracting 719468 puts day 0 at 1 January 1970: y 1969, era 4,
// year_of_era 369, day_of_year 306, day_of_era 135080, and 4 * 146097 + 135080 - 719468 = 0.
long DayNumber(int year, int month, int day) {
  const long y = year - (month <= 2 ? 1 : 0);
  // Rounds toward minus infinity, so years before 0 fall in a negative era.
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long year_of_era = y - era * 400;
  const long day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const long day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

// Inverts DayNumber. The 1460, 36524 and 146096 terms remove leap days before dividing by 365, and
// mp counts months from March. Day 0 gives day_of_era 135080, year_of_era 369, day_of_year 306 and
// mp 10, which is month 1, year 1970, day 1.
void CivilDate(long day, int* year, int* month, int* day_of_month) {
  const long z = day + 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long day_of_era = z - era * 146097;
  const long year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const long day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const long mp = (5 * day_of_year + 2) / 153;
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *year = static_cast<int>(year_of_era + era * 400 + (m <= 2 ? 1 : 0));
  *month = m;
  *day_of_month = static_cast<int>(day_of_year - (153 * mp + 2) / 5 + 1);
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

int WeekDay(long day) {
  // Day 0 (1 January 1970) was a Thursday.
  long shifted = (day + 3) % 7;
  // % keeps the sign of a negative day, so adding 7 makes day -4, a Sunday, give 6 rather than -1.
  return static_cast<int>(shifted < 0 ? shifted + 7 : shifted);
}

std::optional<long> DayOf(const SYSTEMTIME& time) {
  // A month outside 1 to 12 is rejected before DaysInMonth uses it as a table index.
  if (time.wYear < kFirstYear || time.wYear > kLastYear || time.wMonth < 1 || time.wMonth > 12) return std::nullopt;
  if (time.wDay < 1 || time.wDay > DaysInMonth(time.wYear, time.wMonth)) return std::nullopt;
  return DayNumber(time.wYear, time.wMonth, time.wDay);
}

SYSTEMTIME TimeOf(long day) {
  int year = 0, month = 0, day_of_month = 0;
  CivilDate(day, &year, &month, &day_of_month);
  SYSTEMTIME time{};
  time.wYear = static_cast<WORD>(year);
  time.wMonth = static_cast<WORD>(month);
  time.wDay = static_cast<WORD>(day_of_month);
  // Monday 0 becomes 1 and Sunday 6 becomes 0.
  time.wDayOfWeek = static_cast<WORD>((WeekDay(day) + 1) % 7);  // SYSTEMTIME counts from Sunday
  return time;
}

std::optional<long> AddMonths(long day, int months) {
  int year = 0, month = 0, day_of_month = 0;
  CivilDate(day, &year, &month, &day_of_month);
  // Counting months from year 0 means crossing a year boundary needs no special case. For example,
  // 31 January plus one month in a leap year is cut to 29 February.
  long index = static_cast<long>(year) * 12 + (month - 1) + months;
  int new_year = static_cast<int>(index / 12);
  int new_month = static_cast<int>(index % 12) + 1;
  if (index < 0 || new_year < kFirstYear || new_year > kLastYear) return std::nullopt;
  int last = DaysInMonth(new_year, new_month);
  return DayNumber(new_year, new_month, day_of_month < last ? day_of_month : last);
}

long Today() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  // A clock date outside 1601 to 9999 falls back to day 0.
  return DayOf(now).value_or(0);
}

std::array<COLORREF, 6> DefaultColours() {
  // The order follows the MCSC_* indices.
  return {GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_ACTIVECAPTION),
          GetSysColor(COLOR_CAPTIONTEXT), GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_GRAYTEXT)};
}

CalendarState::CalendarState() : selected(Today()) {
  int day = 0;
  CivilDate(selected, &year, &month, &day);
}

long DayRange::Clamp(long day) const {
  if (min && day < *min) return *min;
  if (max && day > *max) return *max;
  return day;
}

std::optional<DayRange> DayRange::Read(WPARAM flags, LPARAM limits) {
  DayRange range;
  // Giving neither flag clears both limits, and the pair may then be null.
  if (!(flags & (GDTR_MIN | GDTR_MAX))) return range;
  if (!limits) return std::nullopt;
  const auto* pair = reinterpret_cast<const SYSTEMTIME*>(limits);
  // The assignments inside the tests store each limit. An impossible date, or one outside 1601 to
  // 9999, rejects the whole range.
  if ((flags & GDTR_MIN) && !(range.min = DayOf(pair[0]))) return std::nullopt;
  if ((flags & GDTR_MAX) && !(range.max = DayOf(pair[1]))) return std::nullopt;
  if (range.min && range.max && *range.min > *range.max) return std::nullopt;
  return range;
}

LRESULT DayRange::Write(LPARAM limits) const {
  if (!limits) return 0;
  auto* pair = reinterpret_cast<SYSTEMTIME*>(limits);
  // An unset side is zeroed, so only the returned flags say which sides hold a date.
  pair[0] = min ? TimeOf(*min) : SYSTEMTIME{};
  pair[1] = max ? TimeOf(*max) : SYSTEMTIME{};
  return (min ? GDTR_MIN : 0) | (max ? GDTR_MAX : 0);
}

}  // namespace platform::user::monthcal
