// TextOut, ExtTextOut, text metrics and extents; maps to FreeType glyphs blended onto the
// DC's target.
#include <algorithm>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/gdi/raster.h"
#include "platform/gdi/text_render.h"

using namespace platform::gdi;

namespace {

// Pen positions of each character: from the caller's spacing array (one entry per byte of
// the text, read at each character's first byte) or from the glyph advances.
std::vector<int> PenPositions(FontFace& face, const std::u32string& text, const std::vector<std::size_t>& starts,
                              const INT* dx, int x, int char_extra) {
  // The list starts at the run's origin and gains one entry per character, so it ends with
  // text.size() + 1 positions, as DrawGlyphs requires; e.g. x = 10 with advances 7 and 8 gives
  // {10, 17, 25}.
  std::vector<int> xs{x};
  for (std::size_t i = 0; i < text.size(); ++i) {
    // With a spacing array, only the entry at each character's first byte is read: for a two-byte
    // character at offset 0 followed by one at offset 2, dx[0] and dx[2] are used and dx[1] is
    // skipped; char_extra is then not added.
    x += dx ? dx[starts[i]] : CharAdvance(face, text[i], char_extra);
    xs.push_back(x);
  }
  return xs;
}

}  // namespace

BOOL ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length, const INT* dx) {
  auto dc = LookupDc(hdc);
  if (!dc) return FALSE;
  // A null text with length 0 is accepted and decodes as an empty run.
  if (!text && length > 0) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
  DcState& state = dc->m_state;
  FontFace& face = CurrentFace(*dc);
  std::vector<std::size_t> starts;
  std::u32string chars = DecodeText(text ? text : "", length, &starts);
  // With TA_UPDATECP the DC's current position replaces the x and y given.
  if (state.text_align & TA_UPDATECP) {
    x = state.position.x;
    y = state.position.y;
  }
  // The run width comes from the glyph advances plus char_extra, or, when dx is given, from the
  // sum of the caller's spacing at each character start.
  int width = dx ? 0 : MeasureRun(face, chars, state.char_extra);
  if (dx) {
    for (std::size_t i = 0; i < chars.size(); ++i) width += dx[starts[i]];
  }
  // Masking with TA_CENTER keeps both horizontal bits; e.g. width 40 at x = 100 gives left 80 when
  // centred, 60 when right-aligned, 100 otherwise.
  UINT horizontal = state.text_align & TA_CENTER;
  int left = horizontal == TA_CENTER ? x - width / 2 : horizontal == TA_RIGHT ? x - width : x;
  // Likewise TA_BASELINE covers the vertical bits: baseline alignment lifts the top by the ascent,
  // bottom alignment by the whole cell height.
  UINT vertical = state.text_align & TA_BASELINE;
  int top = vertical == TA_BASELINE ? y - face.m_ascent : vertical == TA_BOTTOM ? y - face.m_ascent - face.m_descent : y;
  // Only x advances: right-aligned text leaves the position at its left edge, any other alignment
  // at its right edge.
  if (state.text_align & TA_UPDATECP) state.position.x = horizontal == TA_RIGHT ? left : left + width;

  // Layout is done in logical coordinates; only the final top-left corner and the rectangle are
  // moved into target coordinates.
  POINT origin = dc->ToTarget(left, top);
  RECT clip_rect{};
  if (rect) clip_rect = dc->ToTarget(*rect);
  if (rect && (options & ETO_OPAQUE)) FillTargetRect(*dc, clip_rect, SolidPaint(*dc, state.bk_color), R2_COPYPEN);
  const RECT* clip = rect && (options & ETO_CLIPPED) ? &clip_rect : nullptr;
  // The background cell is painted only when the rectangle was not already filled, and is cut to
  // the clip rectangle when ETO_CLIPPED is set.
  if (state.bk_mode == OPAQUE && !(rect && (options & ETO_OPAQUE))) {
    RECT cell{origin.x, origin.y, origin.x + width, origin.y + face.m_ascent + face.m_descent};
    FillTargetRect(*dc, clip ? IntersectRects(cell, *clip) : cell, SolidPaint(*dc, state.bk_color), R2_COPYPEN);
  }
  RunStyle style;
  style.color = state.text_color;
  style.underline = state.font && state.font->m_log.lfUnderline;
  style.strike_out = state.font && state.font->m_log.lfStrikeOut;
  style.clip = clip;
  // The baseline sits one ascent below the cell's top.
  DrawGlyphs(*dc, face, chars, PenPositions(face, chars, starts, dx, origin.x, state.char_extra), origin.y + face.m_ascent, style);
  return TRUE;
}

BOOL TextOutA(HDC hdc, int x, int y, LPCSTR text, int length) {
  // A negative length is refused before the cast to UINT, where -1 would become a huge count.
  if (length < 0) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
  return ExtTextOutA(hdc, x, y, 0, nullptr, text, static_cast<UINT>(length), nullptr);
}

