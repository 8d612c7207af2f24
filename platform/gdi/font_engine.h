// Fonts: a LOGFONT resolved through fontconfig to an installed face, rasterised by
// FreeType at 96 DPI into 8-bit coverage glyphs, with a glyph cache per face and size.
// Faces the machine lacks ("MS Sans Serif", "Verdana", "Tahoma" ...) resolve to what
// fontconfig substitutes, so a machine with the same fonts gives the same pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/gdi_object.h"
#include "platform/gdi/gdi_types.h"

namespace platform::gdi {

struct Glyph {
  int left = 0;     // from the pen position to the first column
  int top = 0;      // rows above the baseline
  int width = 0;
  int rows = 0;
  int advance = 0;  // whole pixels
  std::vector<std::uint8_t> coverage;  // width x rows, 0 (none) to 255 (full)
};

class FontFace {
 public:
  virtual ~FontFace() = default;
  // The glyph of a character (the face's missing-glyph box for characters it lacks).
  virtual const Glyph& GetGlyph(char32_t c) = 0;

  int m_em = 0;  // character height in pixels
  int m_ascent = 0;
  int m_descent = 0;
  int m_ave_char_width = 0;
  int m_max_char_width = 0;
  int m_underline_offset = 1;  // rows below the baseline
  int m_underline_thickness = 1;
  int m_weight = 400;
  bool m_italic = false;
  bool m_fixed_pitch = false;
  std::string m_family;  // the face actually used
};

// The face for a LOGFONT; never null (without usable fonts, a face of empty glyphs).
std::shared_ptr<FontFace> ResolveFace(const LOGFONTA& font);

class FontObject : public GdiObject {
 public:
  explicit FontObject(const LOGFONTA& log) : m_log(log) {}
  DWORD Type() const override { return OBJ_FONT; }
  int Describe(int size, void* buffer) const override;
  FontFace& Face();

  LOGFONTA m_log;

 private:
  std::shared_ptr<FontFace> m_face;
};

LOGFONTA MakeLogFont(LONG height, LONG weight, const char* face);

}  // namespace platform::gdi
