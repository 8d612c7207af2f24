#include "mfcctrls/dtedit/date_locale.h"

#include <vector>

#include "platform/kernel/locale.h"

namespace dtedit {
namespace {

std::string g_strDateSep = "/";
std::string g_strShortDate;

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
  std::string separator;
  if (ReadLocaleText(LOCALE_SDATE, &separator) && !separator.empty()) g_strDateSep = separator.substr(0, 2);
  ReadLocaleText(LOCALE_SSHORTDATE, &g_strShortDate);
}

const std::string& DateSeparator() { return g_strDateSep; }
const std::string& ShortDateFormat() { return g_strShortDate; }

}  // namespace dtedit
