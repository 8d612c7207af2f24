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
//
// An element's text is copied once, into its node: while the words and blanks of a text
// lie one after the other in a text in memory, the parser keeps only their place.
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
      : m_scanner(scanner), m_tree(tree), m_maxContents(maxContents), m_maxLevel(maxLevel), m_stop(stop) {
    m_scanner.GatherText(true);
  }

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
        case kXmlText:
          token = OnText();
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
  // What marks a part left in the input: a range of a text in memory is never read from
  // the tree's file (which belongs to an earlier parse, if any).
  static constexpr DWORD kOnDisk = S::kPartsInFile ? 0 : xmlitem::kRangeInMemory;

  bool AtEnd() {
    if (m_level == 0) return true;
    LOG_W("Tag mismatch %i\n", m_level);
    return false;
  }

  [[gnu::always_inline]] bool OnTagStart() {
    if (m_level == -1) {
      m_level = 1;
    } else if (m_level == 0) {
      LOG_W("Dual ROOT\n");
      return false;
    } else {
      ++m_level;
    }
    if (!m_skipping) {
      if (!m_tree.StartTag(m_scanner.TagName(), m_scanner.TagNameIsPlain() ? xml::kPlainName : 0)) {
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
      m_skipped->SetFlags(kOnDisk | xmlitem::kChildrenOnDisk, 0);
      m_skipStartPending = true;
      m_lastEnd = 0;
    }
    return true;
  }

  [[gnu::always_inline]] bool OnTagEnd(bool* finished) {
    if (m_previous == kXmlSpace) {
      CutText(m_lengthBeforeSpace);
      m_textEnd = m_endBeforeSpace;
    }
    --m_level;
    if (m_level < 0) {
      LOG_W("Level < 0\n");
      return false;
    }
    if (m_skipping) {
      if (!OnSkippedTagEnd()) return false;
    } else {
      if (!StoreText(m_tree.GetCurrent(), m_maxContents) || !CaptureKey()) return false;
      if (m_level > 0) m_tree.EndTag();
    }
    ResetText();
    *finished = m_stop && m_level == 0;
    return true;
  }

  // An end tag while a part is left in the file: the elements inside the part leave no
  // trace; at the end of the part's own element it is known what stays in the file.
  bool OnSkippedTagEnd() {
    bool inner = m_level + 1 > m_skipLevel;
    if (!inner) {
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
    }
    if (!CaptureKey()) return false;
    if (m_level > 0 && !inner) m_tree.EndTag();
    m_lastEnd = m_scanner.GetPosition();
    return true;
  }

  bool CaptureKey() {
    DWORD keyLevel = m_tree.GetKeyLevel();
    if (keyLevel == 0 || static_cast<DWORD>(m_level) != keyLevel) return true;
    if (std::strcmp(m_scanner.GetTagName(), m_tree.GetKeyName()) != 0) return true;
    xmlitem* record = m_skipping ? m_skipped : m_tree.GetCurrent()->GetParent();
    std::string_view text = Text();
    return m_tree.AddKey(text.data(), std::min(text.size(), kKeyLength), record);
  }

  [[gnu::always_inline]] bool StoreText(xmlitem* node, DWORD limit) {
    std::string_view text = Text();
    size_t length = text.size();
    if (length == 0) return true;
    if (length > limit) {
      std::uint64_t start = m_textStart == kNone ? m_textEnd : m_textStart;
      node->SetFileRange(start, m_textEnd);
      node->SetFlags(kOnDisk | xmlitem::kContentsOnDisk, 0);
      return true;
    }
    size_t lead = 0;
    while (lead < length && (kXmlChars[static_cast<unsigned char>(text[lead])] & kXmlPlainBlank)) ++lead;
    try {
      node->SetContents(text.substr(lead));
    } catch (const std::bad_alloc&) {
      LOG_W("Failed to add contents\n");
      return false;
    }
    return true;
  }

  // Text between elements before a child's start tag is dropped; say so when it is more
  // than blanks.
  void NoteDroppedText() {
    if (m_firstWord == std::string_view::npos) return;
    LOG_D("Contents before %s (%i)\n", m_scanner.GetTagName(), static_cast<int>(m_firstWord));
  }

  void OnWord() {
    if (m_textStart == kNone) m_textStart = m_scanner.GetTokenStart();
    // A word starts with a character that is not blank, and space tokens hold only blanks.
    if (m_firstWord == std::string_view::npos) m_firstWord = Text().size();
    AppendText();
    m_textEnd = m_scanner.GetPosition();
  }

  void OnSpace() {
    if (m_previous != kXmlSpace) {
      m_lengthBeforeSpace = Text().size();
      m_endBeforeSpace = m_textEnd;
    }
    if (m_textStart == kNone && m_scanner.GetKeptStart() != XmlScanner<S>::kNoPosition)
      m_textStart = m_scanner.GetKeptStart();
    AppendText();
    m_textEnd = m_scanner.GetPosition();
  }

  // A run of words and blanks: what its word and space tokens do one after the other.
  // Returns the kind of its last token.
  int OnText() {
    size_t length = Text().size();
    size_t size = m_scanner.GetValueLength();
    size_t firstWord = m_scanner.GetFirstWord();
    size_t trailing = m_scanner.GetTrailingBlanks();
    std::uint64_t start = m_scanner.GetTokenStart();
    if (firstWord > 0 && m_previous != kXmlSpace) {  // it opens with a space token
      m_lengthBeforeSpace = length;
      m_endBeforeSpace = m_textEnd;
    }
    int last = kXmlSpace;
    if (firstWord < size) {
      if (m_textStart == kNone) m_textStart = start + firstWord;
      if (m_firstWord == std::string_view::npos) m_firstWord = length + firstWord;
      if (trailing < size) {  // its last token is a space token after a word
        m_lengthBeforeSpace = length + trailing;
        m_endBeforeSpace = start + trailing;
      } else {
        last = kXmlWord;
      }
    }
    AppendText();
    m_textEnd = start + size;
    return last;
  }

  std::string_view Text() const { return m_textView; }

  // Adds the value of the word or space token to the text: in place while it follows the
  // text in the input, else copied.
  void AppendText() {
    std::string_view piece = m_scanner.Value();
    if (!m_copied) {
      if (S::kInputStaysPut && m_scanner.ValueInStream()) {
        if (m_textView.empty()) {
          m_textView = piece;
          return;
        }
        if (piece.data() == m_textView.data() + m_textView.size()) {
          m_textView = std::string_view(m_textView.data(), m_textView.size() + piece.size());
          return;
        }
      }
      m_text.assign(m_textView);
      m_copied = true;
    }
    m_text.append(piece);
    m_textView = m_text;
  }

  void CutText(size_t length) {
    if (m_copied) m_text.resize(length);
    m_textView = m_textView.substr(0, length);
  }

  void ResetText() {
    if (m_copied) {
      m_text.clear();
      m_copied = false;
    }
    m_textView = {};
    m_firstWord = std::string_view::npos;
    m_textStart = kNone;
    // m_textEnd is set by the first word or space token: a text that ends before one is
    // empty, and an empty text is never stored.
  }

  XmlScanner<S>& m_scanner;
  xml& m_tree;
  DWORD m_maxContents;
  int m_maxLevel;
  bool m_stop;

  std::string m_text;            // grows as needed: no text is ever cut
  std::string_view m_textView;   // the text: where it lies in the input, or m_text once copied
  bool m_copied = false;         // the text is m_text
  size_t m_firstWord = std::string_view::npos;  // where the text's first word starts
  size_t m_lengthBeforeSpace = 0;
  std::uint64_t m_endBeforeSpace = 0;
  std::uint64_t m_textStart = kNone;  // offset of the text's first character after the blanks passed over
  std::uint64_t m_textEnd = 0;        // offset just after the text's last character
  std::uint64_t m_lastEnd = 0;        // offset after the last end tag inside a part left in the file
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
