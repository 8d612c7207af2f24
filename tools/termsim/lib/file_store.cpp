/*
 * Stores the machine's files by name in sorted order and converts the clock to terminal time.
 */
#include "tools/termsim/lib/file_store.h"

#include <ctime>

namespace termsim {

std::optional<StoredFile> FileStore::Get(const std::string& name) const {
  auto it = m_files.find(name);
  if (it == m_files.end()) return std::nullopt;
  return it->second;
}

std::vector<std::string> FileStore::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, file] : m_files) names.push_back(name);
  return names;
}

std::uint32_t TerminalTimeNow() {
  constexpr std::time_t k1980 = 315532800;  // 1980-01-01 00:00 UTC in Unix time
  std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  // Adding the local UTC offset counts local wall-clock time as if it were UTC, so subtracting the
  // 1980 epoch gives local terminal time; earlier times clamp to 0.
  std::time_t local_seconds = now + local.tm_gmtoff;
  return local_seconds > k1980 ? static_cast<std::uint32_t>(local_seconds - k1980) : 0;
}

}  // namespace termsim
