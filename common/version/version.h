// Version: a version number as the dealing machine's firmware and this program write it:
// dot-separated numbers, an optional '*' marking a test build, and an optional build time
// "yy.mm.dd.hh:mm.ss" ("1.13 08.10.06.12:58.15", "1.13*", "1.26.1.6").
//
// The comparisons follow the machine's rules and are not an ordering: two release versions
// with equal numbers and different build times are equal (==) and at the same time one is
// less than the other (<). Test == before the other operators, and never use a Version as
// a sorted key.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/types/wintypes.h"

class CString;

class Version {
 public:
  static constexpr int kMaxParts = 10;
  // Room Format needs, NUL included: ten numbers of up to 11 characters, the dots and '*'.
  static constexpr std::size_t kTextSize = 128;

  Version() { Clear(); }
  // Parses text (see Parse); an unreadable text gives an invalid, all-zero Version.
  Version(const char* text);

  // Reads "<numbers> [*] [build time]" after optional leading zeros. Every run of digits
  // before the first blank becomes a part (at most kMaxParts are kept); a '*' right after
  // them marks a test build; the runs of digits after them are year (its first two digits,
  // years since 2000), month, day, hour, minute and second of the build time, taken as
  // local time without summer time (missing fields are 0, as mktime normalises them).
  // False, with every field 0, when the text does not start with digits or dots.
  bool Parse(const char* text);
  void Clear();
  void Invalidate() { valid = FALSE; }
  BOOL IsTestBuild() const { return test; }
  std::int64_t GetBuildTime() const { return buildTime; }

  // The parts joined by "." and "*" after them for a test build ("1.13*"); a Version with
  // no parts gives "" (or "*"). out holds kTextSize characters; returns out.
  char* Format(char* out) const;
  CString& Format(CString& out) const;

  // == : same parts, same test flag, and for a test build the same build time.
  // <  : at the first differing common part, this part is smaller (as unsigned numbers);
  //      with the common parts equal, fewer parts ('1.2' < '1.2.0'); with as many parts,
  //      the earlier build time, whatever the test flags.
  bool operator==(Version other) const;
  bool operator<(Version other) const;
  bool operator>(Version other) const { return !(*this == other) && !(*this < other); }
  bool operator>=(Version other) const { return *this == other || *this > other; }
  bool operator<=(Version other) const { return *this == other || *this < other; }
  bool operator!=(Version other) const { return !(*this == other); }

  std::int32_t parts[kMaxParts];
  std::int32_t count;
  BOOL test;
  BOOL valid;
  std::int64_t buildTime;  // seconds since 1970 (time_t), 0 when the text has none

 private:
  int PartCount() const;
};
