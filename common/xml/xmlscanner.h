// XmlScanner: cuts XML text from a stream (XmlFileStream or XmlMemStream) into tokens for
// the parser: tags, attributes, runs of words and of blanks with the five standard
// entities decoded, and the bodies of comments, CDATA sections, processing instructions
// and entity declarations. A small state machine reading one character at a time; a word,
// a run of blanks or a tag that lies whole in the stream's buffer is taken in one step, and
// a word or blank run taken so is left where it lies instead of being copied.
//
// A parser that only gathers text can take a whole run of words and blanks as one token
// (kXmlText) instead of a word or space token each, and is spared the blanks before a
// start tag.
//
// Long runs are never cut: a run of more than 1023 characters comes as several tokens of
// the same kind, and an end marker that falls across two data tokens is still found. The
// scanner also tells the byte offsets the parser needs to leave parts in the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string_view>

#include "common/xml/xmlchars.h"
#include "common/xml/xmlescape.h"

enum XmlToken : int {
  kXmlError = -1,
  kXmlEnd = 0,
  kXmlTagStart = 1,
  kXmlTagEnd = 2,
  kXmlAttribute = 3,
  kXmlWord = 4,
  kXmlSpace = 5,
  kXmlData = 6,
  kXmlCommentStart = 7,
  kXmlCommentEnd = 8,
  kXmlCDataStart = 9,
  kXmlCDataEnd = 10,
  kXmlProcessingStart = 11,
  kXmlProcessingEnd = 12,
  kXmlEntityStart = 13,
  kXmlEntityEnd = 14,
  // Only for a parser that gathers text (GatherText): a run of words and plain blanks at
  // once, standing for the word and space tokens it holds.
  kXmlText = 15,
};

template <class S>
class XmlScanner {
 public:
  static constexpr size_t kMaxValue = 1023;
  static constexpr size_t kMaxName = 127;
  static constexpr size_t kMaxEntityName = 31;
  static constexpr std::uint64_t kNoPosition = ~std::uint64_t{0};

  S& Stream() { return m_stream; }

  [[gnu::always_inline]] int GetToken() {
    switch (m_state) {
      case State::kBody:
        return ScanBody();
      case State::kTagHead:
        return ScanTagHead();
      default:
        return ScanSection();
    }
  }

  const char* GetValue() {
    if (m_valueData != m_value) std::memcpy(m_value, m_valueData, m_valueLength);
    m_value[m_valueLength] = 0;
    return m_value;
  }
  size_t GetValueLength() const { return m_valueLength; }
  // The value without a copy; valid until the next token.
  std::string_view Value() const { return {m_valueData, m_valueLength}; }
  // True when the value lies in the stream's buffer (for an XmlMemStream: in its text).
  bool ValueInStream() const { return m_valueData != m_value; }
  const char* GetTagName() {
    if (m_tagNameData) {
      XmlCopy(m_tagName, m_tagNameData, m_tagNameLength);
      m_tagNameData = nullptr;
    }
    m_tagName[m_tagNameLength] = 0;
    return m_tagName;
  }
  // The tag name without a copy; valid until the next token.
  std::string_view TagName() const { return {m_tagNameData ? m_tagNameData : m_tagName, m_tagNameLength}; }
  // True when every character of the tag name passes the name rule and none is written
  // escaped (false when that was not looked at).
  bool TagNameIsPlain() const { return m_tagNamePlain; }
  const char* GetAttributeName() {
    m_attributeName[m_attributeNameLength] = 0;
    return m_attributeName;
  }

  // Byte offset of the next character not yet taken.
  std::uint64_t GetPosition() const { return m_pushed ? m_pushedPosition : m_stream.GetPosition(); }
  std::uint64_t GetSize() const { return m_stream.GetSize(); }
  // Offset of the first character of the last word or space token.
  std::uint64_t GetTokenStart() const { return m_tokenStart; }
  // Offset of the first carriage return or form feed of the last space token (the blanks
  // a text does not pass over at its start), or kNoPosition.
  std::uint64_t GetKeptStart() const { return m_keptStart; }
  // Offset just after the '>' that ended the last start tag (or its "/>").
  std::uint64_t GetTagEnd() const { return m_tagEnd; }

