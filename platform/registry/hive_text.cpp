/*
 * Turns a hive tree into its text and back. EncodeHive writes the header, then AppendKey writes a
 * key line for every key below the root in depth-first order, each followed by its value lines,
 * and last the end line; AppendValueData picks for each value a form that reads back as the same
 * type and bytes. DecodeHive splits the text into lines, works out the form from the header and
 * hands each key or value line to a HiveParser, which keeps the key the following value lines
 * belong to; LineReader takes each line apart word by word.
 */
#include "platform/registry/hive_text.h"

#include <cstdio>
#include <set>

#include "platform/registry/registry.h"
#include "platform/types/hex_value.h"

namespace platform::registry {
namespace {

// Header of the form written now, in which a final end line marks a whole file.
constexpr std::string_view kHeader = "tavelon-registry 2";
// The form before the end line; read, never written.
constexpr std::string_view kFirstFormHeader = "tavelon-registry 1";
constexpr std::string_view kEndLine = "end";
constexpr char kHexDigits[] = "0123456789abcdef";

// ---- writing ----

void AppendQuoted(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    // Backslash and quote are escaped, and control bytes and DEL become \xHH (a newline byte is
    // written as \x0a); every other byte, including those above 0x7f, is copied as it is.
    if (c == '\\' || c == '"') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7f) {
      out += "\\x";
      out += kHexDigits[byte >> 4];
      out += kHexDigits[byte & 0xf];
    } else {
      out += c;
    }
  }
  out += '"';
}

void AppendHex(std::string& out, const std::vector<BYTE>& data) {
  for (BYTE b : data) {
    out += kHexDigits[b >> 4];
    out += kHexDigits[b & 0xf];
  }
}

// Each string followed by a NUL, then one more NUL closing the list: {"a","b"} gives a\0b\0\0, and
// an empty list gives the single byte 0.
std::vector<BYTE> MultiStringBytes(const std::vector<std::string>& strings) {
  std::vector<BYTE> bytes;
  for (const std::string& s : strings) {
    bytes.insert(bytes.end(), s.begin(), s.end());
    bytes.push_back(0);
  }
  bytes.push_back(0);
  return bytes;
}

// The strings of a list value when writing them as multi_sz gives back the same bytes.
bool AsMultiStrings(const std::vector<BYTE>& data, std::vector<std::string>* strings) {
  strings->clear();
  std::size_t start = 0;
  // Cuts at each NUL before the last byte. For a\0b\0\0 it finds "a" and "b" and start reaches 4,
  // so the trailing piece adds nothing; for a\0 it finds no NUL, the trailing piece is "a", and
  // since a\0\0 differs from a\0 the value goes out as hex.
  for (std::size_t i = 0; i + 1 < data.size(); ++i) {
    if (data[i] != 0) continue;
    strings->emplace_back(data.begin() + static_cast<long>(start), data.begin() + static_cast<long>(i));
    start = i + 1;
  }
  if (start + 1 < data.size()) strings->emplace_back(data.begin() + static_cast<long>(start), data.end() - 1);
  for (const std::string& s : *strings) {
    if (s.empty()) return false;  // the list would end there when read back
  }
  // A single NUL passes with no strings and is written as a bare multi_sz, which reads back as
  // that one byte; empty data fails.
  return !data.empty() && MultiStringBytes(*strings) == data;
}

void AppendValueData(std::string& out, const HiveValue& value) {
  const std::vector<BYTE>& data = value.data;
  std::vector<std::string> strings;
  // A dword of any other size, an sz without a final NUL, or a multi_sz that would not give back
  // its bytes falls to the hex form under its own type number, e.g. REG_SZ bytes 61 62 become
  // hex(1) 6162.
  if (value.type == REG_DWORD && data.size() == 4) {
    char text[16];
    // Bytes are taken little-endian: 01 00 00 00 gives 1, written "dword 00000001". The top byte
    // is cast first so the shift by 24 is done on an unsigned value.
    DWORD number = data[0] | data[1] << 8 | data[2] << 16 | static_cast<DWORD>(data[3]) << 24;
    std::snprintf(text, sizeof text, "dword %08x", number);
    out += text;
  } else if (value.type == REG_SZ && !data.empty() && data.back() == 0) {
    out += "sz ";
    // The final NUL is left out of the quotes; ParseValueData puts it back.
    AppendQuoted(out, std::string_view(reinterpret_cast<const char*>(data.data()), data.size() - 1));
  } else if (value.type == REG_MULTI_SZ && AsMultiStrings(data, &strings)) {
    out += "multi_sz";
    for (const std::string& s : strings) {
      out += ' ';
      AppendQuoted(out, s);
    }
  } else {
    out += value.type == REG_BINARY ? "binary" : "hex(" + std::to_string(value.type) + ")";
    // With no data the kind stands alone, so an empty binary value is the bare word "binary".
    if (!data.empty()) out += ' ';
    AppendHex(out, data);
  }
}

