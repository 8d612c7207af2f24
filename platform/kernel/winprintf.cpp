/*
 * Formats a printf-style string in the original platform's conventions by walking the format
 * itself. Literal text and "%%" go straight to an Output. Convert parses each other directive into
 * a Conversion, and FormatOne reads its argument from one shared va_list copy at the width its
 * length letters name. FormatOne then rebuilds a standard directive and has snprintf write that
 * single value at Output's current position. Output keeps counting past the buffer's end, so the
 * returned length matches what vsnprintf would report. A directive that fails to parse is copied
 * out literally.
 */
#include "platform/kernel/winprintf.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <string>
#include <type_traits>

namespace platform::kernel {
namespace {

// Collects the text piece by piece, like vsnprintf: counts every byte and stores what fits.
class Output {
 public:
  Output(char* buf, std::size_t size) : m_buf(buf), m_size(size) {}

  // Bytes from index size - 1 on are counted but not stored, which keeps the last byte free for
  // the NUL that Finish writes.
  void Put(const char* text, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
      if (m_total + 1 < m_size) m_buf[m_total] = text[i];
      ++m_total;
    }
  }

  // One conversion by the C library; directive is a complete, standard conversion.
  template <class T>
  void Formatted(const std::string& directive, T value) {
    // Once the text overflows, snprintf gets a null buffer and size 0 and only measures the value,
    // so the count stays exact.
    std::size_t room = m_total < m_size ? m_size - m_total : 0;
    // snprintf ends its piece with a NUL; the next Put or Formatted overwrites it, and Finish
    // places the final one.
    int n = std::snprintf(room ? m_buf + m_total : nullptr, room, directive.c_str(), value);
    if (n < 0) {
      m_failed = true;
      return;
    }
    m_total += static_cast<std::size_t>(n);
  }

  int Finish() {
    // Example: with size 4 and 10 bytes counted, "abc" is kept, the NUL goes into buf[3] and 10 is
    // returned.
    if (m_size > 0) m_buf[m_total < m_size ? m_total : m_size - 1] = '\0';
    if (m_failed || m_total > static_cast<std::size_t>(INT_MAX)) return -1;
    return static_cast<int>(m_total);
  }

