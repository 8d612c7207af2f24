// The symbol face: glyphs rasterised here in whole pixels, so that small arrows stay crisp
// and symmetric at every size, in the same glyph form the text path draws and measures.
#include "platform/gdi/symbol_font.h"

#include <algorithm>
#include <strings.h>

namespace platform::gdi {
namespace {

constexpr char kSymbolFace[] = "Marlett";
constexpr int kDefaultEm = 12;  // as for the other faces when the font gives no height

// The drop-down arrow: a triangle pointing down, its base an odd number of pixels (about
// half the cell) so that it has a middle column, each row two pixels narrower, centred in
// the em x em cell whose top is `ascent` rows above the baseline.
Glyph DownTriangle(int em, int ascent) {
  const int half = std::max(1, (em + 2) / 4);
  Glyph glyph;
  glyph.width = 2 * half + 1;
  glyph.rows = half + 1;
  glyph.left = (em - glyph.width) / 2;
  glyph.top = ascent - (em - glyph.rows + 1) / 2;  // an odd spare row goes above
  glyph.advance = em;
  glyph.coverage.assign(static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.rows), 0);
  for (int row = 0; row < glyph.rows; ++row) {
    for (int x = row; x < glyph.width - row; ++x) glyph.coverage[static_cast<std::size_t>(row * glyph.width + x)] = 255;
  }
  return glyph;
}

class SymbolFace : public FontFace {
 public:
  explicit SymbolFace(const LOGFONTA& log) {
    // Negative: the character height; positive: the cell, which is the character height
    // here since the face has no descent.
    m_em = log.lfHeight < 0 ? -log.lfHeight : log.lfHeight > 0 ? log.lfHeight : kDefaultEm;
    m_em = std::clamp(m_em, 1, 2000);
    m_ascent = m_em;
    m_descent = 0;
    m_ave_char_width = m_em;
    m_max_char_width = m_em;
    m_weight = log.lfWeight ? log.lfWeight : FW_NORMAL;
    m_italic = log.lfItalic != 0;
    m_fixed_pitch = true;
    m_family = kSymbolFace;
    m_blank.advance = m_em;
    m_down = DownTriangle(m_em, m_ascent);
  }

  const Glyph& GetGlyph(char32_t c) override { return c == U'6' ? m_down : m_blank; }

 private:
  Glyph m_blank;
  Glyph m_down;
};

}  // namespace

bool IsSymbolFace(const LOGFONTA& log) {
  char name[LF_FACESIZE + 1] = {};
  std::copy_n(log.lfFaceName, LF_FACESIZE, name);
  return strcasecmp(name, kSymbolFace) == 0;
}

std::shared_ptr<FontFace> MakeSymbolFace(const LOGFONTA& log) { return std::make_shared<SymbolFace>(log); }

}  // namespace platform::gdi
