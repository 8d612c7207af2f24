#include "app/application/settings_problem_log.h"

#include <string_view>

#include "common/log/log.h"
#include "common/log/logentry.h"
#include "platform/registry/registry.h"

namespace {

constexpr const char* kIndent = "  ";
// Room for the text of one entry: its message less the terminating NUL and the newline.
constexpr std::size_t kEntryWidth = sizeof(t_logentry::msg) - 2;

}  // namespace

void LogSettingsProblems() {
  platform::registry::SetProblemReporter([](const std::string& text) {
    for (const std::string& piece : LogEntryPieces(text, kEntryWidth)) LOG_W("%s\n", piece.c_str());
  });
}

std::vector<std::string> LogEntryPieces(const std::string& text, std::size_t width) {
  std::vector<std::string> pieces;
  std::string_view rest(text);
  while (!rest.empty()) {
    std::string prefix = pieces.empty() ? "" : kIndent;
    std::size_t room = width > prefix.size() ? width - prefix.size() : 1;
    std::size_t take = rest.size();
    if (take > room) {
      // A space in the last half of the room ends the piece there; otherwise it is cut.
      std::size_t space = rest.rfind(' ', room);
      take = space != std::string_view::npos && space > 0 && space >= room / 2 ? space : room;
    }
    std::string_view piece = rest.substr(0, take);
    while (!piece.empty() && piece.back() == ' ') piece.remove_suffix(1);
    pieces.push_back(prefix + std::string(piece));
    rest.remove_prefix(take);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  }
  return pieces;
}
