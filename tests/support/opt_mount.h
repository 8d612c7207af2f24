// A program run as if it were installed under /opt: in a private mount namespace (with a
// user namespace, so no root is needed) where a scratch folder is mounted on /opt. The
// system's own /opt is never touched, and the mount ends with the program.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "support/find_program.h"

extern char** environ;

namespace test_support {

// argv, whose program names a path under /opt, run with folder mounted on /opt. The
// program keeps the process (and so the id) the command starts with.
inline std::vector<std::string> WithFolderOnOpt(const std::string& folder, const std::vector<std::string>& argv) {
  std::vector<std::string> command = {FindProgram("unshare"), "--mount", "--map-root-user", "sh", "-c",
                                      "mount --bind \"$0\" /opt && exec \"$@\"", folder};
  command.insert(command.end(), argv.begin(), argv.end());
  return command;
}

// Whether this system lets a test make such a namespace: a container's system-call filter
// may refuse it.
inline bool CanMountOnOpt() {
  if (FindProgram("unshare").empty()) return false;
  std::vector<std::string> command = WithFolderOnOpt("/opt", {"true"});
  std::vector<char*> arguments;
  for (std::string& argument : command) arguments.push_back(argument.data());
  arguments.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  int status = -1;
  if (posix_spawn(&child, arguments[0], &actions, nullptr, arguments.data(), environ) == 0)
    ::waitpid(child, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace test_support
