/*
 * Reads the numbers in the range fields and checks a range against the file's deal count, widening
 * to long long so that -1, INT_MAX and the size_t count compare without wrapping.
 */
#include "app/pages/carddistribution/deal_range.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

int ReadDealNumber(const CString& text) {
  const char* begin = static_cast<LPCTSTR>(text);
  char* end = nullptr;
  errno = 0;
  const unsigned long long value = std::strtoull(begin, &end, 10);
  if (end == begin) return -1;
  // E.g. "5000000000" fits the unsigned parse but exceeds INT_MAX, so it reads as INT_MAX.
  if (errno == ERANGE || value > static_cast<unsigned long long>(INT_MAX)) return INT_MAX;
  return static_cast<int>(value);
}

bool RangeEndsBeyond(int start, int number, std::size_t deals) {
  return static_cast<long long>(start) + number - 1 > static_cast<long long>(deals);
}

bool RangeFits(int start, int number, std::size_t deals) {
  return start > 0 && number > 0 && static_cast<long long>(number) <= static_cast<long long>(deals) &&
         !RangeEndsBeyond(start, number, deals);
}
