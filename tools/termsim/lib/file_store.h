// The machine's files by name, as uploads leave them and downloads fetch them; times are
// terminal time (seconds since 1980-01-01 00:00 local time).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace termsim {

struct StoredFile {
  std::string bytes;
  std::uint32_t write_time = 0;
  std::uint32_t create_time = 0;
};

class FileStore {
 public:
  void Put(const std::string& name, StoredFile file) { m_files[name] = std::move(file); }
  std::optional<StoredFile> Get(const std::string& name) const;
  bool Erase(const std::string& name) { return m_files.erase(name) > 0; }
  std::vector<std::string> Names() const;

 private:
  std::map<std::string, StoredFile> m_files;
};

// The current local time as terminal time.
std::uint32_t TerminalTimeNow();

}  // namespace termsim
