// The typed comparison of the report list's sort: two cell texts compare as hexadecimal
// numbers, else as decimal numbers (a trailing "%" allowed), else as dates, else as texts.
#pragma once

#include <cstdint>

namespace report {

// A text of at most 8 hexadecimal digits, optionally after leading blanks and "0x", with
// nothing else; a sign or a longer number does not qualify, so those compare as decimals.
bool ParseHexNumber(const char* text, std::uint32_t* value);
// A whole decimal number with optional leading blanks, sign, fraction and exponent, and
// one optional "%" right after it. No "inf", "nan" or hexadecimal forms.
bool ParseDecimalNumber(const char* text, double* value);
// Negative, 0 or positive as the first text sorts before, with or after the second.
int CompareCellTexts(const char* a, const char* b);

}  // namespace report
