// The descriptors of the test process, and which of them a program started by another
// way than the spawn helper (by a library, say) would inherit: those without close-on-exec.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

namespace test_support {

inline std::set<int> OpenDescriptors() {
  std::set<int> open;
  if (DIR* listing = ::opendir("/proc/self/fd")) {
    while (const dirent* entry = ::readdir(listing)) {
      if (entry->d_name[0] != '.') open.insert(std::atoi(entry->d_name));
    }
    ::closedir(listing);  // its own descriptor is gone again, and fails the check below
  }
  return open;
}

// The descriptors opened since `before` was taken that stay open across exec, each with
// what it refers to ("7 -> /usr/lib/..."). The test process may have inherited some of
// its own; only new ones count.
inline std::vector<std::string> InheritableSince(const std::set<int>& before) {
  std::vector<std::string> found;
  for (int fd : OpenDescriptors()) {
    int flags = ::fcntl(fd, F_GETFD);
    if (before.count(fd) || flags < 0 || (flags & FD_CLOEXEC)) continue;
    char target[512] = {};
    ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target - 1);
    found.push_back(std::to_string(fd) + " -> " + (n > 0 ? std::string(target, static_cast<std::size_t>(n)) : "?"));
  }
  return found;
}

}  // namespace test_support
