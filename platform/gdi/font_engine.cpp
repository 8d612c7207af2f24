// Font resolution and rasterising; maps to fontconfig matching and FreeType rendering
// with light hinting and 8-bit antialiasing.
#include "platform/gdi/font_engine.h"

#include "platform/gdi/symbol_font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>
#include <unordered_map>

#if defined(__SANITIZE_ADDRESS__)
// fontconfig loses a few bytes while parsing its configuration files; that leak is the
// library's, not ours, so sanitizer builds of every program that draws text ignore it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

namespace platform::gdi {
namespace {

constexpr int kDefaultEm = 12;

// Allocated once and never freed, so it stays usable by code that runs while statics are being
// destroyed.
std::mutex& EngineMutex() {
  static std::mutex* mutex = new std::mutex;
  return *mutex;
}

// Initialised once on first call. If FreeType cannot start, it stays null, every
// FreeTypeFace::Open fails, and ResolveFace falls back to EmptyFace.
FT_Library Library() {
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) return static_cast<FT_Library>(nullptr);
    return lib;
  }();
  return library;
}

struct Match {
  std::string file;
  int index = 0;
  int weight = FC_WEIGHT_REGULAR;
  int slant = FC_SLANT_ROMAN;
  bool spacing_mono = false;
  std::string family;
};

// Up to LF_FACESIZE bytes of the name are read, so it need not be terminated. With no name, the
// pitch bits (low two) are tested before the family bits (high four), so FIXED_PITCH | FF_ROMAN
// gives monospace, not serif.
std::string RequestedFamily(const LOGFONTA& log) {
  std::string face(log.lfFaceName, strnlen(log.lfFaceName, LF_FACESIZE));
  if (!face.empty()) return face;
  if ((log.lfPitchAndFamily & 3) == FIXED_PITCH || (log.lfPitchAndFamily & 0xF0) == FF_MODERN) return "monospace";
  if ((log.lfPitchAndFamily & 0xF0) == FF_ROMAN) return "serif";
  return "sans-serif";
}

// Our own fontconfig configuration, loaded once and kept for the life of the process.
FcConfig* FontConfig() {
  static FcConfig* config = FcInitLoadConfigAndFonts();
  return config;
}

