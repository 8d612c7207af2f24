// The calendar's words: week-day names from Monday, month names, and its date form.
#pragma once

#include <string>

namespace platform::user::monthcal {

inline constexpr const char* kDayNames[7] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
inline constexpr const char* kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                                "July",    "August",   "September", "October", "November", "December"};

// "December 2026".
std::string TitleText(int year, int month);
// "Today: 14.12.2026" (the date picker's d.M.yyyy form).
std::string TodayText(long day);

}  // namespace platform::user::monthcal
