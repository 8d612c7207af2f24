/*
 * Turns runs of styled text into positioned pieces and draws them. LayoutHtml splits each run into
 * words and blanks and feeds them to a LineBuilder, which measures each word in its style's font.
 * The builder holds a blank back until a word follows it on the same line, and starts a new line
 * when the word would pass the wrap width. Measuring and drawing both take their fonts from
 * HtmlFonts, which makes each styled form of the base font once and keeps it.
 */
#include "platform/kits/html_render.h"

#include <algorithm>

namespace platform::kits {
namespace {

// Each style flag is one bit, so the combinations get keys 0 to 7; colour plays no part in the
// font.
int StyleKey(const HtmlStyle& style) { return (style.bold ? 1 : 0) | (style.italic ? 2 : 0) | (style.underline ? 4 : 0); }

int TextWidth(HDC dc, HFONT font, const std::string& text) {
  // The previous font is selected back, so measuring leaves the DC as it found it.
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  return size.cx;
}

// Words and single blanks of a run's text (the parser leaves no blank runs longer than one).
std::vector<std::string> Tokens(const std::string& text) {
  std::vector<std::string> tokens;
  size_t i = 0;
  while (i < text.size()) {
    // Each blank becomes its own token, so "a b" yields "a", " " and "b".
    if (text[i] == ' ') {
      tokens.emplace_back(" ");
      ++i;
      continue;
    }
    size_t end = text.find(' ', i);
    if (end == std::string::npos) end = text.size();
    tokens.push_back(text.substr(i, end - i));
    i = end;
  }
  return tokens;
}

class LineBuilder {
 public:
  LineBuilder(HDC dc, HtmlFonts& fonts, int wrap_width) : m_dc(dc), m_fonts(fonts), m_wrap(wrap_width) {}

  void Word(const std::string& word, const HtmlStyle& style) {
    HFONT font = m_fonts.For(style);
    int width = TextWidth(m_dc, font, word);
    // The pending blank is measured in the style it was given, which can differ from the word's.
    int blank = m_blank ? TextWidth(m_dc, m_fonts.For(m_blank_style), " ") : 0;
    // A line wraps only when something is already on it, so a word wider than the width is placed
    // alone. The held blank is dropped with the wrap. Example: wrap 100, x 80, blank 4 and width
    // 30 give 114 and a new line.
    if (m_wrap > 0 && m_x > 0 && m_x + blank + width > m_wrap) {
      NewLine();
      blank = 0;
    }
    if (blank > 0) Place(" ", m_blank_style, blank);
    m_blank = false;
    Place(word, style, width);
  }

  void Blank(const HtmlStyle& style) {
    if (m_x == 0) return;  // a line never starts with a blank
    m_blank = true;
    m_blank_style = style;
  }

  void NewLine() {
    ++m_line;
    m_x = 0;
    m_blank = false;
    // m_touched records that a break happened, so runs holding only breaks still count their
    // lines.
    m_touched = true;
  }

  HtmlLayout Finish(int line_height) {
    m_layout.line_height = line_height;
    // Example: a single <BR> and no words give 2 lines; no runs at all give 0.
    m_layout.lines = m_touched || !m_layout.pieces.empty() ? m_line + 1 : 0;
    m_layout.size.cy = m_layout.lines * line_height;
    return std::move(m_layout);
  }

 private:
  void Place(const std::string& text, const HtmlStyle& style, int width) {
    m_layout.pieces.push_back(HtmlPiece{text, style, m_line, m_x, width});
    m_x += width;
    // A blank is placed only before a word, so the width covers a line's words and the blanks
    // between them.
    m_layout.size.cx = std::max<LONG>(m_layout.size.cx, m_x);
  }

  HDC m_dc;
  HtmlFonts& m_fonts;
  int m_wrap;
  HtmlLayout m_layout;
  int m_line = 0;
  int m_x = 0;
  bool m_blank = false;
  HtmlStyle m_blank_style;
  bool m_touched = false;
};

}  // namespace

// The base font is never deleted here; only the fonts in m_made are.
HtmlFonts::HtmlFonts(HFONT base) : m_base(base ? base : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))) {
  // The base's LOGFONT is the template that every styled form copies.
  GetObjectA(m_base, sizeof m_log, &m_log);
}

HtmlFonts::~HtmlFonts() {
  for (auto& [key, font] : m_made) DeleteObject(font);
}

HFONT HtmlFonts::For(const HtmlStyle& style) {
  int key = StyleKey(style);
  // Key 0 is the plain style, so the base font is returned and is never cached.
  if (key == 0) return m_base;
  auto it = m_made.find(key);
  if (it != m_made.end()) return it->second;
  LOGFONTA log = m_log;
  if (style.bold) log.lfWeight = FW_BOLD;
  if (style.italic) log.lfItalic = TRUE;
  if (style.underline) log.lfUnderline = TRUE;
  HFONT font = CreateFontIndirectA(&log);
  // A failed creation is not cached, so the next call for that style tries again.
  if (!font) return m_base;  // plain text rather than none
  m_made[key] = font;
  return font;
}

HtmlLayout LayoutHtml(HDC dc, HtmlFonts& fonts, const std::vector<HtmlRun>& runs, int wrap_width) {
  LineBuilder builder(dc, fonts, wrap_width);
  for (const HtmlRun& run : runs) {
    if (run.line_break) {
      builder.NewLine();
      continue;
    }
    for (const std::string& token : Tokens(run.text)) {
      if (token == " ")
        builder.Blank(run.style);
      else
        builder.Word(token, run.style);
    }
  }
  // The line height is the base font's, whatever styles the pieces use.
  HGDIOBJ old = SelectObject(dc, fonts.Base());
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  SelectObject(dc, old);
  return builder.Finish(metrics.tmHeight);
}

void DrawHtml(HDC dc, HtmlFonts& fonts, const HtmlLayout& layout, POINT origin, COLORREF text_color) {
  HGDIOBJ old_font = GetCurrentObject(dc, OBJ_FONT);
  COLORREF old_color = GetTextColor(dc);
  int old_mode = SetBkMode(dc, TRANSPARENT);
  for (const HtmlPiece& piece : layout.pieces) {
    // Pieces of one style share the font cached for it.
    SelectObject(dc, fonts.For(piece.style));
    SetTextColor(dc, piece.style.color.value_or(text_color));
    // y is the line index times the line height; x was fixed during layout.
    TextOutA(dc, origin.x + piece.x, origin.y + piece.line * layout.line_height, piece.text.data(),
             static_cast<int>(piece.text.size()));
  }
  SelectObject(dc, old_font);
  SetTextColor(dc, old_color);
  SetBkMode(dc, old_mode);
}

}  // namespace platform::kits
