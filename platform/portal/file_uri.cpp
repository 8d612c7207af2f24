#include "platform/portal/file_uri.h"

#include <unistd.h>

#include <array>
#include <cctype>

#include "platform/types/hex_value.h"

namespace platform::portal {
namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The casts to unsigned char keep std::tolower defined for bytes above 127.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

bool IsThisComputer(std::string_view host) {
  if (host.empty() || SameIgnoringCase(host, "localhost")) return true;
  std::array<char, 256> name{};
  // Reading at most 255 bytes into a zeroed 256-byte buffer leaves the last byte NUL even when the
  // name is cut. If gethostname fails, the host counts as another computer.
  if (gethostname(name.data(), name.size() - 1) != 0) return false;
  return SameIgnoringCase(host, name.data());
}

// Decodes %XX escapes; a '%' without two hexadecimal digits, or one that makes a NUL
// (which would cut the path short), refuses the whole text.
std::optional<std::string> PercentDecoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Two characters must follow the '%'. In "a%4" the '%' is at 1 and 1 + 2 reaches the size 3,
    // so the text is refused.
    if (i + 2 >= text.size()) return std::nullopt;
    int high = platform::HexValue(text[i + 1]);
    int low = platform::HexValue(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    // Example: "%2F" gives 2 * 16 + 15 = 47, a '/'.
    int value = high * 16 + low;
    if (value == 0) return std::nullopt;
    out += static_cast<char>(value);
    i += 2;
  }
  return out;
}

}  // namespace

std::optional<std::string> LocalPathFromFileUri(std::string_view uri) {
  constexpr std::string_view kScheme = "file://";
  if (uri.size() < kScheme.size() || !SameIgnoringCase(uri.substr(0, kScheme.size()), kScheme)) return std::nullopt;
  std::string_view rest = uri.substr(kScheme.size());
  if (rest.find_first_of("?#") != std::string_view::npos) return std::nullopt;
  std::size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  if (!IsThisComputer(rest.substr(0, slash))) return std::nullopt;
  std::optional<std::string> path = PercentDecoded(rest.substr(slash));
  if (!path || path->empty() || path->front() != '/') return std::nullopt;
  return path;
}

}  // namespace platform::portal
