// A fresh empty directory for one test, removed with everything in it afterwards.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace test_support {

class ScratchDir {
 public:
  ScratchDir() : ScratchDir(std::filesystem::temp_directory_path()) {}
  // mkdtemp swaps the trailing XXXXXX in pattern's own buffer for a unique name and creates the
  // directory with owner-only permissions. If it fails, the path is left empty.
  explicit ScratchDir(const std::filesystem::path& parent) {
    std::string pattern = (parent / "tavelon-XXXXXX").string();
    m_path = ::mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~ScratchDir() {
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& Path() const { return m_path; }
  // Joins with a slash, so scratch / "a.txt" gives <path>/a.txt.
  std::string operator/(const std::string& name) const { return m_path + "/" + name; }

  // Whole-file helpers for setting up and checking fixtures.
  static void Write(const std::string& path, const std::string& bytes) {
    // Truncates any existing file and writes the bytes unchanged in binary mode.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::string m_path;
};

}  // namespace test_support