void AppendKey(std::string& out, const HiveKey& key, const std::string& path) {
  // The root has an empty path and gets no key line: its values come before any key line, which is
  // where the reader puts value lines that precede the first key.
  if (!path.empty()) {
    out += "key ";
    AppendQuoted(out, path);
    out += '\n';
  }
  for (const HiveValue& value : key.values) {
    out += "value ";
    AppendQuoted(out, value.name);
    out += ' ';
    AppendValueData(out, value);
    out += '\n';
  }
  // Every key below the root gets a line of its own even with no values, so empty keys survive a
  // round trip; names are joined by a backslash, which the quoting writes as \\.
  for (const HiveKey& sub : key.subkeys) AppendKey(out, sub, path.empty() ? sub.name : path + "\\" + sub.name);
}

// ---- reading ----

// A cursor over one line; every reader returns false on malformed text with a message.
class LineReader {
 public:
  explicit LineReader(std::string_view line) : m_rest(line) {}

  bool AtEnd() {
    SkipSpaces();
    return m_rest.empty();
  }
  std::string_view Word() {
    SkipSpaces();
    std::size_t n = 0;
    while (n < m_rest.size() && m_rest[n] != ' ' && m_rest[n] != '\t' && m_rest[n] != '"') ++n;
    std::string_view word = m_rest.substr(0, n);
    m_rest.remove_prefix(n);
    return word;
  }
  bool Quoted(std::string* text, std::string* error) {
    SkipSpaces();
    if (m_rest.empty() || m_rest[0] != '"') return Fail(error, "a quoted text was expected");
    text->clear();
    for (std::size_t i = 1; i < m_rest.size(); ++i) {
      char c = m_rest[i];
      if (c == '"') {
        m_rest.remove_prefix(i + 1);
        return true;
      }
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return Fail(error, "a control character inside quotes");
      if (c != '\\') {
        *text += c;
        continue;
      }
      // A backslash as the very last character leaves the loop and ends as an unclosed quote.
      if (i + 1 >= m_rest.size()) break;
      char e = m_rest[++i];
      if (e == '\\' || e == '"') {
        *text += e;
      } else if (e == 'x' && i + 2 < m_rest.size() && HexValue(m_rest[i + 1]) >= 0 && HexValue(m_rest[i + 2]) >= 0) {
        *text += static_cast<char>(HexValue(m_rest[i + 1]) << 4 | HexValue(m_rest[i + 2]));
        i += 2;
      } else {
        return Fail(error, "an unknown escape in a quoted text");
      }
    }
    return Fail(error, "a quoted text is not closed");
  }
  bool Hex(std::vector<BYTE>* bytes, std::string* error) {
    // An empty word is zero digits and gives no bytes.
    std::string_view digits = Word();
    if (digits.size() % 2) return Fail(error, "an odd number of hex digits");
    bytes->clear();
    for (std::size_t i = 0; i < digits.size(); i += 2) {
      int high = HexValue(digits[i]), low = HexValue(digits[i + 1]);
      if (high < 0 || low < 0) return Fail(error, "a byte that is not two hex digits");
      bytes->push_back(static_cast<BYTE>(high << 4 | low));
    }
    return true;
  }

 private:
  void SkipSpaces() {
    while (!m_rest.empty() && (m_rest[0] == ' ' || m_rest[0] == '\t')) m_rest.remove_prefix(1);
  }
  static bool Fail(std::string* error, const char* message) {
    *error = message;
    return false;
  }

  std::string_view m_rest;
};

