// XmlParse: builds an xml tree from the scanner's tokens. An element's text is the text
// after its last child, without its leading tabs, line feeds and blanks and without a
// trailing run of blanks; attributes, comments, CDATA sections and processing
// instructions leave no trace. End tags close the innermost open element whatever their
// name.
//
// For files the parse can leave parts in the file: the children of the elements deeper
// than maxLevel and the texts longer than maxContents. The node then keeps the exact byte
// range (no attributes, no blanks passed over), so that loading the part later gives what
// a full parse gives.
#pragma once

#include <algorithm>
#include <cstring>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>

#include "common/log/log.h"
#include "common/xml/xml.h"
#include "common/xml/xmlscanner.h"

template <class S>
class XmlParser {
 public:
  static constexpr size_t kKeyLength = 15;

  XmlParser(XmlScanner<S>& scanner, xml& tree, DWORD maxContents, int maxLevel, bool stop)
      : m_scanner(scanner), m_tree(tree), m_maxContents(maxContents), m_maxLevel(maxLevel), m_stop(stop) {}

  bool Run() {
    if (m_maxLevel < 1) {
      LOG_C("Skip < 1\n");
      return false;
    }
    if (m_maxLevel != xml::kNoLevelLimit && m_tree.GetKeyLevel() > static_cast<DWORD>(m_maxLevel) + 1) {
      LOG_W("Lookup error %u\n", m_tree.GetKeyLevel());
      return false;
    }
    for (;;) {
      int token = m_scanner.GetToken();
      if (m_skipStartPending && token != kXmlAttribute) {
        m_skipped->SetFileRange(m_scanner.GetTagEnd(), 0);
        m_skipStartPending = false;
      }
      switch (token) {
        case kXmlEnd:
          return AtEnd();
        case kXmlError:
          LOG_W("ERROR\n");
          return false;
        case kXmlTagStart:
          if (!OnTagStart()) return false;
          break;
        case kXmlTagEnd: {
          bool finished = false;
          if (!OnTagEnd(&finished)) return false;
          if (finished) return true;
          break;
        }
        case kXmlWord:
          OnWord();
          break;
        case kXmlSpace:
          OnSpace();
          break;
        case kXmlProcessingEnd:
          ResetText();
          break;
        default:
          break;
      }
      m_previous = token;
    }
  }

 private:
  static constexpr std::uint64_t kNone = ~std::uint64_t{0};

  bool AtEnd() {
    if (m_level == 0) return true;
    LOG_W("Tag mismatch %i\n", m_level);
    return false;
  }

  bool OnTagStart() {
    if (m_level == -1) {
      m_level = 1;
    } else if (m_level == 0) {
      LOG_W("Dual ROOT\n");
      return false;
    } else {
      ++m_level;
    }
    if (!m_skipping) {
      if (!m_tree.StartTag(m_scanner.GetTagName(), 0)) {
        LOG_W("Failed to starttag\n");
        return false;
      }
      NoteDroppedText();
    }
    ResetText();
    if (m_level > m_maxLevel && !m_skipping) {
      m_skipping = true;
      m_skipLevel = m_level;
      m_skipped = m_tree.GetCurrent();
      m_skipped->SetFlags(xmlitem::kChildrenOnDisk, 0);
      m_skipStartPending = true;
      m_lastEnd = 0;
    }
    return true;
  }

  bool OnTagEnd(bool* finished) {
    if (m_previous == kXmlSpace) {
      m_text.resize(m_lengthBeforeSpace);
      m_textEnd = m_endBeforeSpace;
    }
    --m_level;
    if (m_level < 0) {
      LOG_W("Level < 0\n");
      return false;
    }
    int ending = m_level + 1;
    bool inner = m_skipping && ending > m_skipLevel;
    if (m_skipping && ending == m_skipLevel) {
      m_skipping = false;
      if (m_lastEnd != 0) {
        // Children stay in the file; the element's own text is kept in memory, since the
        // node's one file range holds the children.
        m_skipped->SetFileRange(m_skipped->FileStart(), m_lastEnd);
        if (!StoreText(m_skipped, xml::kNoContentsLimit)) return false;
      } else {
        m_skipped->SetFlags(0, xmlitem::kChildrenOnDisk);
        if (!StoreText(m_skipped, m_maxContents)) return false;
      }
    } else if (!inner) {
      if (!StoreText(m_tree.GetCurrent(), m_maxContents)) return false;
    }
    if (!CaptureKey()) return false;
    if (m_level > 0 && !inner) m_tree.EndTag();
    m_lastEnd = m_scanner.GetPosition();
    ResetText();
    *finished = m_stop && m_level == 0;
    return true;
  }

