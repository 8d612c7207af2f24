/*
 * Rebuilds the command word by word at single spaces, cutting each word after the first that is
 * longer than 16 characters to its first 8 and the cut mark; runs of spaces survive as empty
 * words.
 */
#include "common/usb/command_text.h"

#include <cstddef>

namespace {

constexpr std::size_t kLongArgument = 16;
constexpr std::size_t kArgumentKept = 8;

}  // namespace

std::string ShortenedCommand(const char* command) {
  const std::string text = command ? command : "";
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t blank = text.find(' ', at);
    const std::size_t end = blank == std::string::npos ? text.size() : blank;
    // The verb, however long, is never an argument.
    if (at > 0 && end - at > kLongArgument) {
      out.append(text, at, kArgumentKept);
      out += kCutMark;
    } else {
      out.append(text, at, end - at);
    }
    // The last word ends the text, so no separator follows it; a trailing space still yields one.
    if (end == text.size()) break;
    out += ' ';
    at = end + 1;
  }
  return out;
}
