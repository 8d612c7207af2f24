#include "mfcctrls/reportctrl/report_format.h"

#include <cstdio>

namespace report {

std::string FormatDouble(double value, int precision) {
  bool trim = precision < 0;
  if (trim) precision = 6;  // what "%f" writes
  // Room for the largest double written in full: a sign, 309 digits, the point and the decimals.
  std::string text(static_cast<std::size_t>(precision) + 320, '\0');
  int length = std::snprintf(text.data(), text.size(), "%.*f", precision, value);
  text.resize(length < 0 ? 0 : static_cast<std::size_t>(length));
  if (trim) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    while (!text.empty() && text.back() == '.') text.pop_back();
  }
  return text;
}

}  // namespace report
