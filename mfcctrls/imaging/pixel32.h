// Pixel32: one pixel of a 32-bit device-independent bitmap, in its memory order (blue,
// green, red, reserved). Pixel buffers are rows of these, top row first, without padding.
#pragma once

#include "platform/types/wintypes.h"

struct Pixel32 {
  BYTE blue = 0;
  BYTE green = 0;
  BYTE red = 0;
  BYTE reserved = 0;

  Pixel32() = default;
  explicit Pixel32(COLORREF color) : blue(GetBValue(color)), green(GetGValue(color)), red(GetRValue(color)) {}
  Pixel32(BYTE r, BYTE g, BYTE b) : blue(b), green(g), red(r) {}

  // The reserved byte takes no part.
  bool operator==(const Pixel32& other) const {
    return red == other.red && green == other.green && blue == other.blue;
  }
  bool operator!=(const Pixel32& other) const { return !(*this == other); }

  // The grey of equal brightness: (3 red + 6 green + blue) / 10, reserved byte 0.
  Pixel32 ToGray() const {
    auto gray = static_cast<BYTE>((3 * red + 6 * green + blue) / 10);
    return Pixel32(gray, gray, gray);
  }
};

static_assert(sizeof(Pixel32) == 4, "a Pixel32 is one 32-bit pixel");