  // Word and space tokens that lie whole in the stream's buffer come as kXmlText tokens,
  // each one run of them, while this is on; a run of blanks just before a start tag comes
  // as no token at all.
  void GatherText(bool on) { m_gatherText = on; }
  // After a kXmlText token: the index of its first word (its length when it holds only
  // blanks), and the index where the blanks that close it start (its length when it ends
  // in a word). Its blanks are tabs, line feeds and spaces only.
  size_t GetFirstWord() const { return m_firstWord; }
  size_t GetTrailingBlanks() const { return m_trailingBlanks; }

  // Hook for entities other than the five standard ones; this system resolves none.
  bool ResolveEntity(const char* /*name*/, size_t /*length*/, int* /*c*/) { return false; }

 private:
  enum class State { kBody, kTagHead, kComment, kCData, kProcessing, kEntityDecl };

  int Read() {
    if (m_pushed) {
      int c = m_pushed;
      m_pushed = 0;
      m_charPosition = m_pushedPosition;
      return c;
    }
    return ReadStream();
  }
  int ReadStream() {
    if (m_ended) return 0;
    m_charPosition = m_stream.GetPosition();
    int c = m_stream.GetChar();
    if (c == 0) m_ended = true;
    return c;
  }
  // A 0 is never pushed back: the input has ended and stays ended.
  void PushBack(int c) {
    if (c == 0) return;
    m_pushed = c;
    m_pushedPosition = m_charPosition;
  }
  int ReadNonBlank() {
    int c;
    do c = Read();
    while (XmlIsBlank(c));
    return c;
  }
  void AppendValue(int c) {
    if (m_valueLength < kMaxValue) m_value[m_valueLength++] = static_cast<char>(c);
  }

  // After '&': the character the entity stands for; an unknown one is appended to the
  // value as written and ';' returned. 0 when the input ends.
  int Entity() {
    char name[kMaxEntityName];
    size_t length = 0;
    while (length < kMaxEntityName) {
      int c = Read();
      if (c == 0) return 0;
      if (c == ';') break;
      name[length++] = static_cast<char>(c);
    }
    int known = XmlEntityChar(name, length);
    if (known >= 0) return known;
    if (ResolveEntity(name, length, &known)) return known;
    AppendValue('&');
    for (size_t i = 0; i < length; ++i) AppendValue(name[i]);
    return ';';
  }

  void StartValue() {
    m_valueLength = 0;
    m_valueData = m_value;
  }

  // The bytes ready in the stream's buffer; none when a character is pushed back or the
  // input has ended, since those go one at a time.
  const unsigned char* Ready(size_t* available) {
    *available = 0;
    if (m_pushed || m_ended) return nullptr;
    return m_stream.Span(available);
  }

  [[gnu::always_inline]] int ScanBody() {
    size_t available;
    const unsigned char* p = Ready(&available);
    if (available > 0)
      if (int token = ScanInPlace(p, available)) return token;
    return ScanBodyByChar();
  }

  // Kept out of line, so that the common path above stays small.
  [[gnu::noinline]] int ScanBodyByChar() {
    StartValue();
    int c = Read();
    m_tokenStart = m_charPosition;
    if (c == 0) return kXmlEnd;
    if (c == '<') return ScanTag();
    m_keptStart = kNoPosition;
    if (c == '&') {
      c = Entity();
      if (c == 0) return kXmlEnd;
      return ScanWord(c);
    }
    if (XmlIsBlank(c)) return ScanSpace(c);
    return ScanWord(c);
  }