bool FindFont(const LOGFONTA& log, Match* match) {
  FcConfig* config = FontConfig();
  if (!config) return false;
  FcPattern* pattern = FcPatternCreate();
  std::string family = RequestedFamily(log);
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  // 0 means the default weight; other values are held to 1..1000, the range FcWeightFromOpenType
  // takes.
  int weight = log.lfWeight == 0 ? FW_NORMAL : std::clamp<int>(log.lfWeight, 1, 1000);
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
  FcPatternAddInteger(pattern, FC_SLANT, log.lfItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  // Asks for scalable faces only, since FreeTypeFace::Open refuses bitmap-only ones.
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // Configuration substitutions run before the defaults are filled in, the order fontconfig's
  // matching expects.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* found = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  if (!found) return false;
  FcChar8* file = nullptr;
  FcChar8* name = nullptr;
  int spacing = FC_PROPORTIONAL;
  bool ok = FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch;
  if (ok) {
    // These strings point into found, so they are copied before it is destroyed below.
    match->file = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(found, FC_INDEX, 0, &match->index);
    FcPatternGetInteger(found, FC_WEIGHT, 0, &match->weight);
    FcPatternGetInteger(found, FC_SLANT, 0, &match->slant);
    if (FcPatternGetInteger(found, FC_SPACING, 0, &spacing) == FcResultMatch) match->spacing_mono = spacing >= FC_MONO;
    if (FcPatternGetString(found, FC_FAMILY, 0, &name) == FcResultMatch) match->family = reinterpret_cast<const char*>(name);
  }
  FcPatternDestroy(found);
  return ok;
}

// Converts font units to pixels, rounding to nearest: 1638 units at em 12 with 2048 per em is 9.6,
// so 10.
int Scale(long units, int em, int units_per_em) {
  return static_cast<int>(std::lround(static_cast<double>(units) * em / units_per_em));
}

class FreeTypeFace : public FontFace {
 public:
  ~FreeTypeFace() override {
    if (m_face) FT_Done_Face(m_face);
  }

  bool Open(const Match& match, const LOGFONTA& log) {
    if (!Library() || FT_New_Face(Library(), match.file.c_str(), match.index, &m_face) != 0) return false;
    if (!FT_IS_SCALABLE(m_face) || m_face->units_per_EM == 0) return false;
    int upm = m_face->units_per_EM;
    long ascent = m_face->ascender;
    long descent = -m_face->descender;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(m_face, FT_SFNT_OS2));
    if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
      ascent = os2->usWinAscent;
      descent = os2->usWinDescent;
    }
    // A positive height asks for the cell (ascent + descent), a negative one for the
    // character height, as on the platform.
    if (log.lfHeight < 0) m_em = -log.lfHeight;
    else if (log.lfHeight > 0) m_em = std::max(1, Scale(log.lfHeight, upm, static_cast<int>(ascent + descent)));
    else m_em = kDefaultEm;
    m_em = std::min(m_em, 2000);
    if (FT_Set_Pixel_Sizes(m_face, 0, static_cast<FT_UInt>(m_em)) != 0) return false;
    m_ascent = Scale(ascent, m_em, upm);
    m_descent = Scale(descent, m_em, upm);
    long average = os2 && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : upm / 2;
    m_ave_char_width = std::max(1, Scale(average, m_em, upm));
    m_max_char_width = std::max(1, Scale(m_face->max_advance_width, m_em, upm));
    m_underline_offset = std::max(1, Scale(-m_face->underline_position, m_em, upm));
    m_underline_thickness = std::max(1, Scale(m_face->underline_thickness, m_em, upm));
    m_fixed_pitch = match.spacing_mono || FT_IS_FIXED_WIDTH(m_face);
    m_family = match.family;
    int wanted = log.lfWeight == 0 ? FW_NORMAL : log.lfWeight;
    m_weight = wanted;
    // Bold is synthesised only when FW_SEMIBOLD or heavier is asked for and the matched face is
    // lighter than demibold.
    m_embolden = wanted >= FW_SEMIBOLD && match.weight < FC_WEIGHT_DEMIBOLD;
    m_italic = log.lfItalic != 0;
    // The shear is applied only when the matched face is upright, and it then affects every glyph
    // loaded from this face.
    if (m_italic && match.slant == FC_SLANT_ROMAN) {
      FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};  // about 12 degrees, as synthetic obliques lean
      FT_Set_Transform(m_face, &shear, nullptr);
    }
    return true;
  }

  // Each character is rendered once and cached under the engine mutex. The returned reference
  // stays valid because unordered_map keeps element addresses across rehashing and nothing is
  // erased.
  const Glyph& GetGlyph(char32_t c) override {
    std::lock_guard lock(EngineMutex());
    auto it = m_glyphs.find(c);
    if (it != m_glyphs.end()) return it->second;
    return m_glyphs.emplace(c, Render(c)).first->second;
  }

 private:
  Glyph Render(char32_t c) {
    Glyph glyph;
    glyph.advance = std::max(1, m_em / 2);
    if (FT_Load_Char(m_face, c, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) != 0) return glyph;
    FT_GlyphSlot slot = m_face->glyph;
    FT_Pos extra = 0;
    if (m_embolden && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
      // Strength is in 26.6 fixed point: em / 24 pixels but at least one, so em 48 gives 128, two
      // pixels. The outline widens only horizontally, and the advance grows by the same amount.
      extra = std::max<FT_Pos>(64, m_em * 64 / 24);
      FT_Outline_EmboldenXY(&slot->outline, extra, 0);
    }
    // Rounds the 26.6 advance to whole pixels: 416 (6.5 px) becomes 448 >> 6 = 7.
    glyph.advance = static_cast<int>((slot->advance.x + extra + 32) >> 6);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    // Only 8-bit gray bitmaps are copied; any other mode keeps the advance but no coverage.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return glyph;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.rows = static_cast<int>(bitmap.rows);
    glyph.coverage.resize(static_cast<std::size_t>(glyph.width) * glyph.rows);
    for (int y = 0; y < glyph.rows; ++y) {
      const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
      std::memcpy(glyph.coverage.data() + static_cast<std::size_t>(y) * glyph.width, row, static_cast<std::size_t>(glyph.width));
    }
    return glyph;
  }

  FT_Face m_face = nullptr;
  bool m_embolden = false;
  std::unordered_map<char32_t, Glyph> m_glyphs;
};

