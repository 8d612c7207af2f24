/*
 * Reads the copies field's leading digits as an int, or -1.
 */
#include "app/dealing/copies_count.h"

#include <cctype>
#include <climits>

int ParseCopiesCount(const char* text) {
  if (text == nullptr) return -1;
  while (*text == ' ' || *text == '\t') ++text;
  if (!std::isdigit(static_cast<unsigned char>(*text))) return -1;
  long long value = 0;
  for (; std::isdigit(static_cast<unsigned char>(*text)); ++text) {
    value = value * 10 + (*text - '0');
    // Checked after each digit, so value never passes 10 x INT_MAX + 9 in the long long.
    if (value > INT_MAX) return -1;
  }
  return static_cast<int>(value);
}
