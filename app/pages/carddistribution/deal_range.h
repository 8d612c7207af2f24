// The range of deals the operator picks on the card-distribution page, checked against
// the number of deals in the file. All arithmetic is signed and wide, so -1 (not set) and
// large typed numbers compare as numbers.
#pragma once

#include <cstddef>

#include "platform/afx/cstring.h"

// A range field's text read as a decimal number ("08" is 8); -1 when it holds none.
// Numbers beyond what an int holds read as the largest int.
int ReadDealNumber(const CString& text);

// The last deal of the range, start + number - 1, beyond the file.
bool RangeEndsBeyond(int start, int number, std::size_t deals);
// The range may be kept when a file is loaded: both set, and all of it within the file.
bool RangeFits(int start, int number, std::size_t deals);
