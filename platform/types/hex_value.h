// The value of one hexadecimal digit of either case, -1 for any other character: what
// every reader of hexadecimal text (escapes, colours, numbers of the machine) needs.
#pragma once

namespace platform {

constexpr int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace platform
