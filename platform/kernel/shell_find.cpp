#include "platform/kernel/shell_find.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/files.h"
#include "platform/kernel/regular_lines.h"
#include "platform/kernel/split_list.h"

namespace {

using platform::kernel::SplitList;

constexpr char kBitmapType[] = "image/bmp";

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// An XDG base directory: the variable when it holds an absolute path, else the default.
std::string BaseDirectory(const char* variable, const char* below_home) {
  std::string value = Env(variable);
  if (!value.empty() && value[0] == '/') return value;
  std::string home = Env("HOME");
  return home.empty() ? std::string() : home + below_home;
}

std::vector<std::string> BaseDirectories(const char* variable, const char* fallback) {
  std::vector<std::string> directories;
  for (const std::string& d : SplitList(Env(variable).empty() ? fallback : Env(variable), ':'))
    if (d[0] == '/') directories.push_back(d);
  return directories;
}

std::vector<std::string> ConfigDirectories() {
  std::vector<std::string> directories;
  if (std::string home = BaseDirectory("XDG_CONFIG_HOME", "/.config"); !home.empty()) directories.push_back(home);
  for (const std::string& d : BaseDirectories("XDG_CONFIG_DIRS", "/etc/xdg")) directories.push_back(d);
  return directories;
}

std::vector<std::string> DataDirectories() {
  std::vector<std::string> directories;
  if (std::string home = BaseDirectory("XDG_DATA_HOME", "/.local/share"); !home.empty()) directories.push_back(home);
  for (const std::string& d : BaseDirectories("XDG_DATA_DIRS", "/usr/local/share:/usr/share"))
    directories.push_back(d);
  return directories;
}

bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// A program name as the desktop gives it: an absolute path as it stands, a bare name
// through PATH. Relative paths with a directory part are refused: they would depend on
// the current directory.
std::optional<std::string> ResolveProgram(const std::string& name) {
  if (name.empty()) return std::nullopt;
  if (name[0] == '/') return IsExecutableFile(name) ? std::optional<std::string>(name) : std::nullopt;
  if (name.find('/') != std::string::npos) return std::nullopt;
  for (const std::string& directory : SplitList(Env("PATH"), ':')) {
    if (directory[0] != '/') continue;
    std::string candidate = directory + "/" + name;
    if (IsExecutableFile(candidate)) return candidate;
  }
  return std::nullopt;
}

std::string Trim(std::string_view text) {
  std::size_t begin = text.find_first_not_of(" \t\r");
  if (begin == std::string_view::npos) return {};
  std::size_t end = text.find_last_not_of(" \t\r");
  return std::string(text.substr(begin, end - begin + 1));
}

// The association files come from directories the XDG variables name, so anything may
// stand under their names. A line may take 64 KiB and a file 4 MiB: the largest real ones,
// a system's mimeinfo.cache (some hundred KiB, its longest line the programs of one type)
// and desktop entries with every translation (some ten KiB), stay far below, while a file
// made to fill memory is not read.
constexpr platform::kernel::LineBounds kKeyFileBounds{64u << 10, 4u << 20};

// The value of key in [group] of a desktop-style key file; empty when absent.
std::string KeyFileValue(const std::string& path, std::string_view group, std::string_view key) {
  const std::string header = "[" + std::string(group) + "]";
  std::string value;
  bool in_group = false;
  platform::kernel::ForEachLine(path.c_str(), kKeyFileBounds, [&](std::string_view line) {
    std::string text = Trim(line);
    if (text.empty() || text[0] == '#') return true;
    if (text[0] == '[') {
      in_group = text == header;
      return true;
    }
    if (!in_group) return true;
    std::size_t equals = text.find('=');
    if (equals == std::string::npos || Trim(std::string_view(text).substr(0, equals)) != key) return true;
    value = Trim(std::string_view(text).substr(equals + 1));
    return false;
  });
  return value;
}

// The first word of a desktop entry's Exec line: quoted or up to the first blank.
std::string ExecProgram(const std::string& exec) {
  if (!exec.empty() && exec[0] == '"') {
    std::size_t close = exec.find('"', 1);
    return close == std::string::npos ? std::string() : exec.substr(1, close - 1);
  }
  return exec.substr(0, exec.find_first_of(" \t"));
}

// The program of a desktop entry id, looked up in the data directories' applications.
std::optional<std::string> DesktopEntryProgram(const std::string& id) {
  if (id.empty() || id.find('/') != std::string::npos || id.find("..") != std::string::npos) return std::nullopt;
  for (const std::string& directory : DataDirectories()) {
    std::string path = directory + "/applications/" + id;
    if (::access(path.c_str(), R_OK) != 0) continue;
    // The first entry found with that id is the one that counts, usable or not.
    return ResolveProgram(ExecProgram(KeyFileValue(path, "Desktop Entry", "Exec")));
  }
  return std::nullopt;
}

std::optional<std::string> FirstUsableEntry(const std::string& path, std::string_view group) {
  for (const std::string& id : SplitList(KeyFileValue(path, group, kBitmapType), ';'))
    if (auto program = DesktopEntryProgram(Trim(id))) return program;
  return std::nullopt;
}

// The desktop's choice for bitmaps: the user's and system mimeapps.list defaults first,
// then the cache of what installed programs say they open.
std::optional<std::string> AssociatedProgram() {
  std::vector<std::string> lists;
  for (const std::string& d : ConfigDirectories()) lists.push_back(d + "/mimeapps.list");
  for (const std::string& d : DataDirectories()) lists.push_back(d + "/applications/mimeapps.list");
  for (const std::string& list : lists)
    if (auto program = FirstUsableEntry(list, "Default Applications")) return program;
  for (const std::string& d : DataDirectories())
    if (auto program = FirstUsableEntry(d + "/applications/mimeinfo.cache", "MIME Cache")) return program;
  return std::nullopt;
}

bool HasBitmapExtension(const std::string& path) {
  std::size_t slash = path.rfind('/');
  std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  std::string extension = path.substr(dot);
  return extension.size() == 4 && (extension[1] | 0x20) == 'b' && (extension[2] | 0x20) == 'm' &&
         (extension[3] | 0x20) == 'p';
}

HINSTANCE Code(std::intptr_t code) { return reinterpret_cast<HINSTANCE>(code); }

}  // namespace

HINSTANCE FindExecutableA(LPCSTR file, LPCSTR directory, LPSTR result) {
  if (result) result[0] = '\0';
  if (!file || !*file) return Code(SE_ERR_FNF);
  std::string path = platform::kernel::NativePath(file);
  if (directory && *directory && path[0] != '/') path = platform::kernel::NativePath(directory) + "/" + path;
  if (::access(path.c_str(), F_OK) != 0) return Code(SE_ERR_FNF);
  if (!HasBitmapExtension(path)) return Code(SE_ERR_NOASSOC);

  std::optional<std::string> program;
  if (std::string setting = Env("TAVELON_PAINT_PROGRAM"); !setting.empty())
    program = ResolveProgram(setting).value_or(setting);
  else
    program = AssociatedProgram();
  if (!program || program->size() >= MAX_PATH) return Code(SE_ERR_NOASSOC);
  if (result) std::memcpy(result, program->c_str(), program->size() + 1);
  return Code(42);
}
