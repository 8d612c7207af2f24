// Building a tree: tags, texts and the typed adders.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "common/datetime/datetime.h"
#include "common/log/log.h"
#include "common/xml/xml.h"
#include "common/xml/xmlarena.h"
#include "common/xml/xmlchars.h"
#include "common/xml/xmltrace.h"

namespace {

constexpr size_t kMaxTagName = 79;

// Characters an XML name may hold but not begin with.
bool IsNoNameStart(unsigned char c) { return (c >= '0' && c <= '9') || c == '.' || c == '-'; }

// The tag-name rule in one pass over the name: false after a 'W' entry saying what is
// wrong. A name that passes is an XML name that needs no escaping, so a saved tree reads
// back with the same names. With plainChars the caller has seen that every character
// passes, so only the first character and the length are tested.
[[gnu::always_inline]] inline bool CheckName(std::string_view name, bool plainChars) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(name.data());
  size_t n = name.size();
  if (n == 0) {
    LOG_W("Empty tag name\n");
    return false;
  }
  if (IsNoNameStart(p[0])) {
    LOG_W("Invalid first char %02X ('%c')\n", p[0], p[0]);
    return false;
  }
  size_t i = plainChars ? n : XmlRunOf<kXmlStopsPlainName, false>(p, n);
  if (i < n) {
    if (p[i] < 0x20)
      LOG_W("Chars below 0x20\n");
    else
      LOG_W("Invalid TAG char %02X\n", p[i]);
    return false;
  }
  if (n > kMaxTagName) {
    // A name from a file or the machine: a warning, never the end of the program.
    LOG_W("String too long\n");
    return false;
  }
  return true;
}

}  // namespace

bool xml::CheckTagName(const char* name) { return name && CheckName(name, false); }

bool xml::StartTag(const char* name, DWORD flags) { return name && StartTag(std::string_view(name), flags); }

bool xml::StartTag(std::string_view name, DWORD flags) {
  // A name that passes the rule holds nothing to escape; a raw one is stored as given.
  constexpr bool escape = false;
  if (!(flags & xmlitem::kRawName) && !CheckName(name, flags & kPlainName)) return false;
  if (!m_root) {
    XML_T("Creating root\n");
    XmlItemPtr root = xmlitem::Create(m_arena, name, escape);
    if (!root) {
      LOG_C("Failed to create root\n");
      return false;
    }
    m_root = std::move(root);
    m_current = m_root.get();
  } else {
    xmlitem* child = m_current->AddChild(name, escape);
    if (!child) {
      LOG_C("Failed to add child\n");
      return false;
    }
    m_current = child;
  }
  // Counted only once the node exists, so that Close never ends one tag too many.
  ++m_nesting;
  return true;
}

bool xml::EndTagAtRoot() {
  if (m_current) LOG_W("Cannot end root\n");
  return false;
}

void xml::Close() {
  XML_T("Close\n");
  while (m_nesting > 1)
    if (!EndTag()) break;
}

namespace {

bool StoreContents(xmlitem* node, const char* text) {
  try {
    node->SetContents(text);
  } catch (const std::bad_alloc&) {
    LOG_C("Error in malloc %i\n", static_cast<int>(std::strlen(text)));
    return false;
  }
  return true;
}

}  // namespace

bool xml::SetContents(const char* text) { return m_current && StoreContents(m_current, text); }

bool xml::SetValue(const char* tag, const char* text, DWORD flags) {
  xmlitem* node = Find(tag);
  if (!node) {
    if (flags & kAddMissing) return AddValue(tag, text);
    LOG_W("Tag not found\n");
    return false;
  }
  return StoreContents(node, text);
}

bool xml::AddValue(const char* tag, const char* text) {
  if (!StartTag(tag, 0)) return false;
  SetContents(text);
  EndTag();
  return true;
}

bool xml::AddInt(const char* tag, int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%i", value);
  return AddValue(tag, text);
}

bool xml::AddUInt(const char* tag, DWORD value) {
  char text[16];
  std::snprintf(text, sizeof text, "%u", value);
  return AddValue(tag, text);
}

bool xml::AddDate(const char* tag, const DateTimeRec* value) {
  char text[64];
  FormatDateTimeRec(value, text);
  return AddValue(tag, text);
}

bool xml::AddFormatted(const char* tag, const char* fmt, ...) {
  char text[128];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(text, sizeof text, fmt, args);
  va_end(args);
  return AddValue(tag, text);
}

bool xml::SetDate(const char* tag, const DateTimeRec* value, DWORD flags) {
  char text[64];
  FormatDateTimeRec(value, text);
  return SetValue(tag, text, flags);
}

bool xml::AddBytes(const char* tag, const BYTE* data, DWORD n) {
  if (!StartTag(tag, 0)) {
    LOG_W("Error adding tag %s\n", tag);
    return false;
  }
  if (!m_current->AllocContents(static_cast<size_t>(n) * 2 + n / 40 + 10)) {
    LOG_W("Error adding rawContents\n");
    EndTag();
    return false;
  }
  static const char kHex[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(static_cast<size_t>(n) * 2 + n / 40);
  for (DWORD i = 0; i < n; ++i) {
    text.push_back(kHex[data[i] >> 4]);
    text.push_back(kHex[data[i] & 0xF]);
    if ((i + 1) % 40 == 0) text.push_back('\n');
  }
  m_current->SetContents(text);  // fits the room made above
  EndTag();
  return true;
}
