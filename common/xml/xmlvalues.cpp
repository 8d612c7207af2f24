// Reading texts from a tree: GetValue and the typed getters.
#include <cstdio>
#include <cstring>

#include "common/datetime/datetime.h"
#include "common/log/log.h"
#include "common/xml/xml.h"
#include "common/xml/xmlcontents.h"
#include "platform/types/hex_value.h"

using platform::HexValue;

// Copies the text of the node named tag, or of the current node when tag is null, into buf, cut to
// size-1 bytes and ended with a NUL. A size of -1 copies the whole text and its NUL with no bound.
bool xml::GetValue(const char* tag, char* buf, DWORD size) {
  if (size > 0) buf[0] = 0;
  xmlitem* node = tag ? Find(tag) : m_current;
  if (!node) return false;
  ContentsForRead contents(this, node);
  if (contents.Failed() || !node->HasContents()) return false;
  std::string_view text = node->Contents();
  // An empty text counts as found only when the node was looked up by name.
  if (text.empty()) return tag != nullptr;
  size_t n = text.size();
  if (size == static_cast<DWORD>(-1)) {
    std::memcpy(buf, node->ContentsText(), n + 1);
    return true;
  }
  if (size == 0) return true;
  // With size 12 and a 20-character text, 11 characters are copied and buf[11] is set to 0.
  if (n > size - 1) n = size - 1;
  std::memcpy(buf, text.data(), n);
  buf[n] = 0;
  return true;
}

bool xml::GetUInt(const char* tag, DWORD* value) {
  char text[12];
  return GetValue(tag, text) && std::sscanf(text, "%u", value) == 1;
}

bool xml::GetInt(const char* tag, LONG* value) {
  char text[12];
  // %i also takes a 0x prefix as hex and a leading 0 as octal.
  return GetValue(tag, text) && std::sscanf(text, "%i", value) == 1;
}

bool xml::GetDouble(const char* tag, double* value) {
  char text[12];
  return GetValue(tag, text) && std::sscanf(text, "%lf", value) == 1;
}

bool xml::GetBool(const char* tag, BOOL* value) {
  char text[12];
  int number = 0;
  if (!GetValue(tag, text) || std::sscanf(text, "%i", &number) != 1) return false;
  *value = number != 0;
  return true;
}

bool xml::GetHex(const char* tag, DWORD* value) {
  char text[12];
  return GetValue(tag, text) && std::sscanf(text, "%X", value) == 1;
}

bool xml::GetDate(const char* tag, DateTimeRec* value) {
  char text[32];
  return GetValue(tag, text) && ParseDateTimeRec(text, value);
}

DWORD xml::GetBytes(const char* tag, BYTE* out, DWORD max) {
  xmlitem* node = Find(tag);
  if (!node) return 0;
  ContentsForRead contents(this, node);
  if (contents.Failed() || !node->HasContents()) return 0;
  std::string_view text = node->Contents();
  DWORD count = 0;
  // Each byte comes from two hex digits, high first, and one line feed after a pair is passed
  // over. For example, "1A\n2B" gives 0x1A and 0x2B.
  for (size_t i = 0; i < text.size();) {
    int high = HexValue(text[i]);
    int low = i + 1 < text.size() ? HexValue(text[i + 1]) : -1;
    // An odd digit count or a non-hex character returns 0, as does reaching max with digits left;
    // nothing past out[max-1] is written.
    if (high < 0 || low < 0) {
      // Text from a file or the machine: a warning, never the end of the program.
      LOG_W("Error in bin format\n");
      return 0;
    }
    if (count == max) {
      LOG_W("Buffer too small for contents\n");
      return 0;
    }
    out[count++] = static_cast<BYTE>(high << 4 | low);
    i += 2;
    if (i < text.size() && text[i] == '\n') ++i;
  }
  return count;
}
