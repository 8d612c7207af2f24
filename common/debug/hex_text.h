// Addresses and words in the tracer's texts: at least eight hexadecimal digits, all of a
// 64-bit value when it needs more (below 2^32 the text is the original eight-digit one).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace __dbg_util {

inline std::string HexWord(std::uintptr_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(value));
  return text;
}

}  // namespace __dbg_util
