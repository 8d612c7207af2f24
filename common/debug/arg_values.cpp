// The value of one argument of a frame, by its type: strings, pointers, the numeric types
// of the value table, and raw words for other types.
#include <cstdio>
#include <cstring>

#include "common/debug/dbg_state.h"
#include "common/debug/hex_text.h"

namespace __dbg_util {
namespace {

// Size of Printf's stack buffer: vsnprintf cuts longer output to 95 characters plus the
// terminator.
constexpr std::size_t kValueBuffer = 96;
// The most characters a string argument is read for; the read buffers are sized from it, at two
// bytes per unit for wide text.
constexpr int kStringChars = 31;

enum class Column { kPlain, kHex, kDecimal };

// Decimal and hex set together count as neither, so each type's own default form is used.
Column ColumnOf(DWORD flags) {
  bool decimal = flags & TraceFnDecimal;
  bool hex = flags & TraceFnHex;
  if (decimal && !hex) return Column::kDecimal;
  if (hex && !decimal) return Column::kHex;
  return Column::kPlain;
}

// Cuts at the first space, comma, ampersand, star, angle bracket or parenthesis: "char *" gives
// "char", and "basic_string<WORD>" gives "basic_string".
std::string BaseName(const std::string& type) {
  std::size_t end = type.find_first_of(" ,&*<)");
  return end == std::string::npos ? type : type.substr(0, end);
}

// A character of a value in the text: a zero byte would end the whole stack line.
std::string CharText(unsigned code) {
  // Zero becomes a backslash and 0, and ASCII stays one byte; higher codes become two- or
  // three-byte UTF-8, e.g. 0xE9 gives C3 A9.
  if (code == 0) return "\\0";
  if (code < 0x80) return std::string(1, static_cast<char>(code));
  // The system's code page here is UTF-8.
  char bytes[4];
  if (code < 0x800) {
    bytes[0] = static_cast<char>(0xC0 | (code >> 6));
    bytes[1] = static_cast<char>(0x80 | (code & 0x3F));
    return std::string(bytes, 2);
  }
  // Surrogate halves cannot be encoded alone, so they show as "?"; the callers pass at most 16-bit
  // codes, so three bytes cover the rest.
  if (code >= 0xD800 && code <= 0xDFFF) return "?";
  bytes[0] = static_cast<char>(0xE0 | (code >> 12));
  bytes[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  bytes[2] = static_cast<char>(0x80 | (code & 0x3F));
  return std::string(bytes, 3);
}

std::string Printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* fmt, ...) {
  char buffer[kValueBuffer];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(buffer, sizeof buffer, fmt, args);
  va_end(args);
  return buffer;
}

struct TableType {
  const char* name;
  std::size_t bytes;
};
// The types shown by value, with their sizes; the size is how many bytes are read when the
// argument is a reference.
constexpr TableType kTable[] = {{"char", 1}, {"short", 2}, {"int", 4},     {"long", 4},   {"DWORD", 4}, {"__int64", 8},
                                {"DWORD64", 8}, {"float", 4}, {"double", 8}, {"BYTE", 1}, {"WORD", 2}};

const TableType* FindTableType(const std::string& base) {
  for (const TableType& t : kTable)
    if (base == t.name) return &t;
  return nullptr;
}

// raw is the argument word or the referenced bytes, and 32-bit types use its low half: DWORD
// 0xFFFFFFFF shows 0xFFFFFFFF by default and -1 in decimal, while int shows -1 unless hex is
// asked.
std::string FormatTableValue(const std::string& base, std::uint64_t raw, DWORD flags) {
  Column column = ColumnOf(flags);
  auto v32 = static_cast<std::uint32_t>(raw);
  auto s32 = static_cast<std::int32_t>(v32);
  unsigned low16 = v32 & 0xFFFF;
  if (base == "char") return "'" + CharText(v32 & 0xFF) + "'";
  if (base == "short") return column == Column::kHex ? Printf("0x%X", v32) : Printf("%hd", static_cast<short>(v32));
  if (base == "int" || base == "long") return column == Column::kHex ? Printf("0x%X", v32) : Printf("%d", s32);
  if (base == "DWORD") return column == Column::kDecimal ? Printf("%d", s32) : Printf("0x%X", v32);
  if (base == "__int64")
    return column == Column::kHex ? Printf("0x%llX", static_cast<unsigned long long>(raw))
                                  : Printf("%lld", static_cast<long long>(raw));
  if (base == "DWORD64")
    return column == Column::kDecimal ? Printf("%lld", static_cast<long long>(raw))
                                      : Printf("0x%llX", static_cast<unsigned long long>(raw));
  if (base == "float") {
    float f;
    std::memcpy(&f, &v32, sizeof f);
    return Printf("%g", static_cast<double>(f));
  }
  if (base == "double") {
    double d;
    std::memcpy(&d, &raw, sizeof d);
    return Printf("%g", d);
  }
  // Only BYTE and WORD reach here: the low 16 bits as a number, then the character, e.g. WORD 0x41
  // gives 0x41('A').
  std::string number = column == Column::kDecimal ? Printf("%hd", static_cast<short>(low16)) : Printf("0x%X", low16);
  unsigned character = base == "BYTE" ? (low16 & 0xFF) : low16;
  return number + "('" + CharText(character) + "')";
}

bool IsPrintableCode(unsigned code) { return (code >= 0x20 && code < 0x7F) || code == '\r' || code == '\n' || code == '\t'; }

// Whether the text at address (units of unit bytes) is printable up to its terminator,
// looking at no more than 31 characters.
bool IsPrintableText(std::uintptr_t address, std::size_t unit) {
  // A null pointer passes, so a null char* takes the string path and shows NULL.
  if (address == 0) return true;
  unsigned char bytes[(kStringChars + 1) * 2];
  // The byte count divided by unit gives the whole characters readable; running out before a
  // terminator fails, while 31 printable characters with no terminator pass.
  std::size_t readable = Memory().ReadPrefix(address, bytes, kStringChars * unit) / unit;
  for (std::size_t i = 0; i < static_cast<std::size_t>(kStringChars); ++i) {
    if (i >= readable) return false;
    unsigned code = unit == 1 ? bytes[i] : static_cast<unsigned>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    if (code == 0) return true;
    if (!IsPrintableCode(code)) return false;
  }
  return true;
}

}  // namespace

bool CDbgUtil::IsPrintableString(std::uintptr_t text) { return IsPrintableText(text, 1); }
bool CDbgUtil::IsPrintableStringW(std::uintptr_t text) { return IsPrintableText(text, 2); }

// address holds the text pointer; a null one gives NULL and true, while an unreadable pointer
// word, or text that stops being readable within 31 characters before its terminator, gives false.
bool CDbgUtil::ReadStringArg(DWORD flags, std::string& out, std::uintptr_t address, bool wide) {
  std::uintptr_t p = 0;
  if (!Memory().ReadWord(address, p)) return false;
  if (p == 0) {
    out = "NULL";
    return true;
  }
  std::size_t unit = wide ? 2 : 1;
  unsigned char bytes[kStringChars * 2];
  std::size_t readable = Memory().ReadPrefix(p, bytes, kStringChars * unit) / unit;
  std::string characters[kStringChars];
  int count = 0;
  for (; count < kStringChars; ++count) {
    if (static_cast<std::size_t>(count) >= readable) return false;  // unreadable before its end
    unsigned code = wide ? static_cast<unsigned>(bytes[2 * count] | (bytes[2 * count + 1] << 8)) : bytes[count];
    if (code == 0) break;
    characters[count] = wide ? CharText(code) : std::string(1, static_cast<char>(code));
  }
  // A copy that filled the 31 characters shows its first 28 and "...".
  int shown = count == kStringChars ? kStringChars - 3 : count;
  std::string text;
  for (int i = 0; i < shown; ++i) text += characters[i];
  if (count == kStringChars) text += "...";
  // With TraceFnStringsOnly the result is only the quoted text; otherwise it is the pointer in hex
  // and then the quoted text, inside braces.
  out = (flags & TraceFnStringsOnly) ? "\"" + text + "\"" : "{" + HexWord(p) + " \"" + text + "\"}";
  return true;
}

// pointerWord indexes the object word holding the text pointer; with indirections 0 the object
// sits at argPtr, with 1 argPtr holds its address, and deeper pointers show only the address.
// words -1 leaves argPtr unmoved.
std::string CDbgUtil::FormatStringArg(const std::string& type, DWORD flags, std::size_t tmplEnd, std::uintptr_t& argPtr,
                                      bool wide, int words, int pointerWord, int indirections) {
  if (indirections == -1) {
    bool reference = false;
    indirections = CountIndirections(type, tmplEnd, reference);
  }
  std::uintptr_t word = 0;
  bool readable = Memory().ReadWord(argPtr, word);
  std::uintptr_t text_word = kWordBytes * static_cast<std::uintptr_t>(pointerWord);
  std::string text;
  bool ok = true;
  if (indirections == 0) {
    ok = ReadStringArg(flags, text, argPtr + text_word, wide);
  } else if (indirections == 1) {
    if (!readable) ok = false;
    else if (word == 0) text = "NULL";
    else {
      std::string value;
      ok = ReadStringArg(flags, value, word + text_word, wide);
      text = (flags & TraceFnStringsOnly) ? value : HexWord(word) + " " + value;
    }
  } else {
    text = !readable ? "??" : word == 0 ? "NULL" : HexWord(word);
  }
  if (!ok) text = HexWord(word) + " {??}";
  if (words != -1) argPtr += indirections ? kWordBytes : kWordBytes * static_cast<std::uintptr_t>(words);
  return text;
}

// Joins up to count argument words in hex, with commas, between before and after; it stops at the
// first unreadable word, and argPtr moves past only the words read.
std::string CDbgUtil::FormatRawArgs(std::uintptr_t& argPtr, DWORD count, const char* before, const char* after) {
  std::string text = before;
  bool any = false;
  for (DWORD i = 0; i < count; ++i) {
    std::uintptr_t word = 0;
    if (!Memory().ReadWord(argPtr, word)) break;
    text += HexWord(word) + ",";
    argPtr += kWordBytes;
    any = true;
  }
  if (any) text.pop_back();
  return text + after;
}

// A nonzero tmplEnd marks a template type whose arguments begin at tmplStart; lostTrack tells the
// caller that argPtr may no longer line up with the next arguments.
std::string CDbgUtil::FormatArgValue(std::string& type, DWORD flags, std::uintptr_t& argPtr, std::size_t tmplStart,
                                     std::size_t& tmplEnd, bool& lostTrack) {
  std::string base = BaseName(type);
  lostTrack = false;
  MemoryReader& memory = Memory();
  std::uintptr_t word = 0;
  bool readable = memory.ReadWord(argPtr, word);
  if (tmplEnd != 0) {
    if (base == "basic_string" || base == "BasicString") {
      // A first template argument of WORD marks wide text; tmplEnd then grows by 9, three times
      // the 3 characters wchar_t adds over WORD, or else by 6, three times the 2 that u_char adds
      // over BYTE.
      bool wide = type.compare(tmplStart + 1, 4, "WORD") == 0;
      if (wide) {
        ReplaceAll(type, "WORD", "wchar_t");
        tmplEnd += 9;
      } else if (type.find("BYTE") != std::string::npos) {
        ReplaceAll(type, "BYTE", "u_char");
        tmplEnd += 6;
      }
      // The string object takes 4 words; the symbol source gives the index of the word that holds
      // its text pointer.
      return FormatStringArg(type, flags, tmplEnd, argPtr, wide, 4, Symbols().StringTextWord(), -1);
    }
    argPtr += kWordBytes;
    return readable ? HexWord(word) : "??";
  }
  bool reference = false;
  int indirections = CountIndirections(type, 0, reference);
  if (base == "CString") return FormatStringArg(type, flags, 0, argPtr, false, 1, 0, indirections);
  // The argument word is the object's address; its first word is read as wide text through a local
  // copy, so argPtr moves by one word separately.
  if (base == "_bstr_t") {
    std::uintptr_t inner = word;
    std::string text = FormatStringArg(type, flags, 0, inner, true, -1, 0, indirections);
    argPtr += kWordBytes;
    return text;
  }
  // char* and WORD* show as text only when the text looks printable; otherwise they fall to the
  // address-only pointer case below.
  if (base == "char" && indirections == 1 && readable && IsPrintableString(word))
    return FormatStringArg(type, flags, 0, argPtr, false, 1, 0, 0);
  if (base == "WORD" && indirections == 1 && !(flags & TraceFnWordNotString) && readable && IsPrintableStringW(word)) {
    ReplaceAll(type, "WORD", "wchar_t");
    return FormatStringArg(type, flags, 0, argPtr, true, 1, 0, 0);
  }
  // Any pointer, and any deeper reference, shows only its address; a single reference goes on to
  // show the value it refers to.
  if (indirections >= 1 && !(indirections == 1 && reference)) {
    argPtr += kWordBytes;
    return readable ? HexWord(word) : "??";
  }
  const TableType* table = FindTableType(base);
  if (!table) {
    if (reference) {
      argPtr += kWordBytes;
      std::uintptr_t first = 0;
      if (!readable || !memory.ReadWord(word, first)) return HexWord(word) + " {??}";
      return HexWord(word) + " {" + HexWord(first) + ", ...}";
    }
    // A by-value type of unknown size: three raw words are shown, and the caller is told that
    // argPtr may be off.
    lostTrack = true;
    return FormatRawArgs(argPtr, 3, "{", ",...}");
  }
  argPtr += kWordBytes;  // 64-bit values fill one word here, two on the original platform
  std::uint64_t raw = 0;
  if (!readable) return "??";
  // By value the value is the word itself; by reference table->bytes are read into raw from the
  // referenced address.
  if (!reference) {
    raw = word;
  } else if (!memory.Read(word, &raw, table->bytes)) {
    return HexWord(word) + " {??}";
  }
  return FormatTableValue(base, raw, flags);
}

}  // namespace __dbg_util
