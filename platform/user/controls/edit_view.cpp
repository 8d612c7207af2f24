/*
 * Turns text into lines and maps between byte positions and pixels through the per-byte advance
 * table, which SetAdvances must fill before Layout for any width to be meaningful. Layout splits
 * multi-line text at each '\n', dropping a '\r' before it, and BreakParagraph wraps each paragraph
 * greedily. LineOf, XOf and PosAt then read the resulting m_lines.
 */
#include "platform/user/controls/edit_view.h"

#include <algorithm>

namespace platform::user {

int EditView::Width(const std::string& text, std::size_t from, std::size_t to) const {
  int width = 0;
  for (std::size_t i = from; i < to && i < text.size(); ++i) width += Advance(text[i]);
  return width;
}

// Fills as many characters as fit, then breaks after the last space on the line if any: with
// 10-pixel characters and width 50, "aaa bbbbb" becomes "aaa " and "bbbbb"; an empty paragraph
// still gets one empty line.
void EditView::BreakParagraph(const std::string& text, std::size_t start, std::size_t end, int width, bool wrap) {
  if (!wrap || start == end) {
    m_lines.push_back(Line{start, end});
    return;
  }
  std::size_t pos = start;
  while (pos < end) {
    int used = 0;
    std::size_t stop = pos;
    std::size_t after_blank = 0;
    while (stop < end && used + Advance(text[stop]) <= width) {
      used += Advance(text[stop]);
      if (text[stop] == ' ') after_blank = stop + 1;
      ++stop;
    }
    if (stop < end) {
      if (stop == pos) {
        stop = pos + 1;  // a character wider than the line still takes one line
      } else if (after_blank > pos) {
        stop = after_blank;
      }
    }
    m_lines.push_back(Line{pos, stop});
    pos = stop;
  }
}

void EditView::Layout(const std::string& text, int width, bool multiline, bool wrap) {
  m_lines.clear();
  if (!multiline) {
    m_lines.push_back(Line{0, text.size()});
    return;
  }
  std::size_t start = 0;
  for (;;) {
    std::size_t brk = text.find('\n', start);
    std::size_t end = brk == std::string::npos ? text.size() : brk;
    std::size_t content_end = end > start && text[end - 1] == '\r' ? end - 1 : end;
    BreakParagraph(text, start, content_end, std::max(width, 1), wrap);
    if (brk == std::string::npos) break;
    start = brk + 1;
  }
  if (first_line >= m_lines.size()) first_line = m_lines.size() - 1;
}

// The last line starting at or before pos, so a boundary shared by two wrapped lines belongs to
// the later one.
std::size_t EditView::LineOf(std::size_t pos) const {
  for (std::size_t i = m_lines.size(); i-- > 0;) {
    if (pos >= m_lines[i].start) return i;
  }
  return 0;
}

int EditView::XOf(const std::string& text, std::size_t pos) const {
  const Line& line = m_lines[LineOf(pos)];
  return Width(text, line.start, std::min(pos, line.end));
}

std::size_t EditView::PosAt(const std::string& text, std::size_t line_index, int x) const {
  const Line& line = m_lines[std::min(line_index, m_lines.size() - 1)];
  int used = 0;
  for (std::size_t i = line.start; i < line.end; ++i) {
    int advance = Advance(text[i]);
    // Rounds to the nearer boundary: with 10-pixel advances, x 14 is past the first character's
    // midpoint but before the second's, giving start + 1.
    if (x < used + advance / 2) return i;
    used += advance;
  }
  return line.end;
}

}  // namespace platform::user
