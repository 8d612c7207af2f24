/*
 * Orders two report cells by the first reading that fits both texts: hex number, then decimal
 * number, then date and time, then plain bytes. Each parser accepts only the whole text, apart
 * from leading blanks, so any trailing text sends the pair on to the next reading.
 */
#include "mfcctrls/reportctrl/report_compare.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/afx/afx_oledatetime.h"

namespace report {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

const char* SkipBlanks(const char* p) {
  while (IsBlank(*p)) ++p;
  return p;
}

const char* SkipDigits(const char* p) {
  while (IsDigit(*p)) ++p;
  return p;
}

// Before the date epoch the fraction counts forward from the day's start, so the stored
// value does not order such dates; this one does.
double TimeLine(DATE date) {
  // For example, -1.25 means 6 hours into day -1 and maps to -0.75, while -1.75 (18 hours) maps to
  // -0.25, so the later time is larger.
  double day = std::trunc(date);
  return day + std::fabs(date - day);
}

template <typename T>
int Order(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

bool ParseHexNumber(const char* text, std::uint32_t* value) {
  if (!text) return false;
  const char* p = SkipBlanks(text);
  // The prefix is skipped only when a hex digit follows it, so "0x" alone fails, and "0" still
  // parses as zero.
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && std::isxdigit(static_cast<unsigned char>(p[2]))) p += 2;
  const char* digits = p;
  std::uint32_t result = 0;
  while (std::isxdigit(static_cast<unsigned char>(*p))) {
    // A ninth digit fails, which keeps the value within 32 bits.
    if (p - digits == 8) return false;
    char c = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    result = result * 16 + static_cast<std::uint32_t>(IsDigit(c) ? c - '0' : c - 'a' + 10);
    ++p;
  }
  // Plain digits also parse here, so "10" and "9" compare as 0x10 and 0x9, and "1e" sorts after
  // "12".
  if (p == digits || *p) return false;
  *value = result;
  return true;
}

bool ParseDecimalNumber(const char* text, double* value) {
  if (!text) return false;
  const char* p = SkipBlanks(text);
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  const char* number = p;
  const char* fraction_end = SkipDigits(p);
  bool whole_digits = fraction_end != p;
  bool fraction_digits = false;
  if (*fraction_end == '.') {
    const char* after = SkipDigits(fraction_end + 1);
    fraction_digits = after != fraction_end + 1;
    fraction_end = after;
  }
  if (!whole_digits && !fraction_digits) return false;
  const char* end = fraction_end;
  if (*end == 'e' || *end == 'E') {
    const char* q = end + 1;
    if (*q == '-' || *q == '+') ++q;
    const char* exponent_end = SkipDigits(q);
    // An exponent without digits is not taken; the 'e' is then left over as unparsed text and the
    // number fails.
    if (exponent_end != q) end = exponent_end;
  }
  // One trailing percent sign is accepted and ignored, so "12.5%" reads as 12.5.
  const char* rest = *end == '%' ? end + 1 : end;
  if (*rest) return false;
  double result = 0;
  auto [ptr, error] = std::from_chars(number, end, result);
  if (error == std::errc::result_out_of_range) {
    result = std::strtod(std::string(number, end).c_str(), nullptr);  // saturates as the runtime does
  } else if (ptr != end) {
    return false;
  }
  *value = negative ? -result : result;
  return true;
}

int CompareCellTexts(const char* a, const char* b) {
  if (!a) a = "";
  if (!b) b = "";
  std::uint32_t hex_a = 0, hex_b = 0;
  if (ParseHexNumber(a, &hex_a) && ParseHexNumber(b, &hex_b)) return Order(hex_a, hex_b);
  double number_a = 0, number_b = 0;
  if (ParseDecimalNumber(a, &number_a) && ParseDecimalNumber(b, &number_b)) return Order(number_a, number_b);
  COleDateTime date_a, date_b;
  if (date_a.ParseDateTime(a, 0, LANG_USER_DEFAULT) && date_b.ParseDateTime(b, 0, LANG_USER_DEFAULT)) {
    return Order(TimeLine(date_a.m_dt), TimeLine(date_b.m_dt));
  }
  // Bytes compare unsigned, so texts beyond ASCII sort after it as their character codes do.
  return Order(std::strcmp(a, b), 0);
}

}  // namespace report
