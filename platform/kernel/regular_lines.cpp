/*
 * Reads the whole file through ReadRegularFile, then walks its bytes line by line. It warns about
 * a file over bounds.file or a line over bounds.line, and hands every other line to the callback
 * until the callback returns false.
 */
#include "platform/kernel/regular_lines.h"

#include <cstdint>
#include <vector>

#include "platform/kernel/diagnostics.h"
#include "platform/kernel/regular_file.h"

namespace platform::kernel {

bool ForEachLine(const char* path, LineBounds bounds, const std::function<bool(std::string_view line)>& each) {
  std::vector<std::uint8_t> bytes;
  switch (ReadRegularFile(path, bounds.file, &bytes)) {
    case RegularFileRead::Read: break;
    case RegularFileRead::TooLarge:
      platform::Diagnose('W', __LINE__, __FILE__, "%s is larger than %zu bytes; not read\n", path, bounds.file);
      return false;
    case RegularFileRead::NotRead:
    case RegularFileRead::NotRegular: return false;
  }
  std::string_view rest(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    // With no '\n' left, the remainder is the last line; so a\nb gives two lines and a\n gives
    // only one, with no empty line after the final newline.
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (line.size() > bounds.line) {
      platform::Diagnose('W', __LINE__, __FILE__, "%s has a line longer than %zu bytes; it is skipped\n", path,
                         bounds.line);
      continue;
    }
    if (!each(line)) break;
  }
  return true;
}

}  // namespace platform::kernel