BOOL GetTextMetricsA(HDC hdc, TEXTMETRICA* tm) {
  auto dc = LookupDc(hdc);
  if (!dc || !tm) return FALSE;
  // Called before m_state.font is read, so a DC with no font gets its defaults selected first.
  FontFace& face = CurrentFace(*dc);
  const LOGFONTA& log = dc->m_state.font->m_log;
  *tm = TEXTMETRICA{};
  tm->tmAscent = face.m_ascent;
  tm->tmDescent = face.m_descent;
  tm->tmHeight = face.m_ascent + face.m_descent;
  // Internal leading is whatever the cell height exceeds the em by, never below 0; e.g. ascent 13
  // and descent 3 with em 13 give 3.
  tm->tmInternalLeading = std::max(0, tm->tmHeight - face.m_em);
  tm->tmExternalLeading = 0;
  tm->tmAveCharWidth = face.m_ave_char_width;
  tm->tmMaxCharWidth = face.m_max_char_width;
  tm->tmWeight = face.m_weight;
  tm->tmDigitizedAspectX = 96;
  tm->tmDigitizedAspectY = 96;
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = 0xFF;
  tm->tmDefaultChar = 0x1F;
  tm->tmBreakChar = 0x20;
  tm->tmItalic = face.m_italic ? 1 : 0;
  tm->tmUnderlined = log.lfUnderline ? 1 : 0;
  tm->tmStruckOut = log.lfStrikeOut ? 1 : 0;
  // The platform's quirk: the fixed-pitch bit is set for variable-pitch fonts.
  tm->tmPitchAndFamily = static_cast<BYTE>((face.m_fixed_pitch ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR | TMPF_TRUETYPE |
                                           (face.m_fixed_pitch ? FF_MODERN : FF_SWISS));
  tm->tmCharSet = ANSI_CHARSET;
  return TRUE;
}

BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR text, int length, SIZE* size) {
  auto dc = LookupDc(hdc);
  // The last error is set only for a valid DC with bad arguments; an unknown handle returns FALSE
  // without it.
  if (!dc || !size || length < 0 || (!text && length > 0)) return dc ? (SetLastError(ERROR_INVALID_PARAMETER), FALSE) : FALSE;
  FontFace& face = CurrentFace(*dc);
  std::u32string chars = DecodeText(text ? text : "", static_cast<std::size_t>(length));
  size->cx = MeasureRun(face, chars, dc->m_state.char_extra);
  size->cy = face.m_ascent + face.m_descent;
  return TRUE;
}

int GetTextFaceA(HDC hdc, int size, LPSTR face) {
  auto dc = LookupDc(hdc);
  if (!dc) return 0;
  // Called only for its side effect of selecting a default font, so the name read below exists.
  CurrentFace(*dc);
  const char* name = dc->m_state.font->m_log.lfFaceName;
  int length = static_cast<int>(strnlen(name, LF_FACESIZE));
  // Without a buffer the result counts the terminator; with one, it counts only the characters
  // copied: a name of 5 characters and size 4 copies 3 and returns 3.
  if (!face) return length + 1;
  if (size <= 0) return 0;
  int n = std::min(length, size - 1);
  std::memcpy(face, name, static_cast<std::size_t>(n));
  face[n] = '\0';
  return n;
}

HFONT CreateFontIndirectA(const LOGFONTA* font) {
  if (!font) return SetLastError(ERROR_INVALID_PARAMETER), nullptr;
  LOGFONTA log = *font;
  // Forcing the last byte to NUL keeps the face name terminated whatever the caller passed, which
  // strnlen in GetTextFaceA relies on.
  log.lfFaceName[LF_FACESIZE - 1] = '\0';
  return static_cast<HFONT>(RegisterObject(std::make_shared<FontObject>(log)));
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strike_out, DWORD charset, DWORD out_precision, DWORD clip_precision, DWORD quality,
                  DWORD pitch_and_family, LPCSTR face) {
  // A null face name becomes the empty string; the flag arguments are reduced to 0 or 1 and the
  // other DWORDs cut to a byte before the record goes through CreateFontIndirectA.
  LOGFONTA log = MakeLogFont(height, weight, face ? face : "");
  log.lfWidth = width;
  log.lfEscapement = escapement;
  log.lfOrientation = orientation;
  log.lfItalic = static_cast<BYTE>(italic != 0);
  log.lfUnderline = static_cast<BYTE>(underline != 0);
  log.lfStrikeOut = static_cast<BYTE>(strike_out != 0);
  log.lfCharSet = static_cast<BYTE>(charset);
  log.lfOutPrecision = static_cast<BYTE>(out_precision);
  log.lfClipPrecision = static_cast<BYTE>(clip_precision);
  log.lfQuality = static_cast<BYTE>(quality);
  log.lfPitchAndFamily = static_cast<BYTE>(pitch_and_family);
  return CreateFontIndirectA(&log);
}
