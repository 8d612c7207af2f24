/*
 * Translates between characters and the five predefined XML entities: it looks up an entity name,
 * counts the extra length that escaping adds, appends escaped text to a string, and decodes a text
 * in place.
 */
#include "common/xml/xmlescape.h"

#include <cstring>

#include "common/log/log.h"

namespace {

struct Entity {
  const char* name;
  size_t length;
  char ch;
};

constexpr Entity kEntities[] = {
    {"gt", 2, '>'}, {"lt", 2, '<'}, {"amp", 3, '&'}, {"apos", 4, '\''}, {"quot", 4, '"'},
};

// Longest entity name the scanner reads, as in the text "&quot;".
constexpr int kMaxEntityName = 31;

}  // namespace

// A name must match both in length and in bytes, so "am" never matches "amp". The result is the
// character as 0 to 255, or -1 when the name is unknown.
int XmlEntityChar(const char* name, size_t length) {
  for (const Entity& e : kEntities)
    if (e.length == length && std::memcmp(e.name, name, length) == 0) return static_cast<unsigned char>(e.ch);
  return -1;
}

size_t XmlEscapedExtra(std::string_view text) {
  size_t extra = 0;
  for (char c : text)
    if (std::string_view e = XmlEntityOf(c); !e.empty()) extra += e.size() - 1;
  return extra;
}

void XmlEscape(std::string_view text, std::string& out) {
  XmlEscapeTo(text, [&out](std::string_view piece) {
    out.append(piece);
    return true;
  });
}

// Decodes in place; the write index never passes the read index. Length 0 takes the text with its
// NUL: "a&lt;b" gives n 7 and out 4 ("a<b" and the NUL), so 3 are removed. If any entity is
// unknown the result is -1, although the rest is still decoded.
int XmlUnescape(char* text, int length) {
  if (length < 0) {
    LOG_C("Len < 0");
    return 0;
  }
  size_t n = length == 0 ? std::strlen(text) + 1 : static_cast<size_t>(length);
  size_t out = 0;
  bool illegal = false;
  for (size_t in = 0; in < n;) {
    char c = text[in];
    if (c != '&') {
      text[out++] = c;
      ++in;
      continue;
    }
    size_t semi = in + 1;
    while (semi < n && semi - in - 1 < kMaxEntityName && text[semi] != ';') ++semi;
    int decoded = semi < n && text[semi] == ';' ? XmlEntityChar(text + in + 1, semi - in - 1) : -1;
    if (decoded < 0) {
      // Kept as written, so a text is never shortened by a sequence this store cannot read.
      LOG_W("Illigal escape sequence\n");
      illegal = true;
      text[out++] = c;
      ++in;
      continue;
    }
    text[out++] = static_cast<char>(decoded);
    in = semi + 1;
  }
  size_t removed = n - out;
  if (out < n) text[out] = 0;
  return illegal ? -1 : static_cast<int>(removed);
}