  // A word or run of plain blanks that ends inside the buffer, taken where it lies, or a
  // tag. 0 when the characters must go one at a time: entities, carriage returns and form
  // feeds (folded by the file stream), and runs that reach the end of the buffer.
  [[gnu::always_inline]] int ScanInPlace(const unsigned char* p, size_t available) {
    if (p[0] == '<') return ScanTagInPlace(p, available);  // most tokens are tags
    unsigned char first = kXmlChars[p[0]];
    size_t limit = available < kMaxValue ? available : kMaxValue;
    size_t n;
    int token;
    if (!(first & kXmlEndsWord)) {
      n = 1 + XmlWordLength(p + 1, limit - 1);
      token = kXmlWord;
    } else if (first & kXmlPlainBlank) {
      n = 1 + XmlPlainBlankLength(p + 1, limit - 1);
      if (n < limit && XmlIsBlank(p[n])) return 0;  // the run goes on with a CR or FF
      if (m_gatherText && n + 1 < available && p[n] == '<' && p[n + 1] != '/' && p[n + 1] != '!' &&
          p[n + 1] != '?') {
        // Blanks before a start tag: a parser that gathers text drops them anyway.
        m_stream.Skip(n);
        return ScanTagInPlace(p + n, available - n);
      }
      token = kXmlSpace;
    } else {
      return 0;
    }
    if (n == available) return 0;  // the run may go on in the next buffer
    // A blank after a word or a word after blanks: a parser that gathers text takes the
    // rest of the run of words and plain blanks with it.
    if (m_gatherText && n < limit && !(kXmlChars[p[n]] & kXmlEndsText)) {
      size_t end = n + XmlTextLength(p + n, limit - n);
      if (end < available) {
        m_firstWord = token == kXmlSpace ? n : 0;
        m_trailingBlanks = end;
        while (m_trailingBlanks > m_firstWord && (kXmlChars[p[m_trailingBlanks - 1]] & kXmlPlainBlank))
          --m_trailingBlanks;
        n = end;
        token = kXmlText;
      }
    }
    m_tokenStart = m_stream.GetPosition();
    m_stream.Skip(n);
    m_keptStart = kNoPosition;
    m_valueData = reinterpret_cast<const char*>(p);
    m_valueLength = n;
    return token;
  }

  // A start or end tag (without attributes it is whole here) when its name ends inside the
  // buffer; sections and malformed tags go one character at a time.
  [[gnu::always_inline]] int ScanTagInPlace(const unsigned char* p, size_t available) {
    if (available < 2) return 0;
    bool endTag = p[1] == '/';
    size_t nameStart = endTag ? 2 : 1;
    // The run of characters the name rule passes unescaped is mostly the whole name.
    size_t plain = XmlRunOf<kXmlStopsPlainName, false>(p + nameStart, available - nameStart);
    size_t i = nameStart + plain;
    if (i < available && !(kXmlChars[p[i]] & kXmlEndsName)) i += XmlNameLength(p + i, available - i);
    if (i == available) return 0;
    size_t nameLength = i - nameStart;
    if (p[nameStart] == '!' || p[nameStart] == '?') return 0;
    if (p[i] != '>') {
      // Blanks after the name, then attributes or "/>"; anything else is malformed.
      while (i < available && XmlIsBlank(p[i])) ++i;
      if (i == available || p[i] == 0 || (endTag && p[i] != '>')) return 0;
    }
    m_tagNameLength = nameLength < kMaxName ? nameLength : kMaxName;
    m_tagNamePlain = plain == nameLength;
    // A name in a text in memory is copied only when it is asked for.
    m_tagNameData = reinterpret_cast<const char*>(p + nameStart);
    if (!S::kInputStaysPut) GetTagName();
    StartValue();
    m_tokenStart = m_stream.GetPosition();
    if (endTag) {
      m_stream.Skip(i + 1);
      return kXmlTagEnd;
    }
    m_stream.Skip(i);  // the character after the name and its blanks is the tag head's
    m_state = State::kTagHead;
    return kXmlTagStart;
  }

  // Appends to the value the run of characters straight from the stream's buffer that
  // are none of the classes in stop; returns whether the value is full.
  bool TakeRun(unsigned char stop, bool match) {
    size_t available = 0;
    const unsigned char* p = m_stream.Span(&available);
    if (available == 0) return false;
    size_t room = kMaxValue - m_valueLength;
    if (available > room) available = room;
    size_t n = 0;
    while (n < available && ((kXmlChars[p[n]] & stop) != 0) == match) ++n;
    std::memcpy(m_value + m_valueLength, p, n);
    m_valueLength += n;
    m_stream.Skip(n);
    return m_valueLength == kMaxValue;
  }

  int ScanWord(int c) {
    for (;;) {
      m_value[m_valueLength++] = static_cast<char>(c);
      if (m_valueLength == kMaxValue || TakeRun(kXmlEndsWord, false)) return kXmlWord;  // the run goes on in the next token
      c = ReadStream();
      if (c == 0 || c == '<' || c == '&' || XmlIsBlank(c)) {
        PushBack(c);
        return kXmlWord;
      }
    }
  }

