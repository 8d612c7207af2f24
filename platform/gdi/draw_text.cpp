// DrawText and DrawTextEx: prefix marks, tab expansion, line breaks and word wrapping,
// ellipses (DrawTextEx also gives back the shortened line, DT_MODIFYSTRING), alignment,
// clipping and measuring (DT_CALCRECT); maps to the glyph runs of text_render over the
// DC's current font.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/gdi/raster.h"
#include "platform/gdi/text_render.h"
#include "platform/gdi/user_draw.h"

using namespace platform::gdi;

namespace {

// Where a cell has no bytes of the caller's text (an ellipsis dot).
constexpr std::size_t kAdded = static_cast<std::size_t>(-1);

struct Cell {
  char32_t c;
  bool mark;  // underlined as the '&' prefix asks
  // The caller's bytes this cell shows, its prefix included; kAdded for none.
  std::size_t from = kAdded;
  std::size_t to = kAdded;
};
using Cells = std::vector<Cell>;

struct Metrics {
  FontFace& face;
  int tab;    // tab stop distance, 0 = tabs are not expanded
  int extra;  // character extra spacing
};

// starts[i] is the byte offset of text[i] in the caller's text of `size` bytes.
Cells ApplyPrefix(const std::u32string& text, const std::vector<std::size_t>& starts, std::size_t size, UINT format) {
  Cells cells;
  const bool prefix = !(format & DT_NOPREFIX);
  const bool show = !(format & DT_HIDEPREFIX);
  auto end = [&](std::size_t i) { return i + 1 < starts.size() ? starts[i + 1] : size; };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!prefix || text[i] != U'&') {
      cells.push_back({text[i], false, starts[i], end(i)});
      continue;
    }
    if (i + 1 == text.size()) break;  // a lone trailing '&' shows nothing
    const std::size_t from = starts[i];
    ++i;
    cells.push_back({text[i], text[i] != U'&' && show, from, end(i)});
  }
  return cells;
}

int Advance(const Metrics& m, const Cell& cell, int x) {
  if (cell.c == U'\t' && m.tab > 0) return (x / m.tab + 1) * m.tab - x;
  return CharAdvance(m.face, cell.c, m.extra);
}

std::vector<int> Positions(const Metrics& m, const Cells& cells, int x0) {
  std::vector<int> xs{x0};
  for (const Cell& cell : cells) xs.push_back(xs.back() + Advance(m, cell, xs.back() - x0));
  return xs;
}

int Width(const Metrics& m, const Cells& cells) { return Positions(m, cells, 0).back(); }

std::vector<Cells> SplitParagraphs(const Cells& cells, UINT format) {
  std::vector<Cells> paragraphs(1);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    char32_t c = cells[i].c;
    if ((format & DT_SINGLELINE) || (c != U'\r' && c != U'\n')) {
      paragraphs.back().push_back(cells[i]);
      continue;
    }
    if (c == U'\r' && i + 1 < cells.size() && cells[i + 1].c == U'\n') ++i;
    paragraphs.emplace_back();
  }
  return paragraphs;
}

bool IsSpace(const Cell& cell) { return cell.c == U' '; }

// Breaks a paragraph at spaces so that lines fit the width; a word wider than the width
// stays whole on a line of its own.
void Wrap(const Metrics& m, const Cells& paragraph, int max_width, std::vector<Cells>* lines) {
  std::size_t start = 0;
  const std::size_t n = paragraph.size();
  if (n == 0) lines->emplace_back();
  while (start < n) {
    int x = 0;
    std::size_t i = start;
    std::size_t space = n;  // the last space seen on this line
    for (; i < n; ++i) {
      int w = Advance(m, paragraph[i], x);
      if (x + w > max_width && i > start && !IsSpace(paragraph[i])) break;
      if (IsSpace(paragraph[i])) space = i;
      x += w;
    }
    std::size_t end = i;
    std::size_t next = i;
    if (i < n) {
      if (space != n && space > start) {
        end = space;
        next = space;
      } else {
        while (end < n && !IsSpace(paragraph[end])) ++end;
        next = end;
      }
    }
    lines->emplace_back(paragraph.begin() + static_cast<std::ptrdiff_t>(start), paragraph.begin() + static_cast<std::ptrdiff_t>(end));
    while (next < n && IsSpace(paragraph[next])) ++next;
    start = next;
  }
}

const Cells kDots{{U'.', false}, {U'.', false}, {U'.', false}};

Cells Join(const Cells& a, const Cells& b) {
  Cells out = a;
  out.insert(out.end(), b.begin(), b.end());
  return out;
}

void EndEllipsis(const Metrics& m, Cells* line, int max_width) {
  while (!line->empty() && Width(m, Join(*line, kDots)) > max_width) line->pop_back();
  line->insert(line->end(), kDots.begin(), kDots.end());
}

// Keeps the last path component and as much of the start as fits: "C:\...\file.bri".
void PathEllipsis(const Metrics& m, Cells* line, int max_width) {
  std::size_t cut = line->size();
  for (std::size_t i = line->size(); i-- > 0;) {
    if ((*line)[i].c == U'\\' || (*line)[i].c == U'/') {
      cut = i;
      break;
    }
  }
  if (cut == line->size()) return EndEllipsis(m, line, max_width);
  Cells head(line->begin(), line->begin() + static_cast<std::ptrdiff_t>(cut));
  Cells tail(line->begin() + static_cast<std::ptrdiff_t>(cut), line->end());
  while (!head.empty() && Width(m, Join(Join(head, kDots), tail)) > max_width) head.pop_back();
  while (!tail.empty() && Width(m, Join(Join(head, kDots), tail)) > max_width) tail.erase(tail.begin());
  *line = Join(Join(head, kDots), tail);
}

