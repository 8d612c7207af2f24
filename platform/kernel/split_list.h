// Splitting a list held in one text ("a;b;c", a search path): the non-empty pieces
// between separators, in order.
#pragma once

#include <string>
#include <vector>

namespace platform::kernel {

inline std::vector<std::string> SplitList(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(separator, start);
    if (end == std::string::npos) end = text.size();
    if (end > start) parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

}  // namespace platform::kernel
