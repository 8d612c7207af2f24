/*
 * Formats a statement's message by walking the format once. Each run of plain text is copied, and
 * each '%' is read by ReadConversion into a Conversion whose argument PutField writes as a padded
 * field, all through an Output that cuts at the buffer's room. When a conversion is one this code
 * does not handle, FormatOwn gives up. FormatStatement then formats the whole message again with
 * vsnprintf from the caller's untouched argument list, overwriting whatever was already written.
 */
#include "common/log/statement_format.h"

#include <cstdio>
#include <cstring>
#include <type_traits>

namespace {

// Wider fields than this go to the library's formatter: no statement asks for one, and
// the output is cut long before.
constexpr int kMaxField = 512;

// The characters written so far, cut to the room there is.
class Output {
 public:
  // Keeps one byte for the terminator, so size must be at least 1; FormatStatement returns before
  // building an Output when size is 0.
  Output(char* out, std::size_t size) : m_out(out), m_room(size - 1) {}

  bool Full() const { return m_length == m_room; }
  void Append(const char* text, std::size_t count) {
    // Cuts silently to the room left, so text past size - 1 characters is dropped, as vsnprintf
    // drops it.
    if (count > m_room - m_length) count = m_room - m_length;
    std::memcpy(m_out + m_length, text, count);
    m_length += count;
  }
  void Fill(char c, std::size_t count) {
    if (count > m_room - m_length) count = m_room - m_length;
    std::memset(m_out + m_length, c, count);
    m_length += count;
  }
  // m_length never exceeds m_room, so the terminator always lands inside the buffer.
  void End() { m_out[m_length] = '\0'; }