  int ScanSpace(int c) {
    for (;;) {
      if ((c == '\r' || c == '\f') && m_keptStart == kNoPosition) m_keptStart = m_charPosition;
      m_value[m_valueLength++] = static_cast<char>(c);
      if (m_valueLength == kMaxValue || TakeRun(kXmlPlainBlank, true)) return kXmlSpace;
      c = ReadStream();
      if (!XmlIsBlank(c)) {
        PushBack(c);
        return kXmlSpace;
      }
    }
  }

  // After '<'.
  int ScanTag() {
    m_tagNameLength = 0;
    m_tagNamePlain = false;
    m_tagNameData = nullptr;
    int c = Read();
    bool endTag = c == '/';
    if (endTag) c = Read();
    while (c != 0) {
      if (XmlIsBlank(c)) {
        c = ReadNonBlank();
        break;
      }
      if (c == '/' || c == '>') break;
      if (m_tagNameLength < kMaxName) m_tagName[m_tagNameLength++] = static_cast<char>(c);
      if (int section = SectionStart()) return section;
      if (m_tagName[0] != '!' && m_tagName[0] != '?') TakeName();
      c = Read();
    }
    if (c == 0) return kXmlError;
    if (!endTag) {
      PushBack(c);
      m_state = State::kTagHead;
      return kXmlTagStart;
    }
    if (c != '>') return kXmlError;
    return kXmlTagEnd;
  }

  // Appends the run of plain name characters straight from the stream's buffer; a name
  // longer than the buffer is cut, as character by character.
  void TakeName() {
    if (m_pushed) return;
    size_t available = 0;
    const unsigned char* p = m_stream.Span(&available);
    if (available == 0) return;
    size_t n = 0;
    while (n < available && !(kXmlChars[p[n]] & kXmlEndsName)) ++n;
    size_t keep = std::min(n, kMaxName - m_tagNameLength);
    std::memcpy(m_tagName + m_tagNameLength, p, keep);
    m_tagNameLength += keep;
    m_stream.Skip(n);
  }

  // The start token of a comment, CDATA section, processing instruction or entity
  // declaration when the tag name so far opens one, else 0.
  int SectionStart() {
    if (m_tagName[0] != '?' && m_tagName[0] != '!') return 0;
    auto is = [this](const char* prefix) {
      size_t n = std::strlen(prefix);
      return m_tagNameLength == n && std::memcmp(m_tagName, prefix, n) == 0;
    };
    State state;
    int token;
    if (is("?")) {
      state = State::kProcessing, token = kXmlProcessingStart;
    } else if (is("!--")) {
      state = State::kComment, token = kXmlCommentStart;
    } else if (is("![CDATA[")) {
      state = State::kCData, token = kXmlCDataStart;
    } else if (is("!ENTITY")) {
      state = State::kEntityDecl, token = kXmlEntityStart;
    } else {
      return 0;
    }
    m_state = state;
    m_tail = false;
    m_carryLength = 0;
    m_quotes = 0;
    return token;
  }

  // Attributes after a start tag's name.
  [[gnu::always_inline]] int ScanTagHead() {
    size_t available;
    const unsigned char* p = Ready(&available);
    if (available > 0 && p[0] == '>') {
      m_stream.Skip(1);
      m_state = State::kBody;
      m_tagEnd = m_stream.GetPosition();
      return ScanBody();
    }
    return ScanTagHeadByChar();
  }

  [[gnu::noinline]] int ScanTagHeadByChar() {
    int c = ReadNonBlank();
    if (c == '>') {
      m_state = State::kBody;
      m_tagEnd = GetPosition();
      return ScanBody();
    }
    if (c == '/') {
      int next = Read();
      if (next != '>') {
        PushBack(next);
        return kXmlError;
      }
      m_state = State::kBody;
      m_tagEnd = GetPosition();
      return kXmlTagEnd;
    }
    m_attributeNameLength = 0;
    StartValue();
    while (c != '=') {
      if (c == 0) return kXmlEnd;
      if (c == '>') {
        PushBack(c);
        return kXmlAttribute;
      }
      if (XmlIsBlank(c)) {
        c = ReadNonBlank();
        if (c == '=') break;
        PushBack(c);
        return kXmlAttribute;
      }
      if (c == '<') return kXmlError;
      if (m_attributeNameLength < kMaxName) m_attributeName[m_attributeNameLength++] = static_cast<char>(c);
      c = Read();
    }
    return ScanAttributeValue(ReadNonBlank());
  }