 private:
  char* m_buf;
  std::size_t m_size;
  std::size_t m_total = 0;
  bool m_failed = false;
};

// Int32 comes from "I32" and reads a plain int, while a bare "I" reads a ptrdiff_t.
enum class Length { None, Char, Short, Long, LongLong, LongDouble, IntMax, Size, PtrDiff, Int32 };

struct Conversion {
  std::string flags;
  int width = -1;  // -1: none
  // -1 likewise means no precision; a '.' without digits sets 0.
  int precision = -1;
  Length length = Length::None;
  char type = 0;
};

// Widths and precisions beyond this are refused rather than handed to the C library.
constexpr int kMaxField = 1 << 20;

// The apostrophe is the thousands-grouping flag and is passed on to the C library unchanged.
bool IsFlag(char c) { return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0' || c == '\''; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Any character that may stand between '%' and the type letter.
bool IsDirectiveChar(char c) {
  return IsFlag(c) || IsDigit(c) || c == '.' || c == '*' || c == 'h' || c == 'l' || c == 'q' || c == 'L' ||
         c == 'j' || c == 'z' || c == 't' || c == 'I';
}

// Reads digits into value; false when there are none or they exceed kMaxField.
bool ReadNumber(const char*& p, int& value) {
  if (!IsDigit(*p)) return false;
  long v = 0;
  while (IsDigit(*p)) {
    // The limit is checked after every digit, so v stays far below the range of long.
    v = v * 10 + (*p++ - '0');
    if (v > kMaxField) return false;
  }
  value = static_cast<int>(v);
  return true;
}

Length ReadLength(const char*& p) {
  switch (*p) {
    case 'h':
      ++p;
      // The comma operator steps past the second letter before returning, so "hh" is consumed
      // whole.
      if (*p == 'h') return ++p, Length::Char;
      return Length::Short;
    case 'l':
      ++p;
      if (*p == 'l') return ++p, Length::LongLong;
      return Length::Long;
    case 'q': return ++p, Length::LongLong;
    case 'L': return ++p, Length::LongDouble;
    case 'j': return ++p, Length::IntMax;
    case 'z': return ++p, Length::Size;
    case 't': return ++p, Length::PtrDiff;
    case 'I':
      ++p;
      // "I64" and "I32" are taken as units; a bare "I", as in %Id, means pointer-sized and leaves
      // the next letter as the type.
      if (p[0] == '6' && p[1] == '4') return p += 2, Length::LongLong;
      if (p[0] == '3' && p[1] == '2') return p += 2, Length::Int32;
      return Length::PtrDiff;
    default: return Length::None;
  }
}

// The standard directive for a conversion, with the given length and type letters.
std::string StandardDirective(const Conversion& c, const char* length, char type, bool with_precision = true) {
  // Flags are copied as parsed; the length letters passed in replace the format's own, because the
  // argument has already been read at its own width.
  std::string directive = "%" + c.flags;
  if (c.width >= 0) directive += std::to_string(c.width);
  if (with_precision && c.precision >= 0) directive += "." + std::to_string(c.precision);
  return directive + length + type;
}

long long SignedArg(Length length, va_list* ap) {
  switch (length) {
    // Narrow arguments arrive promoted to int and are cut back, so 200 passed with %hhd prints
    // -56.
    case Length::Char: return static_cast<signed char>(va_arg(*ap, int));
    case Length::Short: return static_cast<short>(va_arg(*ap, int));
    case Length::Long: return va_arg(*ap, long);
    case Length::LongLong:
    // An 'L' on an integer conversion is read as long long.
    case Length::LongDouble: return va_arg(*ap, long long);
    case Length::IntMax: return va_arg(*ap, std::intmax_t);
    // size_t is read as its signed counterpart, so %zd keeps a negative value.
    case Length::Size: return va_arg(*ap, std::make_signed_t<std::size_t>);
    case Length::PtrDiff: return va_arg(*ap, std::ptrdiff_t);
    case Length::None:
    case Length::Int32: return va_arg(*ap, int);
  }
  return 0;
}

unsigned long long UnsignedArg(Length length, va_list* ap) {
  switch (length) {
    case Length::Char: return static_cast<unsigned char>(va_arg(*ap, unsigned));
    case Length::Short: return static_cast<unsigned short>(va_arg(*ap, unsigned));
    case Length::Long: return va_arg(*ap, unsigned long);
    case Length::LongLong:
    case Length::LongDouble: return va_arg(*ap, unsigned long long);
    case Length::IntMax: return va_arg(*ap, std::uintmax_t);
    case Length::Size: return va_arg(*ap, std::size_t);
    // The value is read signed and then converted, so -1 with %tu prints the largest unsigned long
    // long.
    case Length::PtrDiff: return static_cast<unsigned long long>(va_arg(*ap, std::ptrdiff_t));
    case Length::None:
    case Length::Int32: return va_arg(*ap, unsigned);
  }
  return 0;
}

// Wide text has no locale here: Latin-1 characters keep their byte, others become '?'.
char NarrowChar(std::wint_t c) { return c < 256 ? static_cast<char>(c) : '?'; }

std::string NarrowString(const wchar_t* text, int precision) {
  std::string out;
  // The precision counts characters, so %.3ls keeps at most three; snprintf later applies the same
  // precision to the narrowed bytes, which cuts nothing more.
  for (; *text && (precision < 0 || static_cast<int>(out.size()) < precision); ++text) {
    out += NarrowChar(static_cast<std::wint_t>(*text));
  }
  return out;
}

// As on the original platform: 'C' and 'S' are wide unless 'h' makes them narrow.
bool IsWide(const Conversion& c) {
  if (c.type == 'C' || c.type == 'S') return c.length != Length::Short;
  // For 'c' and 's', only 'l' makes them wide.
  return c.length == Length::Long;
}

void FormatPointer(const Conversion& c, const void* p, Output& out) {
  char digits[2 * sizeof(void*) + 1];
  // Example on a 64-bit build: the pointer 0x7f00 prints as 0000000000007F00, always sixteen
  // digits.
  std::snprintf(digits, sizeof digits, "%0*llX", static_cast<int>(2 * sizeof(void*)),
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(p)));
  Conversion text;
  // Only the '-' flag and the width carry over; printing the digits as a string keeps '#', '+' or
  // '0' from changing them.
  text.flags = c.flags.find('-') != std::string::npos ? "-" : "";
  text.width = c.width;
  out.Formatted(StandardDirective(text, "", 's'), static_cast<const char*>(digits));
}

// Formats one parsed conversion, taking its argument; false for an unknown type.
bool FormatOne(const Conversion& c, va_list* ap, Output& out) {
  switch (c.type) {
    case 'd':
    case 'i': out.Formatted(StandardDirective(c, "ll", c.type), SignedArg(c.length, ap)); return true;
    case 'u':
    case 'o':
    case 'x':
    case 'X': out.Formatted(StandardDirective(c, "ll", c.type), UnsignedArg(c.length, ap)); return true;
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
      if (c.length == Length::LongDouble) {
        out.Formatted(StandardDirective(c, "L", c.type), va_arg(*ap, long double));
      } else {
        out.Formatted(StandardDirective(c, "", c.type), va_arg(*ap, double));
      }
      return true;
    case 'c':
    case 'C': {
      // A wide character is narrowed to its Latin-1 byte or '?' and then printed by %c like a
      // narrow one.
      int ch = IsWide(c) ? NarrowChar(va_arg(*ap, std::wint_t)) : static_cast<char>(va_arg(*ap, int));
      out.Formatted(StandardDirective(c, "", 'c', false), ch);
      return true;
    }
    case 's':
    case 'S': {
      if (IsWide(c)) {
        const wchar_t* text = va_arg(*ap, const wchar_t*);
        // A null pointer prints as (null), for wide and narrow strings alike.
        std::string narrow = text ? NarrowString(text, c.precision) : "(null)";
        out.Formatted(StandardDirective(c, "", 's'), narrow.c_str());
        return true;
      }
      const char* text = va_arg(*ap, const char*);
      out.Formatted(StandardDirective(c, "", 's'), text ? text : "(null)");
      return true;
    }
    case 'p': FormatPointer(c, va_arg(*ap, const void*), out); return true;
    case 'n': (void)va_arg(*ap, void*); return true;  // never write through a format
    default: return false;
  }
}

// Parses the conversion after a '%' and formats it. Returns the position after it, or
// null when it is malformed (nothing consumed by then but '*' arguments).
const char* Convert(const char* p, va_list* ap, Output& out) {
  Conversion c;
  while (IsFlag(*p)) c.flags += *p++;
  // A negative '*' width means left-justified with its magnitude; values below -kMaxField are
  // clamped, so INT_MIN is never negated.
  if (*p == '*') {
    ++p;
    c.width = va_arg(*ap, int);
    if (c.width < 0) {
      c.flags += '-';
      c.width = c.width < -kMaxField ? kMaxField : -c.width;
    }
    // A positive width over the limit makes the directive malformed, though its '*' argument has
    // already been consumed.
    if (c.width > kMaxField) return nullptr;
  } else if (IsDigit(*p) && !ReadNumber(p, c.width)) {
    return nullptr;
  }
  if (*p == '.') {
    ++p;
    if (*p == '*') {
      ++p;
      c.precision = va_arg(*ap, int);
      if (c.precision > kMaxField) return nullptr;
      // A negative '*' precision counts as none.
      if (c.precision < 0) c.precision = -1;
    } else if (!IsDigit(*p)) {
      c.precision = 0;
    } else if (!ReadNumber(p, c.precision)) {
      return nullptr;
    }
  }
  c.length = ReadLength(p);
  c.type = *p;
  // Reaching the string's end, or an unknown type letter, makes the directive malformed.
  if (c.type == '\0' || !FormatOne(c, ap, out)) return nullptr;
  return p + 1;
}

}  // namespace

