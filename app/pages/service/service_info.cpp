#include "app/pages/service/service_info.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

// One number at the start of field, the way "%u" (decimal, no sign) or "%i" (optional
// sign; "0x" hex, a leading 0 octal, else decimal) reads it; *end is set past it. nullopt
// when there is no number or it does not fit the field. The digits are summed with a cap,
// so any length of input is safe.
std::optional<long long> ReadNumber(const char* field, bool isSigned, const char** end) {
  const char* p = field;
  while (IsBlank(*p)) ++p;
  bool negative = false;
  if (isSigned && (*p == '+' || *p == '-')) negative = *p++ == '-';
  int base = 10;
  if (isSigned && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && DigitValue(p[2]) < 16) {
    base = 16;
    p += 2;
  } else if (isSigned && p[0] == '0') {
    base = 8;
  }
  if (DigitValue(*p) >= base) return std::nullopt;
  const long long limit = isSigned ? (negative ? -static_cast<long long>(INT_MIN) : INT_MAX) : UINT_MAX;
  long long value = 0;
  bool fits = true;
  for (; DigitValue(*p) < base; ++p) {
    value = value * base + DigitValue(*p);
    if (value > limit) {
      fits = false;
      value = limit;
    }
  }
  *end = p;
  if (!fits) return std::nullopt;
  return negative ? -value : value;
}

}  // namespace

ServiceInfo ParseServiceInfo(const char* text) {
  ServiceInfo info;
  if (!text) return info;
  // Fields are found by their commas first and then read one by one, so a field that
  // cannot be read leaves the others as they are.
  const char* field = text;
  for (int index = 0; index < ServiceInfo::kFields; ++index) {
    if (index > 0) {
      field = std::strchr(field, ',');
      if (!field) break;
      ++field;
    }
    const bool last = index == ServiceInfo::kFields - 1;
    const char* end = field;
    std::optional<long long> value = ReadNumber(field, index >= 3, &end);
    // A comma (or the end of the text) must follow directly; after the last number the
    // rest of the text is ignored.
    if (!value || (!last && *end != ',' && *end != '\0')) continue;
    ++info.fieldsRead;
    if (index == 1) info.lifeDeals = static_cast<unsigned>(*value);
    if (index == 2) info.dealsSinceService = static_cast<unsigned>(*value);
  }
  return info;
}

CString ServiceCounterText(const std::optional<unsigned>& value) {
  if (!value) return CString("--");
  CString text;
  text.Format("%u", *value);
  return text;
}
