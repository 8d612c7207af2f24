// CXNamedColors: a colour given by name, as the HTML-subset kits read it from markup: one
// of the sixteen HTML colour names (without regard to case) or "#RRGGBB". A text that is
// neither leaves the colour invalid, and black.
#pragma once

#include "platform/types/wintypes.h"

class CXNamedColors {
 public:
  CXNamedColors() = default;
  explicit CXNamedColors(LPCTSTR lpszColor) { SetColor(lpszColor); }
  explicit CXNamedColors(COLORREF rgb) : m_rgb(rgb), m_valid(TRUE) {}

  // FALSE, and black, for a text that names no colour.
  BOOL SetColor(LPCTSTR lpszColor);
  COLORREF GetRGB() const { return m_rgb; }
  BOOL IsValid() const { return m_valid; }

 private:
  COLORREF m_rgb = 0;
  BOOL m_valid = FALSE;
};
