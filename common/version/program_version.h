// The program's own version: its text "1.13 08.10.06.12:58.15" (number and build time),
// kept in the executable behind the marker "VERSION:" by which the firmware-image readers
// find versions in files, and its display form for the title bar, the about page and the
// start-up log line.
#pragma once

#include "common/datetime/datetime.h"
#include "common/version/version.h"

// The version text, as it stands behind the marker.
const char* GetProgramVersionRaw();
// "1.13 rel" for a release build; for a test build "1.13* tst " and the build time as
// "yyyy.mm.dd hh.mm:ss". Built once, kept in a static buffer.
const char* GetProgramVersionString();
// Parses the version text into out; returns 1.
int GetProgramVersion(Version* out);
// True when the program's version is not a test build.
bool IsProgramRelease();
// The build time as terminal time.
DWORD GetProgramBuildTime();

// The display form of a version, as GetProgramVersionString builds it; out holds 80
// characters. Returns out.
char* FormatVersionDisplay(const Version& version, char* out);
