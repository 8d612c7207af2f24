// A statement's message formatted as vsnprintf would, without the library's formatter for
// the conversions the statements use: the link writes dozens of trace statements for every
// exchange with the machine, and the library's formatter was most of their cost.
#pragma once

#include <cstdarg>
#include <cstddef>

// Writes fmt with args into out as vsnprintf(out, size, fmt, args) does (cut to size - 1
// characters and terminated; nothing written when size is 0). Handles the flags '-' and
// '0', a width, a precision for strings, the lengths hh, h, l, ll and z, and the
// conversions d, i, u, x, X, c, s and %; a format with anything else, or a null string, is
// handed to vsnprintf whole.
void FormatStatement(char* out, std::size_t size, const char* fmt, va_list args);