 private:
  char* m_out;
  std::size_t m_room;
  std::size_t m_length = 0;
};

enum class Length { kNone, kChar, kShort, kLong, kLongLong, kSize };

struct Conversion {
  bool left = false;
  bool zero = false;
  int width = 0;
  int precision = -1;  // -1: none
  Length length = Length::kNone;
  char kind = 0;
};

// Reads the conversion after a '%' (*p just past it), moving *p past it. False for
// anything this formatter leaves to the library.
bool ReadConversion(const char** p, va_list* args, Conversion* c) {
  const char* s = *p;
  for (;; ++s) {
    if (*s == '-') {
      c->left = true;
    } else if (*s == '0') {
      c->zero = true;
    } else {
      break;
    }
  }
  for (; *s >= '0' && *s <= '9'; ++s) {
    c->width = c->width * 10 + (*s - '0');
    if (c->width > kMaxField) return false;
  }
  if (*s == '.') {
    ++s;
    if (*s == '*') {
      // With '.*' the precision comes from the next int argument; a negative one counts as none,
      // as in printf.
      int precision = va_arg(*args, int);
      c->precision = precision < 0 ? -1 : precision;
      ++s;
    } else {
      c->precision = 0;
      for (; *s >= '0' && *s <= '9'; ++s) {
        c->precision = c->precision * 10 + (*s - '0');
        if (c->precision > kMaxField) return false;
      }
    }
  }
  if (s[0] == 'h' && s[1] == 'h') {
    c->length = Length::kChar;
    s += 2;
  } else if (s[0] == 'h') {
    c->length = Length::kShort;
    ++s;
  } else if (s[0] == 'l' && s[1] == 'l') {
    c->length = Length::kLongLong;
    s += 2;
  } else if (s[0] == 'l') {
    c->length = Length::kLong;
    ++s;
  } else if (s[0] == 'z') {
    c->length = Length::kSize;
    ++s;
  }
  // Whatever character follows the length modifier is taken as the conversion; an unhandled one,
  // such as '*' used as a width or 'f', reaches the default case and returns false.
  c->kind = *s;
  *p = s + 1;
  switch (c->kind) {
    case 'd':
    case 'i':
    case 'u':
    case 'x':
    case 'X': return c->precision < 0;  // an integer's precision changes its zeros
    case 'c':
    // 's' and 'c' with the '0' flag or any length modifier, for example "%ls", go to the library.
    case 's': return c->length == Length::kNone && !c->zero;
    case '%': return c->length == Length::kNone && !c->left && !c->zero && c->width == 0 && c->precision < 0;
    default: return false;
  }
}

long long SignedArgument(Length length, va_list* args) {
  switch (length) {
    // hh and h arguments arrive promoted to int, so they are read as int and narrowed back: 300
    // read as %hhd gives 44.
    case Length::kChar: return static_cast<signed char>(va_arg(*args, int));
    case Length::kShort: return static_cast<short>(va_arg(*args, int));
    case Length::kLong: return va_arg(*args, long);
    case Length::kLongLong: return va_arg(*args, long long);
    case Length::kSize: return va_arg(*args, std::make_signed_t<std::size_t>);
    case Length::kNone: break;
  }
  return va_arg(*args, int);
}

unsigned long long UnsignedArgument(Length length, va_list* args) {
  switch (length) {
    case Length::kChar: return static_cast<unsigned char>(va_arg(*args, unsigned));
    case Length::kShort: return static_cast<unsigned short>(va_arg(*args, unsigned));
    case Length::kLong: return va_arg(*args, unsigned long);
    case Length::kLongLong: return va_arg(*args, unsigned long long);
    case Length::kSize: return va_arg(*args, std::size_t);
    case Length::kNone: break;
  }
  return va_arg(*args, unsigned);
}

// A field of sign and body, padded to the conversion's width.
void PutField(Output& out, const Conversion& c, const char* sign, std::size_t sign_length, const char* body,
              std::size_t body_length) {
  std::size_t used = sign_length + body_length;
  // Example: "%05d" with -7 has used 2 and width 5, so the 3 padding characters go between sign
  // and digits, giving "-0007"; with '-' they go after, giving "-7   ".
  std::size_t pad = static_cast<std::size_t>(c.width) > used ? static_cast<std::size_t>(c.width) - used : 0;
  if (!c.left && !c.zero) out.Fill(' ', pad);
  out.Append(sign, sign_length);
  if (!c.left && c.zero) out.Fill('0', pad);
  out.Append(body, body_length);
  if (c.left) out.Fill(' ', pad);
}

void PutInteger(Output& out, const Conversion& c, va_list* args) {
  bool negative = false;
  unsigned long long magnitude;
  unsigned base = 10;
  if (c.kind == 'd' || c.kind == 'i') {
    long long value = SignedArgument(c.length, args);
    negative = value < 0;
    // Negating in unsigned arithmetic also yields the magnitude of the most negative long long,
    // which negating the signed value could not.
    magnitude = negative ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  } else {
    magnitude = UnsignedArgument(c.length, args);
    if (c.kind != 'u') base = 16;
  }
  const char* digits = c.kind == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
  // 24 bytes hold the longest result, the 20 decimal digits of an unsigned 64-bit value.
  char text[24];
  char* end = text + sizeof text;
  char* begin = end;
  // Digits are written backwards from the end, and the do loop writes "0" for zero. Example: 255
  // in base 16 writes 'f' and then 'f'.
  do {
    *--begin = digits[magnitude % base];
    magnitude /= base;
  } while (magnitude != 0);
  PutField(out, c, "-", negative ? 1 : 0, begin, static_cast<std::size_t>(end - begin));
}

// False when the format needs the library's formatter.
bool FormatOwn(Output& out, const char* fmt, va_list* args) {
  const char* p = fmt;
  // Once the output is full, the rest of the format is not read; any arguments left over stay
  // unread in the copy.
  while (*p && !out.Full()) {
    const char* percent = std::strchr(p, '%');
    if (!percent) {
      out.Append(p, std::strlen(p));
      break;
    }
    out.Append(p, static_cast<std::size_t>(percent - p));
    p = percent + 1;
    Conversion c;
    // Returning false abandons what was written so far; the caller starts over with the library.
    if (!ReadConversion(&p, args, &c)) return false;
    switch (c.kind) {
      case '%': out.Append("%", 1); break;
      case 'c': {
        char one = static_cast<char>(va_arg(*args, int));
        PutField(out, c, "", 0, &one, 1);
        break;
      }
      case 's': {
        const char* text = va_arg(*args, const char*);
        if (!text) return false;  // the library's own words for it
        // With a precision, strnlen reads at most that many bytes, so the string need not be
        // terminated within them.
        std::size_t length = c.precision < 0 ? std::strlen(text) : strnlen(text, static_cast<std::size_t>(c.precision));
        PutField(out, c, "", 0, text, length);
        break;
      }
      default: PutInteger(out, c, args); break;
    }
  }
  return true;
}

}  // namespace

void FormatStatement(char* out, std::size_t size, const char* fmt, va_list args) {
  if (size == 0) return;
  // A null format is treated as empty and leaves an empty string.
  if (!fmt) fmt = "";
  // Arguments are read through a pointer to a copy of their own: a va_list handed on by
  // value may not be read further by its caller on every platform.
  va_list mine;
  va_copy(mine, args);
  Output own(out, size);
  if (FormatOwn(own, fmt, &mine)) {
    own.End();
  } else {
    // The copy may have been partly read by now, so the library gets the caller's own list from
    // its start and rewrites out from the beginning.
    std::vsnprintf(out, size, fmt, args);
  }
  va_end(mine);
}
