/*
 * Turns UTF-8 bytes into code points, measures them with the face's glyph advances and paints them
 * onto the DC's pixel target. A caller decodes with DecodeText, sizes the run with MeasureRun (or
 * its own spacing), builds pen positions and passes them to DrawGlyphs. DrawGlyphs walks each
 * rectangle of the DC's clip region, blends every glyph's coverage through BlendGlyph, then adds
 * underline and strike-out bars with DrawTextLine. CurrentFace has to come first, because it
 * selects the default objects into a DC that has no font yet.
 */
#include "platform/gdi/text_render.h"

#include <algorithm>

#include "platform/gdi/raster.h"

namespace platform::gdi {
namespace {

// Blends one glyph onto the target inside `area` (target coordinates).
void BlendGlyph(const PixelBuffer& target, const Glyph& glyph, int gx, int gy, const RECT& area, std::uint32_t rgb,
                std::uint32_t native) {
  // Only pixels inside both the drawable area and the glyph's bitmap are visited.
  RECT box = IntersectRects(area, RECT{gx, gy, gx + glyph.width, gy + glyph.rows});
  const PixelFormat& format = *target.format;
  // In this case the target's raw pixels are blended as they are, without passing through ToRgb
  // and FromRgb.
  const bool direct = format.bpp == 32 && format.masks[0] == 0xFF0000u && format.masks[1] == 0xFF00u && format.masks[2] == 0xFFu;
  for (int y = box.top; y < box.bottom; ++y) {
    // The row pointer is shifted back by gx so cover[x] takes target x directly; e.g. gx = 5 and x
    // = 7 read column 2.
    const std::uint8_t* cover = glyph.coverage.data() + static_cast<std::size_t>(y - gy) * glyph.width - gx;
    for (int x = box.left; x < box.right; ++x) {
      unsigned a = cover[x];
      if (a == 0) continue;
      // Full coverage writes the native colour without blending; on 8 bits or fewer a pixel is set
      // only from coverage 128 up.
      if (a == 255 || format.bpp <= 8) {
        // Palette and monochrome targets cannot mix: a pixel is covered or not.
        if (a >= 128) target.Write(x, y, native);
        continue;
      }
      std::uint32_t d = direct ? target.Read(x, y) : format.ToRgb(target.Read(x, y));
      std::uint32_t out = 0;
      for (int shift = 0; shift <= 16; shift += 8) {
        unsigned c = rgb >> shift & 0xFF;
        unsigned b = d >> shift & 0xFF;
        // Rounded per-channel mix; e.g. colour 255 over 0 at coverage 128 gives (32640 + 127) /
        // 255 = 128.
        out |= ((c * a + b * (255 - a) + 127) / 255) << shift;
      }
      target.Write(x, y, direct ? out : format.FromRgb(out));
    }
  }
}

}  // namespace

std::u32string DecodeText(const char* text, std::size_t length, std::vector<std::size_t>* starts) {
  std::u32string out;
  std::size_t i = 0;
  while (i < length) {
    auto b = static_cast<unsigned char>(text[i]);
    std::size_t extra = 0;
    char32_t c = b;
    // Lead bytes C0 and C1, which could only start overlong forms, and F5 and above fall through
    // as single bytes.
    if (b >= 0xC2 && b <= 0xDF) extra = 1, c = b & 0x1Fu;
    else if (b >= 0xE0 && b <= 0xEF) extra = 2, c = b & 0x0Fu;
    else if (b >= 0xF0 && b <= 0xF4) extra = 3, c = b & 0x07u;
    // Every continuation byte has to lie inside the given length.
    bool valid = i + extra < length;
    for (std::size_t k = 1; valid && k <= extra; ++k) {
      auto next = static_cast<unsigned char>(text[i + k]);
      valid = (next & 0xC0) == 0x80;
      c = c << 6 | (next & 0x3Fu);
    }
    // Overlong three-byte forms and surrogate code points are refused; the next line refuses
    // overlong four-byte forms and values past U+10FFFF.
    if (extra == 2 && (c < 0x800 || (c >= 0xD800 && c < 0xE000))) valid = false;
    if (extra == 3 && (c < 0x10000 || c > 0x10FFFF)) valid = false;
    if (starts) starts->push_back(i);
    // On a bad sequence only the lead byte is consumed, so the following byte is decoded afresh;
    // e.g. C3 then '(' gives U+00C3 and '('.
    if (extra == 0 || !valid) {
      out.push_back(b);
      ++i;
      continue;
    }
    out.push_back(c);
    i += extra + 1;
  }
  return out;
}

FontFace& CurrentFace(DeviceContext& dc) {
  if (!dc.m_state.font) {
    SelectDefaults(dc.m_state);
  }
  return dc.m_state.font->Face();
}

int CharAdvance(FontFace& face, char32_t c, int char_extra) {
  // char_extra is added to every other character, including spaces.
  if (c == U'\t' || c == U'\r' || c == U'\n') return 0;
  return face.GetGlyph(c).advance + char_extra;
}

int MeasureRun(FontFace& face, std::u32string_view text, int char_extra) {
  int width = 0;
  for (char32_t c : text) width += CharAdvance(face, c, char_extra);
  return width;
}

void DrawTextLine(DeviceContext& dc, int x0, int x1, int y, int thickness, COLORREF color, const RECT* clip) {
  RECT line{x0, y, x1, y + thickness};
  if (clip) line = IntersectRects(line, *clip);
  FillTargetRect(dc, line, SolidPaint(dc, color), R2_COPYPEN);
}

void DrawGlyphs(DeviceContext& dc, FontFace& face, std::u32string_view text, const std::vector<int>& x, int baseline,
                const RunStyle& style) {
  PixelBuffer target = dc.Target();
  // Returning on empty text also keeps x.front() from being read below.
  if (!target.Valid() || text.empty()) return;
  std::uint32_t native = NativeColor(dc, style.color);
  // The blend colour is taken from the native value, so mixed pixels use the colour the target can
  // actually hold.
  std::uint32_t rgb = target.format->ToRgb(native);
  // Each glyph is blended once per clip rectangle, inside that rectangle only.
  for (const RECT& clip : dc.Clip().Rects()) {
    RECT area = style.clip ? IntersectRects(clip, *style.clip) : clip;
    if (RectEmpty(area)) continue;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == U'\t' || text[i] == U'\r' || text[i] == U'\n') continue;
      const Glyph& glyph = face.GetGlyph(text[i]);
      // Glyphs without coverage, such as a space, draw nothing but still occupy their pen
      // position.
      if (glyph.coverage.empty()) continue;
      BlendGlyph(target, glyph, x[i] + glyph.left, baseline - glyph.top, area, rgb, native);
    }
  }
  if (style.underline) {
    DrawTextLine(dc, x.front(), x.back(), baseline + face.m_underline_offset, face.m_underline_thickness, style.color, style.clip);
  }
  if (style.strike_out) {
    // Strike-out sits a third of the ascent above the baseline, e.g. 4 pixels for an ascent of 12,
    // with the underline's thickness.
    DrawTextLine(dc, x.front(), x.back(), baseline - face.m_ascent / 3, face.m_underline_thickness, style.color, style.clip);
  }
}

}  // namespace platform::gdi
