#include "common/version/program_version.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// The version number; a test build has a '*' right after it ("1.13*").
#define TAVELON_VERSION_NUMBER "1.13"

// The build time, "yy.mm.dd.hh:mm.ss" local time, is set by the build when it is configured;
// this stands in for a build that does not set it.
#ifndef TAVELON_BUILD_TIME
#define TAVELON_BUILD_TIME "08.10.06.12:58.15"
#endif

constexpr std::size_t kMarkerLength = 8;  // "VERSION:"
constexpr std::size_t kDisplaySize = 80;

// Kept in the executable even where nothing seems to read it: tools search program files
// for the text behind "VERSION:".
__attribute__((used)) const char kVersionMarker[] = "VERSION:" TAVELON_VERSION_NUMBER " " TAVELON_BUILD_TIME;

static_assert(sizeof kVersionMarker <= kDisplaySize, "the display buffer starts as a copy of the marker");

}  // namespace

const char* GetProgramVersionRaw() { return kVersionMarker + kMarkerLength; }

const char* GetProgramVersionString() {
  static char display[kDisplaySize];
  static const bool built = [] {
    std::memcpy(display, kVersionMarker, sizeof kVersionMarker);
    Version version;
    GetProgramVersion(&version);
    FormatVersionDisplay(version, display);
    return true;
  }();
  (void)built;
  return display;
}

int GetProgramVersion(Version* out) {
  out->Parse(GetProgramVersionRaw());
  return 1;
}

bool IsProgramRelease() {
  Version version;
  GetProgramVersion(&version);
  return !version.IsTestBuild();
}

DWORD GetProgramBuildTime() {
  Version version;
  GetProgramVersion(&version);
  return Time64ToTermTime(version.GetBuildTime());
}

char* FormatVersionDisplay(const Version& version, char* out) {
  char number[Version::kTextSize];
  std::string display = version.Format(number);
  if (version.IsTestBuild()) {
    char built[kDateTimeTextSize];
    display += " tst ";
    display += FormatTermTime(Time64ToTermTime(version.GetBuildTime()), built);
  } else {
    display += " rel";
  }
  const std::size_t length = std::min(display.size(), kDisplaySize - 1);  // only absurd versions are cut
  std::memcpy(out, display.data(), length);
  out[length] = '\0';
  return out;
}
