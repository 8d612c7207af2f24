/*
 * Parses a small HTML subset into styled runs in one left-to-right pass. Parser keeps depth
 * counters for bold, italic and underline and a stack of font colours. Each character, decoded
 * entity or collapsed blank extends the last run while the style stays the same, and starts a new
 * run when it changes. Whitespace collapses to one blank and is dropped at a line's start; a
 * trailing blank is trimmed before each <BR> and at the end. Unknown tags vanish, while a '<' or
 * '&' that opens no tag or known entity stays as text.
 */
#include "platform/kits/html_text.h"

#include <strings.h>

#include <cctype>
#include <charconv>

#include "platform/kits/xnamed_colors.h"

namespace platform::kits {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
bool IsAlpha(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool IsAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

bool Equal(std::string_view a, const char* b) {
  // Comparing lengths first keeps "B" from matching "BR"; case is ignored.
  return a.size() == std::char_traits<char>::length(b) && strncasecmp(a.data(), b, a.size()) == 0;
}

void AppendUtf8(std::string& out, char32_t code) {
  // Standard UTF-8 encoding. Example: 0xE9 falls in the two-byte range and becomes 0xC3 0xA9.
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The text an entity name (between '&' and ';') stands for, or nullopt.
std::optional<std::string> EntityText(std::string_view name) {
  struct Named {
    const char* name;
    const char* text;
  };
  static constexpr Named kNamed[] = {
      {"bull", "\xE2\x80\xA2"}, {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"nbsp", "\xC2\xA0"},
  };
  for (const Named& n : kNamed)
    if (name == n.name) return std::string(n.text);
  // Numeric forms are '#' with decimal digits or "#x" with hex digits; "#65" and "#x41" both give
  // "A".
  if (name.size() < 2 || name[0] != '#') return std::nullopt;
  bool hex = name[1] == 'x' || name[1] == 'X';
  std::string_view digits = name.substr(hex ? 2 : 1);
  std::uint32_t code = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
  // Empty digits, a sign, trailing characters and values too large for 32 bits are all refused.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  // Zero, values past the Unicode range and surrogate halves are refused, so the entity stays as
  // text.
  if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
  std::string text;
  AppendUtf8(text, code);
  return text;
}

// The value of attribute `name` in a tag's attribute text, or empty.
std::string AttributeValue(std::string_view attributes, const char* name) {
  size_t i = 0;
  while (i < attributes.size()) {
    while (i < attributes.size() && !IsAlpha(attributes[i])) ++i;
    size_t start = i;
    while (i < attributes.size() && (IsAlnum(attributes[i]) || attributes[i] == '-')) ++i;
    std::string_view key = attributes.substr(start, i - start);
    while (i < attributes.size() && IsSpace(attributes[i])) ++i;
    // A key with no '=' after it has no value and cannot match; scanning resumes from here.
    if (i >= attributes.size() || attributes[i] != '=') continue;
    ++i;
    while (i < attributes.size() && IsSpace(attributes[i])) ++i;
    size_t value_start = i;
    size_t value_end;
    // A quoted value may hold spaces and ends at the matching quote or at the end of the text; an
    // unquoted value ends at whitespace, so COLOR="dark red" is read whole.
    if (i < attributes.size() && (attributes[i] == '"' || attributes[i] == '\'')) {
      char quote = attributes[i];
      value_start = ++i;
      while (i < attributes.size() && attributes[i] != quote) ++i;
      value_end = i;
      if (i < attributes.size()) ++i;
    } else {
      while (i < attributes.size() && !IsSpace(attributes[i])) ++i;
      value_end = i;
    }
    // The first attribute whose key matches, case ignored, wins.
    if (Equal(key, name)) return std::string(attributes.substr(value_start, value_end - value_start));
  }
  return {};
}

class Parser {
 public:
  std::vector<HtmlRun> Run(std::string_view html) {
    size_t i = 0;
    while (i < html.size()) {
      char c = html[i];
      // Tag and Entity move i themselves when they succeed; otherwise the character is taken as
      // text.
      if (c == '<' && Tag(html, &i)) continue;
      if (c == '&' && Entity(html, &i)) continue;
      if (IsSpace(c)) {
        Space();
      } else {
        Append(std::string_view(&html[i], 1));
      }
      ++i;
    }
    TrimTrailingSpace();
    return std::move(m_runs);
  }

 private:
  HtmlStyle Current() const {
    HtmlStyle style;
    style.bold = m_bold > 0;
    style.italic = m_italic > 0;
    style.underline = m_underline > 0;
    if (!m_colors.empty()) style.color = m_colors.back();
    return style;
  }

  void Append(std::string_view text) {
    HtmlStyle style = Current();
    // A run is extended only while its style is equal; a break run always ends it.
    if (m_runs.empty() || m_runs.back().line_break || !(m_runs.back().style == style)) {
      m_runs.push_back(HtmlRun{std::string(), style, false});
    }
    m_runs.back().text += text;
    m_at_line_start = false;
    // Remembers whether the last thing appended was the collapsed blank, so further whitespace
    // adds nothing.
    m_after_space = text == " ";
  }

  void Space() {
    // Example: "a \n\t b" gives "a b", and whitespace at the start or right after a <BR> is
    // dropped.
    if (!m_at_line_start && !m_after_space) Append(" ");
  }

  void TrimTrailingSpace() {
    if (m_runs.empty() || m_runs.back().line_break) return;
    std::string& text = m_runs.back().text;
    if (!text.empty() && text.back() == ' ') text.pop_back();
    // A run that held only the blank is removed rather than left empty.
    if (text.empty()) m_runs.pop_back();
  }

  void Break() {
    TrimTrailingSpace();
    // Break runs carry the default style, so text never merges into them.
    m_runs.push_back(HtmlRun{std::string(), HtmlStyle(), true});
    m_at_line_start = true;
    m_after_space = false;
  }

  // A tag at *i; false (nothing consumed) when the '<' starts none.
  bool Tag(std::string_view html, size_t* i) {
    size_t pos = *i + 1;
    // A backslash is accepted like '/' to start a closing tag.
    bool closing = pos < html.size() && (html[pos] == '/' || html[pos] == '\\');
    if (closing) ++pos;
    // A '<' followed by a non-letter, as in "a < b", stays text.
    if (pos >= html.size() || !IsAlpha(html[pos])) return false;
    size_t end = html.find('>', pos);
    // Without a later '>', the '<' is kept as text.
    if (end == std::string_view::npos) return false;
    size_t name_end = pos;
    while (name_end < end && IsAlnum(html[name_end])) ++name_end;
    std::string_view name = html.substr(pos, name_end - pos);
    std::string_view attributes = html.substr(name_end, end - name_end);
    *i = end + 1;
    Apply(name, attributes, closing);
    return true;
  }

  void Apply(std::string_view name, std::string_view attributes, bool closing) {
    int step = closing ? -1 : 1;
    // Depths never drop below zero, so a stray closing tag cannot cancel a later opening one.
    auto count = [step](int* depth) { *depth = std::max(0, *depth + step); };
    if (Equal(name, "B") || Equal(name, "STRONG")) {
      count(&m_bold);
    } else if (Equal(name, "I") || Equal(name, "EM")) {
      count(&m_italic);
    } else if (Equal(name, "U")) {
      count(&m_underline);
    } else if (Equal(name, "BR")) {
      if (!closing) Break();
    } else if (Equal(name, "FONT")) {
      if (closing) {
        // A closing FONT pops one colour; with none pushed it does nothing.
        if (!m_colors.empty()) m_colors.pop_back();
        return;
      }
      CXNamedColors color(AttributeValue(attributes, "COLOR").c_str());
      // A FONT without a colour we know keeps the colour it is in, so its end tag still
      // pairs with it.
      std::optional<COLORREF> current = m_colors.empty() ? std::nullopt : m_colors.back();
      m_colors.push_back(color.IsValid() ? std::optional<COLORREF>(color.GetRGB()) : current);
    }
  }

  // An entity at *i; false (nothing consumed) when it is none we know.
  bool Entity(std::string_view html, size_t* i) {
    size_t end = html.find(';', *i + 1);
    // A ';' more than 12 characters after the '&' does not end an entity, so a lone '&' in text is
    // not tied to some distant ';'.
    if (end == std::string_view::npos || end - *i > 12) return false;
    std::optional<std::string> text = EntityText(html.substr(*i + 1, end - *i - 1));
    if (!text) return false;
    Append(*text);
    *i = end + 1;
    return true;
  }

  std::vector<HtmlRun> m_runs;
  int m_bold = 0;
  int m_italic = 0;
  int m_underline = 0;
  std::vector<std::optional<COLORREF>> m_colors;
  // Starting true drops whitespace at the start of the text.
  bool m_at_line_start = true;
  bool m_after_space = false;
};

}  // namespace

// A fresh Parser on each call, so no state carries over between texts.
std::vector<HtmlRun> ParseHtml(std::string_view html) { return Parser().Run(html); }

std::string PlainText(const std::vector<HtmlRun>& runs) {
  std::string text;
  // Break runs become newlines, and styles are dropped.
  for (const HtmlRun& run : runs) text += run.line_break ? std::string("\n") : run.text;
  return text;
}

}  // namespace platform::kits