  bool CaptureKey() {
    DWORD keyLevel = m_tree.GetKeyLevel();
    if (keyLevel == 0 || static_cast<DWORD>(m_level) != keyLevel) return true;
    if (std::strcmp(m_scanner.GetTagName(), m_tree.GetKeyName()) != 0) return true;
    xmlitem* record = m_skipping ? m_skipped : m_tree.GetCurrent()->GetParent();
    return m_tree.AddKey(m_text.data(), std::min(m_text.size(), kKeyLength), record);
  }

  bool StoreText(xmlitem* node, DWORD limit) {
    size_t length = m_text.size();
    if (length == 0) return true;
    if (length > limit) {
      std::uint64_t start = m_textStart == kNone ? m_textEnd : m_textStart;
      node->SetFileRange(start, m_textEnd);
      node->SetFlags(xmlitem::kContentsOnDisk, 0);
      return true;
    }
    size_t lead = 0;
    while (lead < length && (m_text[lead] == '\t' || m_text[lead] == '\n' || m_text[lead] == ' ')) ++lead;
    try {
      node->SetContents(std::string_view(m_text).substr(lead));
    } catch (const std::bad_alloc&) {
      LOG_W("Failed to add contents\n");
      return false;
    }
    return true;
  }

  // Text between elements before a child's start tag is dropped; say so when it is more
  // than blanks.
  void NoteDroppedText() {
    size_t first = m_text.find_first_not_of(" \t\n\r\f");
    if (first == std::string::npos) return;
    LOG_D("Contents before %s (%i)\n", m_scanner.GetTagName(), static_cast<int>(first));
  }

  void OnWord() {
    if (m_textStart == kNone) m_textStart = m_scanner.GetTokenStart();
    m_text.append(m_scanner.GetValue(), m_scanner.GetValueLength());
    m_textEnd = m_scanner.GetPosition();
  }

  void OnSpace() {
    if (m_previous != kXmlSpace) {
      m_lengthBeforeSpace = m_text.size();
      m_endBeforeSpace = m_textEnd;
    }
    if (m_textStart == kNone && m_scanner.GetKeptStart() != XmlScanner<S>::kNoPosition)
      m_textStart = m_scanner.GetKeptStart();
    m_text.append(m_scanner.GetValue(), m_scanner.GetValueLength());
    m_textEnd = m_scanner.GetPosition();
  }

  void ResetText() {
    m_text.clear();
    m_textStart = kNone;
    m_textEnd = m_scanner.GetPosition();
  }

  XmlScanner<S>& m_scanner;
  xml& m_tree;
  DWORD m_maxContents;
  int m_maxLevel;
  bool m_stop;

  std::string m_text;  // grows as needed: no text is ever cut
  size_t m_lengthBeforeSpace = 0;
  std::uint64_t m_endBeforeSpace = 0;
  std::uint64_t m_textStart = kNone;  // offset of the text's first character after the blanks passed over
  std::uint64_t m_textEnd = 0;        // offset just after the text's last character
  std::uint64_t m_lastEnd = 0;        // offset after the last end tag
  int m_level = -1;
  int m_previous = kXmlEnd;
  bool m_skipping = false;
  int m_skipLevel = 0;
  xmlitem* m_skipped = nullptr;
  bool m_skipStartPending = false;
};

template <class S>
bool XmlParse(XmlScanner<S>& scanner, xml& tree, DWORD maxContents, int maxLevel, DWORD stop) {
  return XmlParser<S>(scanner, tree, maxContents, maxLevel, stop != 0).Run();
}

// Reads the text of a part left in the file exactly as the parser gathers it: the runs of
// words and blanks, with comments and CDATA sections passed over. False at a token a text
// cannot hold.
template <class S>
bool XmlReadText(XmlScanner<S>& scanner, std::string& out) {
  for (;;) {
    switch (scanner.GetToken()) {
      case kXmlEnd:
        return true;
      case kXmlWord:
      case kXmlSpace:
        out.append(scanner.GetValue(), scanner.GetValueLength());
        break;
      case kXmlProcessingEnd:
        out.clear();
        break;
      case kXmlError:
      case kXmlTagStart:
      case kXmlTagEnd:
        return false;
      default:
        break;
    }
  }
}
