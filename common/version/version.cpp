/*
 * Parses a version text with a regular expression that splits the dotted numbers from what follows
 * them. Each run of digits in the numbers becomes a part, a leading '*' in the rest marks a test
 * build, and the digit runs of the rest fill a struct tm turned into seconds. Format writes the
 * parts back, and the comparisons look at parts, part count, test flag and build time.
 */
#include "common/version/version.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "common/regexp/regexp.h"
#include "platform/afx/cstring.h"
#include "platform/kernel/time.h"

namespace {

enum BuildField { kYear, kMonth, kDay, kHour, kMinute, kSecond, kFieldCount };

// A run of decimal digits, at most max_digits of them; values beyond INT_MAX saturate, as
// the original runtime's atoi does.
std::int32_t ReadNumber(const char* p, int max_digits = INT_MAX) {
  // Value is at most INT_MAX before each multiplication, so long long never overflows;
  // "99999999999" gives INT_MAX.
  long long value = 0;
  for (int n = 0; n < max_digits && *p >= '0' && *p <= '9'; ++n, ++p) {
    value = std::min<long long>(value * 10 + (*p - '0'), INT_MAX);
  }
  return static_cast<std::int32_t>(value);
}

// Group n of the last match of pattern, copied out of the subject.
std::vector<char> Group(Regexp& pattern, const char* n, std::size_t size) {
  // The buffer is as large as the whole subject and its NUL, so any group fits.
  std::vector<char> text(size);
  pattern.Substitute(n, text.data(), -1, text.size());
  return text;
}

// The build time from the runs of digits in the text after the version number.
std::int64_t ReadBuildTime(const char* text) {
  // Leading zeros are matched outside the group: "08" yields "8", and "00" yields "0".
  Regexp run("0*([0-9]+)");
  std::tm fields{};
  int field = 0;
  for (bool found = run.Match(text); found && field < kFieldCount; found = run.NextMatch(), ++field) {
    const char* digits = run.SubStart(1);
    switch (field) {
      case kYear: fields.tm_year = 100 + ReadNumber(digits, 2); break;
      case kMonth: fields.tm_mon = ReadNumber(digits) - 1; break;
      case kDay: fields.tm_mday = ReadNumber(digits); break;
      case kHour: fields.tm_hour = ReadNumber(digits); break;
      case kMinute: fields.tm_min = ReadNumber(digits); break;
      case kSecond: fields.tm_sec = ReadNumber(digits); break;
    }
  }
  // Without any digit run the build time is 0 rather than mktime of an all-zero struct.
  if (field == 0) return 0;
  fields.tm_isdst = 0;
  return platform::kernel::Mktime64(&fields);
}

}  // namespace

Version::Version(const char* text) { Parse(text); }

void Version::Clear() {
  std::fill(std::begin(parts), std::end(parts), 0);
  count = 0;
  test = FALSE;
  valid = FALSE;
  buildTime = 0;
}

bool Version::Parse(const char* text) {
  Clear();
  if (!text) return false;
  Regexp version("^0*([0-9\\.]+)[ \t]*(.*)");
  if (!version.Match(text)) return false;
  const std::size_t size = std::strlen(text) + 1;
  const std::vector<char> numbers = Group(version, "\\1", size);
  const std::vector<char> rest = Group(version, "\\2", size);

  Regexp run("([0-9]+)");
  // Runs of dots alone are skipped, so "1..2" gives the parts 1 and 2; runs past the tenth are
  // dropped.
  for (bool found = run.Match(numbers.data()); found && count < kMaxParts; found = run.NextMatch()) {
    parts[count++] = ReadNumber(run.SubStart(1));
  }
  // The '*' may follow blanks; a test text like "1.13* 08.10.06" still yields its build time.
  test = rest[0] == '*';
  buildTime = ReadBuildTime(rest.data());
  valid = TRUE;
  return true;
}

// Count is public, so it is clamped before it bounds any access to parts.
int Version::PartCount() const { return std::clamp<int>(count, 0, kMaxParts); }

char* Version::Format(char* out) const {
  std::size_t length = 0;
  out[0] = '\0';
  for (int i = 0; i < PartCount(); ++i) {
    // snprintf returns the characters written; ten parts fit in 128 bytes, so length stays in
    // range.
    length += static_cast<std::size_t>(
        std::snprintf(out + length, kTextSize - length, i == 0 ? "%i" : ".%i", static_cast<int>(parts[i])));
  }
  if (test) std::snprintf(out + length, kTextSize - length, "*");
  return out;
}

CString& Version::Format(CString& out) const {
  char text[kTextSize];
  out = Format(text);
  return out;
}

bool Version::operator==(Version other) const {
  // The test flags are compared as truth values, so any two non-zero BOOLs are equal.
  if (count != other.count || !test != !other.test) return false;
  if (!std::equal(parts, parts + PartCount(), other.parts)) return false;
  return !test || buildTime == other.buildTime;
}

bool Version::operator<(Version other) const {
  const int common = std::min(PartCount(), other.PartCount());
  for (int i = 0; i < common; ++i) {
    // Compared unsigned: a part set negative from outside ranks above every positive one.
    const auto mine = static_cast<std::uint32_t>(parts[i]);
    const auto theirs = static_cast<std::uint32_t>(other.parts[i]);
    if (mine != theirs) return mine < theirs;
  }
  // Same common parts: "1.2" < "1.2.0"; with equal counts, the build time decides even for
  // releases that == calls equal.
  if (count != other.count) return count < other.count;
  return buildTime < other.buildTime;
}
