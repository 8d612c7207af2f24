// Regexp::Substitute: a text built from a template and the parts of the last match.
#include "common/regexp/regexp.h"

#include <cstring>
#include <string>

#include "common/regexp/regexp_program.h"

using namespace regexp_node;

void Regexp::Substitute(const char* source, char* dest, int maxLength, size_t destSize) {
  if (!m_program || source == nullptr || dest == nullptr || destSize == 0) {
    Error("NULL parm to regsub");
    return;
  }
  if (m_program->code[0] != kMagic) {
    Error("damaged regexp fed to regsub");
    return;
  }
  // Built apart and copied at the end: callers pull a group out of a subject into the
  // very buffer that holds it, and writing part by part would overwrite later parts.
  const size_t room = destSize - 1;
  std::string out;
  for (const char* s = source; *s != '\0' && out.size() < room;) {
    char c = *s++;
    int number = -1;
    if (c == '&') {
      number = 0;
    } else if (c == '\\' && *s >= '0' && *s <= '9') {
      number = *s++ - '0';
    }
    if (number < 0) {
      if (c == '\\' && (*s == '\\' || *s == '&')) c = *s++;
      out += c;
      continue;
    }
    const char* from = m_program->start[number];
    const char* to = m_program->end[number];
    if (from == nullptr || to == nullptr || to < from) continue;
    size_t length = static_cast<size_t>(to - from);
    if (maxLength >= 0 && length > static_cast<size_t>(maxLength)) length = maxLength;
    if (std::memchr(from, '\0', length) != nullptr) {
      Error("damaged match string");
      break;
    }
    out.append(from, length);
  }
  const size_t length = out.size() < room ? out.size() : room;
  std::memcpy(dest, out.data(), length);
  dest[length] = '\0';
}
