// Filling a tree from a file or a text in memory, and the key table.
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "common/fileutil/checksum.h"
#include "common/log/log.h"
#include "common/xml/xml.h"
#include "common/xml/xmlparser.h"
#include "common/xml/xmlstreams.h"
#include "common/xml/xmltrace.h"
#include "platform/kernel/regular_stream.h"

bool xml::Open(const char* file, DWORD maxContents, int maxLevel, DWORD stop) {
  // Parts of the tree left in its first file would be read from this one, at the first
  // one's places: the tree starts afresh instead. The key asked for stays.
  if (HasPartsInFile()) {
    std::string keyName = std::move(m_keyName);
    DWORD keyLevel = m_keyLevel;
    Clear();
    m_keyName = std::move(keyName);
    m_keyLevel = keyLevel;
  }
  try {
    m_fileName = file;
  } catch (const std::bad_alloc&) {
    LOG_W("Error allocating buffer for Filename\n");
    return false;
  }
  // The name is recorded before the file is opened, so it stays set when the open fails.
  m_hasFileName = true;
  XmlScanner<XmlFileStream> scanner;
  if (!scanner.Stream().Open(file)) {
    LOG_W("Could not open file\n");
    return false;
  }
  // The parse happens after the source is kept, so nodes it leaves on disk can later be loaded
  // through this same file.
  m_source = scanner.Stream().Source();
  return XmlParse(scanner, *this, maxContents, maxLevel, stop);
}

bool xml::HasPartsInFile() const {
  // Walked without recursion: trees may be deep.
  for (const xmlitem* node = m_root.get(); node;) {
    DWORD flags = node->Flags();
    if ((flags & (xmlitem::kContentsOnDisk | xmlitem::kChildrenOnDisk)) && !(flags & xmlitem::kRangeInMemory)) return true;
    if (const xmlitem* child = node->FirstChildInMemory()) {
      node = child;
      continue;
    }
    while (node && !node->GetNext()) node = node->GetParent();
    if (node) node = node->GetNext();
  }
  return false;
}

bool xml::LoadFromBuffer(const char* text, DWORD length, DWORD maxContents, int maxLevel, DWORD stop) {
  XmlScanner<XmlMemStream> scanner;
  scanner.Stream().Open(text, length);
  return XmlParse(scanner, *this, maxContents, maxLevel, stop);
}

bool xml::LoadElementFromBuffer(const char* name, const char* text, DWORD length) {
  // Built by appending: g++ 12 at -O3 takes "<" + std::string for an overlapping copy.
  bool bare = name[0] != '<';
  std::string startTag(bare ? "<" : "");
  startTag.append(name).append(bare ? ">" : "");
  std::string endTag("</");
  endTag.append(startTag, 1, std::string::npos);
  // Searched within length only, the end tag after the start tag.
  std::string_view whole(text, length);
  size_t start = whole.find(startTag);
  if (start == std::string_view::npos) {
    LOG_W("StartTag not found\n");
    return false;
  }
  size_t end = whole.find(endTag, start + startTag.size());
  if (end == std::string_view::npos) {
    LOG_W("EndTag not found\n");
    return false;
  }
  // For text "x<a>1</a>" and name "a": start is 1, end is 5, and size is 5 + 4 - 1 = 8, which is
  // exactly "<a>1</a>".
  size_t size = end + endTag.size() - start;
  LOG_D("Found both - %i bytes\n", static_cast<int>(size));
  return LoadFromBuffer(text + start, static_cast<DWORD>(size), kNoContentsLimit, kNoLevelLimit, 0);
}

bool xml::LoadElementFromFile(const char* name, const char* file) {
  std::FILE* stream = platform::kernel::OpenRegularStream(file);
  if (!stream) {
    LOG_W("Error reading xmlfile %s\n", file);
    return false;
  }
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(stream, std::fclose);
  // The size comes from seeking to the end of the file and is -1 when the seek fails.
  long size = std::fseek(stream, 0, SEEK_END) == 0 ? std::ftell(stream) : -1;
  if (size < 0 || std::fseek(stream, 0, SEEK_SET) != 0) {
    LOG_W("Error reading xmlfile %s\n", file);
    return false;
  }
  if (size == 0) {
    // Nothing was loaded: a failure, not an empty success.
    LOG_W("Scanning 0 file\n");
    return false;
  }
  XML_T("Allocating %i bytes for file\n", static_cast<int>(size + 1));
  std::string buffer;
  try {
    buffer.resize(static_cast<size_t>(size));
  } catch (const std::exception&) {
    LOG_W("Alloc error\n");
    return false;
  }
  // A short read fails the whole load.
  if (std::fread(buffer.data(), 1, buffer.size(), stream) != buffer.size()) {
    LOG_W("Read error\n");
    return false;
  }
  bool loaded = LoadElementFromBuffer(name, buffer.c_str(), static_cast<DWORD>(buffer.size()));
  // The current node is reset to the root whether or not the element was loaded.
  GoRoot();
  return loaded;
}

bool xml::SetKey(const char* name, DWORD level) {
  try {
    m_keyName = name;
  } catch (const std::bad_alloc&) {
    LOG_W("Malloc err\n");
    return false;
  }
  m_keyLevel = level;
  return true;
}

bool xml::AddKey(const char* text, size_t length, xmlitem* record) {
  // Keys are filed under their CRC32 in a multimap. Texts with the same CRC are told apart by
  // comparing the text itself. An existing key is not replaced: a 'W' entry is logged and the
  // result is false.
  DWORD crc = Crc32(reinterpret_cast<const BYTE*>(text), static_cast<DWORD>(length));
  std::string_view key(text, length);
  auto [first, last] = m_symbols.equal_range(crc);
  for (auto it = first; it != last; ++it) {
    if (it->second.key == key) {
      LOG_W("Found it\n");
      return false;
    }
  }
  try {
    m_symbols.emplace(crc, KeyEntry{std::string(key), record});
  } catch (const std::bad_alloc&) {
    LOG_C("Error in malloc\n");
    return false;
  }
  return true;
}

bool xml::FindByKey(const char* key) {
  // At most kKeyLength (15) characters are used, the same cut that CaptureKey applies when storing
  // a key. A longer key therefore matches on its first 15 characters.
  std::string_view text(key, strnlen(key, XmlParser<XmlMemStream>::kKeyLength));
  DWORD crc = Crc32(reinterpret_cast<const BYTE*>(text.data()), static_cast<DWORD>(text.size()));
  auto [first, last] = m_symbols.equal_range(crc);
  for (auto it = first; it != last; ++it) {
    if (it->second.key != text) continue;
    // A found key makes its record the current node.
    m_current = it->second.record;
    return true;
  }
  return false;
}

bool xml::FindByKey(DWORD key) {
  char text[16];
  // The key is written in decimal, for example 42 as "42"; the largest 32-bit value needs 10
  // digits, which fits in 16 bytes.
  std::snprintf(text, sizeof text, "%u", key);
  return FindByKey(text);
}
