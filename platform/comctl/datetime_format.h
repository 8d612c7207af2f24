// The date-time picker's display pictures: d, dd (day), M, MM (month), yy, yyyy (year),
// H, HH (hour 0-23), h, hh (hour 1-12), m, mm (minute), s, ss (second), t, tt (A/P,
// AM/PM) and 'quoted' text ('' for a quote); any other character stands for itself.
#pragma once

#include <string>

#include "platform/types/wintypes.h"

namespace platform::user {

inline constexpr const char* kDefaultDatePicture = "d.M.yyyy";

std::string FormatPicture(const std::string& picture, const SYSTEMTIME& time);
// Reads text written in the picture into *out, starting from `base` for the fields the
// picture lacks. Numbers take one or two digits (up to four for yyyy; yy means 1930 to
// 2029); the text must be used up. False when it does not match (*out is then untouched);
// the caller checks that the result names a real instant.
bool ParsePicture(const std::string& picture, const char* text, const SYSTEMTIME& base, SYSTEMTIME* out);

}  // namespace platform::user