// `shortened` tells whether an ellipsis replaced part of a line.
std::vector<Cells> LayOut(const Metrics& m, const Cells& cells, UINT format, int max_width, bool* shortened) {
  std::vector<Cells> lines;
  for (const Cells& paragraph : SplitParagraphs(cells, format)) {
    if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) Wrap(m, paragraph, max_width, &lines);
    else lines.push_back(paragraph);
  }
  *shortened = false;
  for (Cells& line : lines) {
    if (Width(m, line) <= max_width) continue;
    if (format & DT_PATH_ELLIPSIS) PathEllipsis(m, &line, max_width);
    else if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS)) EndEllipsis(m, &line, max_width);
    else continue;
    *shortened = true;
  }
  return lines;
}

// DT_MODIFYSTRING: the caller's text becomes the one line shown, its own bytes (prefixes
// included) with the ellipsis in place of what was left out. Cells only ever drop out, so
// the text grows by at most the ellipsis less the one character it replaces at least:
// within the four bytes more that the caller's buffer must allow.
void WriteShown(const Cells& line, char* text, std::size_t size) {
  std::string shown;
  for (const Cell& cell : line) {
    if (cell.from == kAdded) shown += static_cast<char>(cell.c);
    else shown.append(text + cell.from, cell.to - cell.from);
  }
  if (shown.size() > size + 3) return;
  std::memcpy(text, shown.c_str(), shown.size() + 1);
}

void DrawLine(DeviceContext& dc, const Metrics& m, const Cells& line, int x, int y, const RECT* clip) {
  const DcState& state = dc.m_state;
  std::u32string chars;
  for (const Cell& cell : line) chars.push_back(cell.c);
  POINT at = dc.ToTarget(x, y);
  std::vector<int> xs = Positions(m, line, at.x);
  int height = m.face.m_ascent + m.face.m_descent;
  if (state.bk_mode == OPAQUE) {
    RECT cell{at.x, at.y, xs.back(), at.y + height};
    FillTargetRect(dc, clip ? IntersectRects(cell, *clip) : cell, SolidPaint(dc, state.bk_color), R2_COPYPEN);
  }
  RunStyle style;
  style.color = state.text_color;
  style.underline = state.font && state.font->m_log.lfUnderline;
  style.strike_out = state.font && state.font->m_log.lfStrikeOut;
  style.clip = clip;
  int baseline = at.y + m.face.m_ascent;
  DrawGlyphs(dc, m.face, chars, xs, baseline, style);
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i].mark) DrawTextLine(dc, xs[i], xs[i + 1], baseline + m.face.m_underline_offset, 1, state.text_color, clip);
  }
}

}  // namespace

int DrawTextExA(HDC hdc, LPSTR text, int length, LPRECT rect, UINT format, DRAWTEXTPARAMS* params) {
  auto dc = LookupDc(hdc);
  if (!dc || !rect) return 0;
  if (!text) length = 0;
  std::size_t size = length < 0 ? std::strlen(text) : static_cast<std::size_t>(length);
  FontFace& face = CurrentFace(*dc);
  int tab_chars = params && params->iTabLength > 0 ? params->iTabLength : 8;
  Metrics m{face, (format & DT_EXPANDTABS) ? tab_chars * face.m_ave_char_width : 0, dc->m_state.char_extra};
  RECT area = *rect;
  if (params) {
    area.left += params->iLeftMargin;
    area.right -= params->iRightMargin;
    params->uiLengthDrawn = static_cast<UINT>(size);
  }
  std::vector<std::size_t> starts;
  const std::u32string decoded = DecodeText(text ? text : "", size, &starts);
  bool shortened = false;
  std::vector<Cells> lines =
      LayOut(m, ApplyPrefix(decoded, starts, size, format), format, area.right - area.left, &shortened);
  if ((format & DT_MODIFYSTRING) && (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS)) && shortened && lines.size() == 1) {
    WriteShown(lines.front(), text, size);
  }
  const int line_height = face.m_ascent + face.m_descent;
  const int total = line_height * static_cast<int>(lines.size());
  int widest = 0;
  for (const Cells& line : lines) widest = std::max(widest, Width(m, line));
  if (format & DT_CALCRECT) {
    rect->right = area.left + widest + (params ? params->iRightMargin : 0);
    rect->bottom = rect->top + total;
    return total;
  }
  int top = area.top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) top = area.top + (area.bottom - area.top - total) / 2;
    else if (format & DT_BOTTOM) top = area.bottom - total;
  }
  RECT clip_rect = dc->ToTarget(area);
  const RECT* clip = (format & DT_NOCLIP) ? nullptr : &clip_rect;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    int width = Width(m, lines[k]);
    int x = area.left;
    if (format & DT_CENTER) x = area.left + (area.right - area.left - width) / 2;
    else if (format & DT_RIGHT) x = area.right - width;
    DrawLine(*dc, m, lines[k], x, top + static_cast<int>(k) * line_height, clip);
  }
  if ((format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM))) return top - area.top + total;
  return total;
}

int DrawTextA(HDC hdc, LPCSTR text, int length, LPRECT rect, UINT format) {
  return DrawTextExA(hdc, const_cast<LPSTR>(text), length, rect, format & ~DT_MODIFYSTRING, nullptr);
}