  int ScanAttributeValue(int c) {
    if (c == '"' || c == '\'') {
      int quote = c;
      for (;;) {
        c = Read();
        if (c == 0) return kXmlError;
        if (c == quote) return kXmlAttribute;
        if (c == '&' && (c = Entity()) == 0) return kXmlError;
        AppendValue(c);
      }
    }
    for (;;) {
      if (c == 0) return kXmlError;
      if (XmlIsBlank(c)) return kXmlAttribute;
      if (c == '/' || c == '>') {
        PushBack(c);
        return kXmlAttribute;
      }
      if (c == '&' && (c = Entity()) == 0) return kXmlError;
      AppendValue(c);
      c = Read();
    }
  }

  const char* Marker() const {
    switch (m_state) {
      case State::kComment:
        return "-->";
      case State::kCData:
        return "]]>";
      case State::kProcessing:
        return "?>";
      default:
        return ">";
    }
  }

  int EndToken() const {
    switch (m_state) {
      case State::kComment:
        return kXmlCommentEnd;
      case State::kCData:
        return kXmlCDataEnd;
      case State::kProcessing:
        return kXmlProcessingEnd;
      default:
        return kXmlEntityEnd;
    }
  }

  bool ValueEndsWith(const char* text, size_t n) const {
    return m_valueLength >= n && std::memcmp(m_value + m_valueLength - n, text, n) == 0;
  }

  // Body of a comment, CDATA section, processing instruction or entity declaration.
  int ScanSection() {
    if (m_tail) {
      int token = EndToken();
      m_tail = false;
      m_state = State::kBody;
      return token;
    }
    const char* marker = Marker();
    size_t markerLength = std::strlen(marker);
    StartValue();
    std::memcpy(m_value, m_carry, m_carryLength);
    m_valueLength = m_carryLength;
    m_carryLength = 0;
    for (;;) {
      int c = Read();
      if (c == 0) return kXmlEnd;
      m_value[m_valueLength++] = static_cast<char>(c);
      bool found;
      if (m_state == State::kEntityDecl) {
        if (c == '"') ++m_quotes;
        found = c == '>' && m_quotes % 2 == 0;
      } else {
        found = c == marker[markerLength - 1] && ValueEndsWith(marker, markerLength);
      }
      if (found) {
        m_valueLength -= markerLength;
        m_tail = true;
        return kXmlData;
      }
      if (m_valueLength == kMaxValue) {
        // The start of a marker at the end is held back for the next token, so that a
        // marker across the two is still found.
        for (size_t k = markerLength - 1; k > 0; --k) {
          if (!ValueEndsWith(marker, k)) continue;
          m_valueLength -= k;
          std::memcpy(m_carry, marker, k);
          m_carryLength = k;
          break;
        }
        return kXmlData;
      }
    }
  }

  S m_stream;
  State m_state = State::kBody;
  char m_value[kMaxValue + 1];
  const char* m_valueData = m_value;  // m_value, or the value's place in the stream's buffer
  size_t m_valueLength = 0;
  char m_tagName[kMaxName + 1] = {};
  size_t m_tagNameLength = 0;
  const char* m_tagNameData = nullptr;  // the name where it lies in the input, not yet copied
  bool m_tagNamePlain = false;
  char m_attributeName[kMaxName + 1];
  size_t m_attributeNameLength = 0;
  int m_pushed = 0;
  bool m_ended = false;
  bool m_tail = false;
  char m_carry[2];
  size_t m_carryLength = 0;
  unsigned m_quotes = 0;
  std::uint64_t m_charPosition = 0;  // offset of the character read last
  std::uint64_t m_pushedPosition = 0;
  std::uint64_t m_tokenStart = 0;
  std::uint64_t m_keptStart = kNoPosition;
  std::uint64_t m_tagEnd = 0;
  bool m_gatherText = false;
  size_t m_firstWord = 0;
  size_t m_trailingBlanks = 0;
};
