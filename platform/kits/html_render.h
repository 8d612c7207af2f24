// Lays out and draws runs of the HTML subset (html_text.h) with a base font and its bold,
// italic and underlined forms: word by word, breaking lines at <BR> and, given a width,
// between words. A word wider than the width stands alone on its line.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/kits/html_text.h"

namespace platform::kits {

// A base font and the forms of it the styles ask for, made on first use and deleted with
// this object. A null base font means the stock GUI font.
class HtmlFonts {
 public:
  explicit HtmlFonts(HFONT base);
  ~HtmlFonts();
  HtmlFonts(const HtmlFonts&) = delete;
  HtmlFonts& operator=(const HtmlFonts&) = delete;

  HFONT Base() const { return m_base; }
  HFONT For(const HtmlStyle& style);

 private:
  HFONT m_base;
  LOGFONTA m_log{};
  std::map<int, HFONT> m_made;
};

// One word or blank placed on a line; x and width in pixels.
struct HtmlPiece {
  std::string text;
  HtmlStyle style;
  int line = 0;
  int x = 0;
  int width = 0;
};

struct HtmlLayout {
  std::vector<HtmlPiece> pieces;
  int lines = 0;        // lines taken, empty ones between breaks included
  int line_height = 0;  // the base font's height
  SIZE size{};          // the widest line by all lines
};

// wrap_width 0: lines break only at <BR>.
HtmlLayout LayoutHtml(HDC dc, HtmlFonts& fonts, const std::vector<HtmlRun>& runs, int wrap_width);
// Draws with a transparent background; pieces without a colour of their own take
// text_color. The DC's font, text colour and background mode are left as they were.
void DrawHtml(HDC dc, HtmlFonts& fonts, const HtmlLayout& layout, POINT origin, COLORREF text_color);

}  // namespace platform::kits
