// Where the edit control's text stands on screen, free of windows: lines (one for a
// single-line edit; paragraphs broken at "\r\n" and, when wrapping, at word boundaries to
// the width), pixel positions of characters from their advances, and the scroll state.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace platform::user {

class EditView {
 public:
  struct Line {
    std::size_t start = 0;
    std::size_t end = 0;  // the line break is not part of the line
  };

  // Advance widths in pixels of every byte value, from the font.
  void SetAdvances(const std::array<int, 256>& advances) { m_advances = advances; }
  int Advance(char c) const { return m_advances[static_cast<unsigned char>(c)]; }
  int Width(const std::string& text, std::size_t from, std::size_t to) const;

  void Layout(const std::string& text, int width, bool multiline, bool wrap);
  const std::vector<Line>& Lines() const { return m_lines; }
  std::size_t LineOf(std::size_t pos) const;
  // Pixels from the start of its line to pos.
  int XOf(const std::string& text, std::size_t pos) const;
  // The character boundary nearest to x (pixels from the start of the line).
  std::size_t PosAt(const std::string& text, std::size_t line, int x) const;

  // Scrolling: the first line shown (multi-line), pixels scrolled (single-line).
  std::size_t first_line = 0;
  int x_offset = 0;

 private:
  void BreakParagraph(const std::string& text, std::size_t start, std::size_t end, int width, bool wrap);

  std::array<int, 256> m_advances{};
  std::vector<Line> m_lines{Line{}};
};

}  // namespace platform::user
