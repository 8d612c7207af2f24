// The platform's printf family for formats written for the original platform. Everything
// the C library knows is formatted by vsnprintf; on top of it these conversions keep their
// original meaning:
//   %I64d %I64i %I64u %I64x %I64X %I64o   a 64-bit integer (same as ll)
//   %I32d ... and %Id ...                 a 32-bit integer, a pointer-sized integer
//   %p                                    the pointer as upper-case hex digits, zero-padded
//                                         to the pointer's width ("0x%p" reads 0x00007F...)
//   %hc %hs                               a narrow character, a narrow string
//   %C %lc %S %ls                         a wide character or string, each character
//                                         written as its Latin-1 byte, '?' beyond it
// A length 'l' keeps the C library's meaning (long, 64 bits here), so formats checked by
// the compiler's printf attribute print what they say.
// %n is refused: it consumes its pointer and writes nothing. A malformed or unknown
// conversion is copied to the output as it stands and consumes no argument. Positional
// arguments ("%1$d") are not supported and count as malformed.
#pragma once

#include <cstdarg>
#include <cstddef>

namespace platform::kernel {

// Formats into buf, writing at most size bytes including the terminating NUL; the text is
// always NUL-terminated when size > 0 and cut when it does not fit. Returns the length the
// whole text has (as vsnprintf does), or -1 when that length exceeds INT_MAX.
int WinVsnprintf(char* buf, std::size_t size, const char* format, va_list args);
int WinSnprintf(char* buf, std::size_t size, const char* format, ...);

}  // namespace platform::kernel