// Without any usable font: empty glyphs with plausible metrics, so layout still works.
class EmptyFace : public FontFace {
 public:
  explicit EmptyFace(const LOGFONTA& log) {
    // A positive height is a cell height, so four fifths of it is taken as the em: lfHeight 20
    // gives em 16, ascent 16, descent 4 and average width 8.
    m_em = log.lfHeight < 0 ? std::min<int>(-log.lfHeight, 2000) : log.lfHeight > 0 ? std::min<int>(log.lfHeight, 2000) * 4 / 5 : kDefaultEm;
    m_em = std::max(m_em, 1);
    m_ascent = m_em;
    m_descent = std::max(1, m_em / 4);
    m_ave_char_width = std::max(1, m_em / 2);
    m_max_char_width = m_em;
    m_weight = log.lfWeight ? log.lfWeight : FW_NORMAL;
    m_italic = log.lfItalic != 0;
    m_empty.advance = m_ave_char_width;
  }
  const Glyph& GetGlyph(char32_t) override { return m_empty; }

 private:
  Glyph m_empty;
};

}  // namespace

std::shared_ptr<FontFace> ResolveFace(const LOGFONTA& log) {
  using Key = std::tuple<std::string, LONG, LONG, BYTE, BYTE>;
  static auto* cache = new std::map<Key, std::shared_ptr<FontFace>>;
  // Only the requested family, height, weight, italic flag and lfPitchAndFamily form the key, so
  // fonts that differ in width, underline or charset share a face. An unnamed variable-pitch
  // FF_ROMAN request keys as serif.
  Key key{RequestedFamily(log), log.lfHeight, log.lfWeight, log.lfItalic != 0, log.lfPitchAndFamily};
  {
    std::lock_guard lock(EngineMutex());
    auto it = cache->find(key);
    if (it != cache->end()) return it->second;
  }
  std::shared_ptr<FontFace> face;
  Match match;
  // Building holds the same mutex FreeTypeFace::GetGlyph takes, so building a face and rendering a
  // glyph never overlap.
  std::unique_lock lock(EngineMutex());
  if (IsSymbolFace(log)) {
    face = MakeSymbolFace(log);
  } else if (FindFont(log, &match)) {
    auto ft = std::make_shared<FreeTypeFace>();
    if (ft->Open(match, log)) face = ft;
  }
  // When no face could be built, the result is an EmptyFace, which is cached like any other, so
  // the match is not retried.
  if (!face) face = std::make_shared<EmptyFace>(log);
  cache->emplace(key, face);
  return face;
}

int FontObject::Describe(int size, void* buffer) const { return DescribeAs(&m_log, sizeof m_log, size, buffer); }

FontFace& FontObject::Face() {
  // The face is resolved on first use and kept, so later changes to m_log do not alter it.
  if (!m_face) m_face = ResolveFace(m_log);
  return *m_face;
}

LOGFONTA MakeLogFont(LONG height, LONG weight, const char* face) {
  LOGFONTA log{};
  log.lfHeight = height;
  log.lfWeight = weight;
  // The zeroed struct plus a copy of at most LF_FACESIZE - 1 bytes keeps the name terminated;
  // longer names are cut.
  std::strncpy(log.lfFaceName, face, LF_FACESIZE - 1);
  return log;
}

}  // namespace platform::gdi
