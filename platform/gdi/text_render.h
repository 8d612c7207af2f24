// Putting text on a DC's target: UTF-8 decoding, measuring and drawing runs of glyphs
// blended with their coverage, with the font's underline and strike-out. Shared by
// TextOut/ExtTextOut and DrawText.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/device_context.h"

namespace platform::gdi {

// UTF-8 to code points; a byte that starts no valid sequence stands for itself (Latin-1),
// so text from older files still shows. `starts` receives each character's byte offset.
std::u32string DecodeText(const char* text, std::size_t length, std::vector<std::size_t>* starts = nullptr);

FontFace& CurrentFace(DeviceContext& dc);

// The advance of a character, tabs and line breaks counting as nothing.
int CharAdvance(FontFace& face, char32_t c, int char_extra);
int MeasureRun(FontFace& face, std::u32string_view text, int char_extra);

struct RunStyle {
  COLORREF color = 0;
  bool underline = false;
  bool strike_out = false;
  const RECT* clip = nullptr;  // target coordinates; drawing stays inside when given
};

// Draws characters with their pen positions x[i] (target coordinates) on the baseline,
// from x[i] to x[i + 1] for the underline (x has text.size() + 1 entries).
void DrawGlyphs(DeviceContext& dc, FontFace& face, std::u32string_view text, const std::vector<int>& x, int baseline,
                const RunStyle& style);
// Draws a horizontal line (underline or prefix mark) from x0 to x1 on row y, clipped.
void DrawTextLine(DeviceContext& dc, int x0, int x1, int y, int thickness, COLORREF color, const RECT* clip);

}  // namespace platform::gdi
