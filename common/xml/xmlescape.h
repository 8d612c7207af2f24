// The five standard entities of the XML store: escaping for names and saved texts, the
// entity lookup the scanner decodes with, and XmlUnescape for texts held in memory.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/xml/xmlchars.h"

// The character an entity name ("amp", "lt", "gt", "apos", "quot") stands for, or -1.
int XmlEntityChar(const char* name, size_t length);

// Bytes that escaping adds to text: 5 for '"' and '\'', 4 for '&', 3 for '<' and '>'.
size_t XmlEscapedExtra(std::string_view text);
// Appends text to out with '"', '&', '\'', '<' and '>' written as entities.
void XmlEscape(std::string_view text, std::string& out);

// The entity written for c, or an empty text for a character written as it is.
inline std::string_view XmlEntityOf(char c) {
  switch (c) {
    case '"':
      return "&quot;";
    case '&':
      return "&amp;";
    case '\'':
      return "&apos;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    default:
      return {};
  }
}

// Hands text to put (a callable taking a std::string_view and returning bool) in pieces:
// runs of plain characters as they are, the five characters as entities. Stops at the
// first piece put refuses.
template <class Put>
bool XmlEscapeTo(std::string_view text, Put&& put) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  size_t n = text.size();
  for (size_t i = 0;;) {
    size_t run = XmlRunOf<kXmlEscaped, false>(p + i, n - i);
    if (run > 0 && !put(text.substr(i, run))) return false;
    i += run;
    if (i == n) return true;
    if (!put(XmlEntityOf(text[i]))) return false;
    ++i;
  }
}

// Decodes the five entities of text in place and NUL-terminates it at its new end; returns
// the number of bytes removed. length 0 means the whole text with its NUL. Any other
// '&' is a 'W' entry "Illigal escape sequence\n" and stays in the text as written; the
// result is then -1. A negative length is 'C' "Len < 0" and 0.
int XmlUnescape(char* text, int length);
