/*
 * Chooses the emulator-pipe folder from the environment, with fallbacks. It accepts that folder
 * only as a real directory owned by the current user with no group or other permission bits. A
 * pipe name is checked as a single path component.
 */
#include "tools/termsim/lib/pipe_dir.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace termsim {

std::string DefaultPipeDir() {
  // A variable that is set but empty counts as unset, because of the *dir check.
  if (const char* dir = std::getenv("TAVELON_PIPE_DIR"); dir && *dir) return dir;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
    return std::string(runtime) + "/tavelon-pipes";
  return "/tmp/tavelon-" + std::to_string(::getuid()) + "/pipes";
}

DirState CheckPrivateDir(const std::string& dir, std::string& reason) {
  struct stat st {};
  // lstat does not follow links, so a link fails S_ISDIR and counts as Unsafe. Any lstat failure,
  // not only a missing path, reports Missing.
  if (::lstat(dir.c_str(), &st) != 0) return DirState::Missing;
  if (!S_ISDIR(st.st_mode)) {
    reason = "pipe folder " + dir + " is not a folder";
    return DirState::Unsafe;
  }
  if (st.st_uid != ::getuid()) {
    reason = "pipe folder " + dir + " belongs to another user";
    return DirState::Unsafe;
  }
  // 077 selects the group and other bits, so mode 0700 passes and 0750 fails.
  if (st.st_mode & 077) {
    reason = "pipe folder " + dir + " is open to other users";
    return DirState::Unsafe;
  }
  return DirState::Private;
}

bool ValidPipeName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

}  // namespace termsim
