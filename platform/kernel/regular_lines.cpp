#include "platform/kernel/regular_lines.h"

#include <algorithm>
#include <string>

#include "platform/kernel/diagnostics.h"
#include "platform/kernel/files.h"
#include "platform/kernel/handles.h"

namespace platform::kernel {

bool ForEachLine(const char* path, LineBounds bounds, const std::function<bool(std::string_view line)>& each) {
  ScopedHandle file(OpenRegularFileA(path, FILE_SHARE_READ | FILE_SHARE_WRITE));
  if (!file.IsOpen()) return false;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.Get(), &size)) return false;
  if (static_cast<ULONGLONG>(size.QuadPart) > bounds.file) {
    platform::Diagnose('W', __LINE__, __FILE__, "%s is larger than %zu bytes; not read\n", path, bounds.file);
    return false;
  }
  std::string line;
  bool skipping = false;  // inside a line past the bound, up to its '\n'
  std::size_t left = bounds.file;  // a file that grows while it is read is still bounded
  char chunk[8192];
  DWORD got = 0;
  while (left > 0 && ReadFile(file.Get(), chunk, static_cast<DWORD>(std::min(sizeof chunk, left)), &got, nullptr) &&
         got > 0) {
    left -= got;
    for (std::string_view rest(chunk, got); !rest.empty();) {
      const std::size_t end = rest.find('\n');
      const std::string_view piece = rest.substr(0, end);
      if (!skipping && line.size() + piece.size() > bounds.line) {
        platform::Diagnose('W', __LINE__, __FILE__, "%s has a line longer than %zu bytes; it is skipped\n", path,
                           bounds.line);
        skipping = true;
        line.clear();
      }
      if (!skipping) line += piece;
      if (end == std::string_view::npos) break;
      if (!skipping && !each(line)) return true;
      skipping = false;
      line.clear();
      rest.remove_prefix(end + 1);
    }
  }
  if (!skipping && !line.empty()) each(line);
  return true;
}

}  // namespace platform::kernel
