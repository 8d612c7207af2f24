/*
 * Tries the "#RRGGBB" form first, then a case-insensitive match against the sixteen names.
 * SetColor resets to invalid black before either, so a failed call never keeps the earlier colour.
 */
#include "platform/kits/xnamed_colors.h"

#include <strings.h>

#include <cstring>

#include "platform/types/hex_value.h"

namespace {

struct NamedColor {
  const char* name;
  COLORREF rgb;
};

constexpr NamedColor kNames[] = {
    {"black", RGB(0, 0, 0)},       {"silver", RGB(192, 192, 192)}, {"gray", RGB(128, 128, 128)},
    {"white", RGB(255, 255, 255)}, {"maroon", RGB(128, 0, 0)},     {"red", RGB(255, 0, 0)},
    {"purple", RGB(128, 0, 128)},  {"fuchsia", RGB(255, 0, 255)},  {"green", RGB(0, 128, 0)},
    {"lime", RGB(0, 255, 0)},      {"olive", RGB(128, 128, 0)},    {"yellow", RGB(255, 255, 0)},
    {"navy", RGB(0, 0, 128)},      {"blue", RGB(0, 0, 255)},       {"teal", RGB(0, 128, 128)},
    {"aqua", RGB(0, 255, 255)},
};

bool ParseHex(const char* text, COLORREF* rgb) {
  // Only exactly seven characters pass, so "#FFF" or "#FF000000" is rejected.
  if (std::strlen(text) != 7 || text[0] != '#') return false;
  int channel[3];
  for (int i = 0; i < 3; ++i) {
    // Each pair gives one channel: "#1A2B3C" yields 1*16+10=26, 2*16+11=43 and 3*16+12=60.
    int high = platform::HexValue(text[1 + 2 * i]), low = platform::HexValue(text[2 + 2 * i]);
    if (high < 0 || low < 0) return false;
    channel[i] = high * 16 + low;
  }
  *rgb = RGB(channel[0], channel[1], channel[2]);
  return true;
}

}  // namespace

BOOL CXNamedColors::SetColor(LPCTSTR lpszColor) {
  m_rgb = 0;
  m_valid = FALSE;
  if (!lpszColor) return FALSE;
  if (ParseHex(lpszColor, &m_rgb)) {
    m_valid = TRUE;
    return TRUE;
  }
  for (const NamedColor& named : kNames) {
    // "Red", "RED" and "red" all match.
    if (strcasecmp(named.name, lpszColor) == 0) {
      m_rgb = named.rgb;
      m_valid = TRUE;
      return TRUE;
    }
  }
  return FALSE;
}
