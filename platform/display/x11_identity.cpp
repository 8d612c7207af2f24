/*
 * Builds two pieces of window identity. ClassHintFor makes WM_CLASS from the program path and an
 * optional resource name; NetWmIconCardinals flattens icons into the _NET_WM_ICON layout.
 */
#include "platform/display/x11_identity.h"

#include <cctype>
#include <cstddef>

namespace platform::display {

WindowClassHint ClassHintFor(const char* program_name, const char* resource_name) {
  std::string program = program_name ? program_name : "";
  std::size_t slash = program.find_last_of('/');
  // Only the last path component counts: "/usr/bin/foo" gives "foo", and a path ending in '/'
  // gives an empty name.
  if (slash != std::string::npos) program.erase(0, slash + 1);
  WindowClassHint hint;
  // An empty resource name counts as unset.
  hint.name = resource_name && *resource_name ? resource_name : program;
  hint.class_name = program;
  if (!hint.class_name.empty())
    hint.class_name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(hint.class_name[0])));
  return hint;
}

std::vector<unsigned long> NetWmIconCardinals(const std::vector<WindowIcon>& icons) {
  std::vector<unsigned long> cardinals;
  for (const WindowIcon& icon : icons) {
    if (icon.width <= 0 || icon.height <= 0) continue;
    // The product is computed in size_t, so large icons cannot overflow int.
    std::size_t count = static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height);
    if (icon.argb.size() < count) continue;
    cardinals.push_back(static_cast<unsigned long>(icon.width));
    cardinals.push_back(static_cast<unsigned long>(icon.height));
    // Only the first width*height pixels are copied; any extra pixels are ignored.
    cardinals.insert(cardinals.end(), icon.argb.begin(), icon.argb.begin() + static_cast<std::ptrdiff_t>(count));
  }
  return cardinals;
}

}  // namespace platform::display
