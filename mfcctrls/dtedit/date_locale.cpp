#include "mfcctrls/dtedit/date_locale.h"

#include <vector>

#include "platform/kernel/locale.h"

namespace dtedit {
namespace {

// Made on first use: an edit field reads the locale when it is constructed, and one that is
// itself a global object may be constructed before this file's globals would be.
struct DateLocale {
  std::string separator = "/";
  std::string short_date;
};

DateLocale& TheDateLocale() {
  static DateLocale* locale = new DateLocale;  // never destroyed: fields may outlive it at exit
  return *locale;
}

// The whole value, whatever its length; false when the locale has none.
bool ReadLocaleText(LCTYPE type, std::string* text) {
  int size = GetLocaleInfoA(LOCALE_USER_DEFAULT, type, nullptr, 0);
  if (size <= 0) return false;
  std::vector<char> buffer(static_cast<std::size_t>(size));
  if (GetLocaleInfoA(LOCALE_USER_DEFAULT, type, buffer.data(), size) <= 0) return false;
  *text = buffer.data();
  return true;
}

}  // namespace

void ReadDateLocale() {
  DateLocale& locale = TheDateLocale();
  std::string separator;
  if (ReadLocaleText(LOCALE_SDATE, &separator) && !separator.empty()) locale.separator = separator.substr(0, 2);
  ReadLocaleText(LOCALE_SSHORTDATE, &locale.short_date);
}

const std::string& DateSeparator() { return TheDateLocale().separator; }
const std::string& ShortDateFormat() { return TheDateLocale().short_date; }

}  // namespace dtedit
