// Character classes of the XML store, one table lookup per character, so that runs of
// plain characters (words, blanks, names) are taken in one tight loop instead of a chain
// of comparisons per character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Blank characters of the scanner: tab, line feed, form feed, carriage return, space.
inline bool XmlIsBlank(int c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\f'; }

enum : unsigned char {
  kXmlEndsWord = 1,       // 0, '<', '&', a blank
  kXmlEndsName = 2,       // 0, '/', '>', a blank
  kXmlPlainBlank = 4,     // tab, line feed, space: the blanks a text passes over at its start
  kXmlNotInTagName = 8,   // what a tested tag name may not hold: every ASCII byte but letters, digits, . - _
  kXmlEscaped = 16,       // written as an entity: " & ' < >
  kXmlNul = 32,           // the end of a NUL-terminated text
  kXmlEndsText = 64,      // 0, '<', '&', carriage return, form feed: what ends a run of plain text
};

// What a tag name that needs neither the name rule's character test nor escaping never
// holds; the characters that end a name are among them.
inline constexpr unsigned char kXmlStopsPlainName = kXmlNotInTagName | kXmlEscaped;

struct XmlCharClasses {
  unsigned char of[256];
  constexpr XmlCharClasses() : of() {
    for (char c : {'\0', '<', '&'}) of[static_cast<unsigned char>(c)] |= kXmlEndsWord;
    for (char c : {'\0', '/', '>'}) of[static_cast<unsigned char>(c)] |= kXmlEndsName;
    for (char c : {' ', '\n', '\t', '\r', '\f'}) of[static_cast<unsigned char>(c)] |= kXmlEndsWord | kXmlEndsName;
    for (char c : {' ', '\n', '\t'}) of[static_cast<unsigned char>(c)] |= kXmlPlainBlank;
    // A name must read back as the same name, in this store and in any XML reader: of ASCII
    // only the characters of XML names pass (the colon of name spaces aside). Bytes from
    // 0x80 on pass: the iso-8859-1 letters of names in the machine's files.
    for (int c = 0; c < 0x80; ++c) {
      bool nameChar = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                      c == '-' || c == '_';
      if (!nameChar) of[c] |= kXmlNotInTagName;
    }
    for (char c : {'"', '&', '\'', '<', '>'}) of[static_cast<unsigned char>(c)] |= kXmlEscaped;
    of[0] |= kXmlNul;
    for (char c : {'\0', '<', '&', '\r', '\f'}) of[static_cast<unsigned char>(c)] |= kXmlEndsText;
  }
  unsigned char operator[](unsigned char c) const { return of[c]; }
};
inline constexpr XmlCharClasses kXmlChars;

// Length of the run at p of characters none of whose classes are in stop, which must
// stop at the NUL that ends the text. Four characters a round: names are short.
inline size_t XmlRunLength(const unsigned char* p, unsigned char stop) {
  for (size_t n = 0;; n += 4) {
    if (kXmlChars[p[n]] & stop) return n;
    if (kXmlChars[p[n + 1]] & stop) return n + 1;
    if (kXmlChars[p[n + 2]] & stop) return n + 2;
    if (kXmlChars[p[n + 3]] & stop) return n + 3;
  }
}

// The runs of the scanner, at most n characters from p: a word (up to 0, '<', '&' or a
// blank), a tag name (up to 0, '/', '>' or a blank), plain text (up to 0, '<', '&', CR or
// FF) and plain blanks. Four characters a round: most runs are short, and the checks of
// a round do not wait on each other.
template <unsigned char kClass, bool kWhileIn>
inline size_t XmlRunOf(const unsigned char* p, size_t n) {
  auto goesOn = [p](size_t i) { return ((kXmlChars[p[i]] & kClass) != 0) == kWhileIn; };
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    if (!goesOn(i)) return i;
    if (!goesOn(i + 1)) return i + 1;
    if (!goesOn(i + 2)) return i + 2;
    if (!goesOn(i + 3)) return i + 3;
  }
  while (i < n && goesOn(i)) ++i;
  return i;
}
inline size_t XmlWordLength(const unsigned char* p, size_t n) { return XmlRunOf<kXmlEndsWord, false>(p, n); }
inline size_t XmlNameLength(const unsigned char* p, size_t n) { return XmlRunOf<kXmlEndsName, false>(p, n); }
inline size_t XmlTextLength(const unsigned char* p, size_t n) { return XmlRunOf<kXmlEndsText, false>(p, n); }
inline size_t XmlPlainBlankLength(const unsigned char* p, size_t n) { return XmlRunOf<kXmlPlainBlank, true>(p, n); }

// Copies n bytes; short ones (names, most texts) with a few moves instead of a library call.
inline void XmlCopy(void* to, const void* from, size_t n) {
  auto* d = static_cast<unsigned char*>(to);
  auto* s = static_cast<const unsigned char*>(from);
  if (n > 16 && n <= 32) {
    unsigned char head[16], tail[16];
    std::memcpy(head, s, 16);
    std::memcpy(tail, s + n - 16, 16);
    std::memcpy(d, head, 16);
    std::memcpy(d + n - 16, tail, 16);
  } else if (n >= 8 && n <= 16) {
    std::uint64_t head, tail;
    std::memcpy(&head, s, 8);
    std::memcpy(&tail, s + n - 8, 8);
    std::memcpy(d, &head, 8);
    std::memcpy(d + n - 8, &tail, 8);
  } else if (n >= 4 && n < 8) {
    std::uint32_t head, tail;
    std::memcpy(&head, s, 4);
    std::memcpy(&tail, s + n - 4, 4);
    std::memcpy(d, &head, 4);
    std::memcpy(d + n - 4, &tail, 4);
  } else if (n < 4) {
    for (size_t i = 0; i < n; ++i) d[i] = s[i];
  } else {
    std::memcpy(d, s, n);
  }
}
