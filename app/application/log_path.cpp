#include "app/application/log_path.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

namespace {
constexpr const char* kLogFileName = "Tavelon.txt";
}  // namespace

std::string LogPathInCurrentDirectory() {
  // No fixed limit: the buffer grows until the whole path fits.
  std::vector<char> buffer(512);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE || buffer.size() > (1u << 24)) return kLogFileName;
    buffer.resize(buffer.size() * 2);
  }
  std::string path(buffer.data());
  if (path.empty() || path.back() != '/') path += '/';
  return path + kLogFileName;
}