int WinVsnprintf(char* buf, std::size_t size, const char* format, va_list args) {
  Output out(buf, size);
  // A null format yields an empty, terminated buffer and 0.
  if (!format) return out.Finish();
  va_list ap;
  // Working on a copy leaves the caller's va_list as it was; the copy is ended before Finish.
  va_copy(ap, args);
  const char* p = format;
  while (*p) {
    if (*p != '%') {
      const char* run = p;
      while (*p && *p != '%') ++p;
      out.Put(run, static_cast<std::size_t>(p - run));
      continue;
    }
    // "%%" is handled here because Convert would take the second '%' as an unknown type.
    if (p[1] == '%') {
      out.Put("%", 1);
      p += 2;
      continue;
    }
    const char* next = Convert(p + 1, &ap, out);
    if (next) {
      p = next;
      continue;
    }
    // Malformed: show it as written, up to and including the character that broke it.
    const char* end = p + 1;
    while (*end && IsDirectiveChar(*end)) ++end;
    // At the string's end nothing more is added. Example: "%1$d" stops at '$' and "%1$" is copied;
    // the "d" then follows as plain text.
    if (*end) ++end;
    out.Put(p, static_cast<std::size_t>(end - p));
    p = end;
  }
  va_end(ap);
  return out.Finish();
}

int WinSnprintf(char* buf, std::size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = WinVsnprintf(buf, size, format, args);
  va_end(args);
  return n;
}

}  // namespace platform::kernel