bool ParseTypeNumber(std::string_view kind, DWORD* type) {
  // "hex(N)" with N decimal, at most 10 digits and within 32 bits.
  if (kind.size() < 6 || kind.substr(0, 4) != "hex(" || kind.back() != ')') return false;
  std::string_view digits = kind.substr(4, kind.size() - 5);
  // At most ten digits keeps the sum far below 2^64 before the 32-bit check: "hex(11)" gives 11,
  // "hex(4294967296)" is refused.
  if (digits.empty() || digits.size() > 10) return false;
  unsigned long long number = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + static_cast<unsigned>(c - '0');
  }
  if (number > 0xFFFFFFFFull) return false;
  *type = static_cast<DWORD>(number);
  return true;
}

// open_ended is set for the kinds whose line has no closing mark (binary, hex(N),
// multi_sz): cut short, such a line still reads, as shorter data.
bool ParseValueData(LineReader& line, HiveValue* value, bool* open_ended, std::string* error) {
  std::string_view kind = line.Word();
  *open_ended = kind != "dword" && kind != "sz";
  if (kind == "dword") {
    if (!line.Hex(&value->data, error)) return false;
    if (value->data.size() != 4) {
      *error = "a dword needs 8 hex digits";
      return false;
    }
    // Text 00000001 reads as bytes 00 00 00 01; the two swaps put them into the stored order 01 00
    // 00 00.
    std::swap(value->data[0], value->data[3]);  // written most significant first
    std::swap(value->data[1], value->data[2]);
    value->type = REG_DWORD;
    return true;
  }
  if (kind == "sz") {
    std::string text;
    if (!line.Quoted(&text, error)) return false;
    value->type = REG_SZ;
    value->data.assign(text.begin(), text.end());
    // The NUL dropped when writing is restored, so the bytes match what AppendValueData started
    // from.
    value->data.push_back(0);
    return true;
  }
  if (kind == "multi_sz") {
    std::vector<std::string> strings;
    // Reads strings until the line ends; none at all gives the one-byte list holding a single NUL.
    while (!line.AtEnd()) {
      if (!line.Quoted(&strings.emplace_back(), error)) return false;
      if (strings.back().empty()) {
        *error = "an empty string inside a multi_sz list";
        return false;
      }
    }
    value->type = REG_MULTI_SZ;
    value->data = MultiStringBytes(strings);
    return true;
  }
  if (kind == "binary") {
    value->type = REG_BINARY;
    return line.AtEnd() ? (value->data.clear(), true) : line.Hex(&value->data, error);
  }
  if (!ParseTypeNumber(kind, &value->type)) {
    *error = "unknown value kind '" + std::string(kind) + "'";
    return false;
  }
  return line.AtEnd() ? (value->data.clear(), true) : line.Hex(&value->data, error);
}

class HiveParser {
 public:
  explicit HiveParser(HiveKey* root) : m_root(root), m_current(root) {}

  bool Line(std::string_view text, std::string* error) {
    LineReader line(text);
    std::string_view word = line.Word();
    // Reset for every line, so a key line or a failed line never counts as open-ended.
    m_open_ended = false;
    // Every false path of KeyLine, ValueLine and Unknown leaves a message in error, which
    // DecodeHive depends on.
    bool ok = word == "key" ? KeyLine(line, error) : word == "value" ? ValueLine(line, error) : Unknown(word, error);
    if (ok && !line.AtEnd()) {
      *error = "unexpected text at the end of the line";
      return false;
    }
    return ok;
  }
  // Whether the last line read would still read, as other data, were its end cut off.
  bool LastLineOpenEnded() const { return m_open_ended; }

