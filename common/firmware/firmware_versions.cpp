// The versions that firmware files carry: a "VERSION:" text in the user code and the
// microcontroller's code, and a user code spread over bit 2 of bytes 77 to 108 in a core
// file.
#include <cstdio>
#include <cstring>

#include "common/firmware/image_conversion.h"
#include "common/log/log.h"
#include "common/version/version.h"

using firmware::InputFile;

namespace {

constexpr char kMarker[] = "VERSION:";
constexpr std::size_t kMarkerLength = sizeof kMarker - 1;
// Characters taken after the marker.
constexpr int kVersionChars = 31;

// Reads up to the end of the first marker; false when the file has none.
bool SkipToMarker(InputFile& in) {
  std::size_t matched = 0;
  for (int c = in.Get(); c >= 0; c = in.Get()) {
    // A byte that breaks a partial match may itself start the marker ("VVERSION:").
    if (c != kMarker[matched]) matched = c == kMarker[0] ? 1 : 0;
    else ++matched;
    if (matched == kMarkerLength) return true;
  }
  return false;
}

}  // namespace

BOOL ExtractVersionString(const char* file, char* out) {
  if (!file || !*file) return FALSE;
  InputFile in(file);
  out[0] = 0;
  if (!in.IsOpen() || !SkipToMarker(in)) return FALSE;
  char text[kVersionChars + 1] = {};
  for (int i = 0; i < kVersionChars; ++i) {
    int c = in.Get();
    if (c <= 0) break;
    text[i] = static_cast<char>(c);
  }
  LOG_T("Extracted :\"%s\"\n", text);
  std::memcpy(out, text, sizeof text);
  return TRUE;
}

BOOL GetCoreFileUserCode(const char* file, DWORD* code) {
  if (!file || !*file) return FALSE;
  InputFile in(file);
  if (!in.IsOpen()) {
    *code = 0;
    return FALSE;
  }
  for (DWORD i = 0; i < firmware::kUserCodeFirstByte; ++i) in.Get();
  DWORD value = 0;
  for (int k = 0; k < 32; ++k) {
    // Past the end the byte reads as all bits set, so the missing bits count as set.
    int c = in.Get();
    if (c < 0 || (c & 4) != 0) value |= 1u << k;
  }
  LOG_T("UC: %08X\n", value);
  *code = value;
  return TRUE;
}

bool ParseCoreUserCode(DWORD code, Version* version) {
  char text[12];
  std::snprintf(text, sizeof text, "%08X", code);
  return version->Parse(text);
}

BOOL GetImageFileVersion(const char* file, Version* version) {
  version->Invalidate();
  char text[firmware::kVersionTextSize];
  if (!ExtractVersionString(file, text)) return FALSE;
  return version->Parse(text) ? TRUE : FALSE;
}

BOOL GetCoreFileVersion(const char* file, Version* version) {
  version->Invalidate();
  DWORD code = 0;
  if (GetCoreFileUserCode(file, &code) && ParseCoreUserCode(code, version)) return TRUE;
  LOG_W("Illigal version in corefile %s\n", file ? file : "");
  return FALSE;
}

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

DWORD HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return static_cast<DWORD>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<DWORD>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<DWORD>(c - 'A' + 10);
  return 0;
}
