#include "common/version/program_version.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr std::size_t kMarkerLength = 8;  // "VERSION:"
constexpr std::size_t kDisplaySize = 80;

// The version number (a test build has a '*' right after it, "1.13*") and the time this
// release was made, "yy.mm.dd.hh:mm.ss". A constant, never the time of a build, so two
// builds of one source show the same version. Kept in the executable even where nothing
// seems to read it: tools search program files for the text behind "VERSION:".
__attribute__((used)) const char kVersionMarker[] = "VERSION:1.13 08.10.06.12:58.15";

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