 private:
  bool KeyLine(LineReader& line, std::string* error) {
    std::string text;
    if (!line.Quoted(&text, error)) return false;
    // The path is split as a C string: a NUL would end it there and name another key.
    if (text.find('\0') != std::string::npos) {
      *error = "a NUL byte in a key path";
      return false;
    }
    KeyPath path;
    if (text.empty() || !SplitKeyPath(text.c_str(), &path)) {
      *error = "a key path with an empty or too long name, or too deep";
      return false;
    }
    std::string folded;
    // Each key line walks down from the root again, so a path is always whole and never relative
    // to the key above; the value lines that follow go to the key reached.
    m_current = m_root;
    for (const std::string& name : path) {
      m_current = &m_current->OpenOrAddSubkey(name);
      // Names are folded to upper case in ASCII only, so "software\a" and "Software\A" count as
      // one key. Only paths named on key lines are recorded: a key made on the way to a deeper one
      // may still get its own line later.
      for (char c : name) folded += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
      folded += '\\';
    }
    if (!m_declared.insert(folded).second) {
      *error = "key \"" + text + "\" appears twice";
      return false;
    }
    return true;
  }
  bool ValueLine(LineReader& line, std::string* error) {
    HiveValue value;
    if (!line.Quoted(&value.name, error) || !ParseValueData(line, &value, &m_open_ended, error)) return false;
    if (value.name.size() > kMaxValueNameLength) {
      *error = "a value name is too long";
      return false;
    }
    if (m_current->FindValue(value.name)) {
      *error = "value \"" + value.name + "\" appears twice in its key";
      return false;
    }
    m_current->values.push_back(std::move(value));
    return true;
  }
  static bool Unknown(std::string_view word, std::string* error) {
    *error = "unknown line starting with '" + std::string(word.substr(0, 20)) + "'";
    return false;
  }

  HiveKey* m_root;
  HiveKey* m_current;
  std::set<std::string> m_declared;
  bool m_open_ended = false;
};

}  // namespace

std::string EncodeHive(const HiveKey& root) {
  // A leading '#' line, skipped when reading like any comment, so the header is still the first
  // line that counts.
  std::string out = "# Settings of the Tavelon dealing-machine controller, rewritten whole by the program.\n";
  out += kHeader;
  out += '\n';
  AppendKey(out, root, "");
  out += kEndLine;
  out += '\n';
  return out;
}

bool DecodeHive(std::string_view text, HiveKey* root, std::string* error) {
  *root = HiveKey{};
  HiveParser parser(root);
  enum class Form { kUnknown, kFirst, kWithEndLine } form = Form::kUnknown;
  // Taken before the loop consumes the text; only the very end of the file matters for it.
  const bool ends_in_newline = text.ends_with('\n');
  bool end_seen = false;
  bool last_open_ended = false;
  int number = 0;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a newline, where find gives npos, takes the rest of the text.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Counts every line, blank and comment ones too, so messages name the line as it stands in the
    // file.
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Cleared on each line, so only the last line read counts: a blank or comment line after a
    // binary line shows that line did end in a newline.
    last_open_ended = false;
    // Blank and comment lines are skipped before the header as well.
    if (line.find_first_not_of(" \t") == std::string_view::npos || line[0] == '#') continue;
    std::string problem;
    if (form == Form::kUnknown) {
      // The first line that counts decides the form; any other text there ends the read with a
      // message.
      form = line == kHeader ? Form::kWithEndLine : line == kFirstFormHeader ? Form::kFirst : Form::kUnknown;
      if (form == Form::kUnknown) problem = "not a registry file (the first line is not \"" + std::string(kHeader) + "\")";
    } else if (end_seen) {
      problem = "text after the end line";
    } else if (line.find('\0') != std::string_view::npos) {
      problem = "a NUL byte";
    } else if (form == Form::kWithEndLine && line == kEndLine) {
      end_seen = true;
    } else {
      // The return value is not needed: a failing line always leaves its message in problem.
      parser.Line(line, &problem);
      last_open_ended = parser.LastLineOpenEnded();
    }
    if (!problem.empty()) {
      *error = "line " + std::to_string(number) + ": " + problem;
      return false;
    }
  }
  if (form == Form::kUnknown) {
    *error = "not a registry file (no \"" + std::string(kHeader) + "\" line)";
    return false;
  }
  // A second-form file whose end line never came was cut, whatever its last line looks like.
  if (form == Form::kWithEndLine && !end_seen) {
    *error = "line " + std::to_string(number) + ": no \"end\" line, the file was cut short";
    return false;
  }
  // The first form has no end line. The program ended every line with a newline, but people
  // editing the file by hand often leave the last one out; a last line that shows its own end
  // (a closing quote, a dword's eight digits) or holds no data reads as whole without it.
  // A binary, hex(N) or multi_sz line shows no end: cut inside, it still reads, shortened.
  if (form == Form::kFirst && !ends_in_newline && last_open_ended) {
    *error = "line " + std::to_string(number) + ": the last line does not end in a newline, the file was cut short";
    return false;
  }
  return true;
}

}  // namespace platform::registry
