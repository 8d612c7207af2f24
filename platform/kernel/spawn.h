// Starting other programs: the one way the system starts any program (the deal and print
// tools, the paint program, the printing service, the crash box). A program is started
// from its path alone, never through a shell, so nothing in the path or in stored
// settings can turn into a command of its own; and it gets nothing of this process but
// what is asked for here.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace platform::kernel {

// The started program's standard input, output and error.
enum class SpawnStdio {
  Inherited,  // this process's
  Detached,   // all three /dev/null, and a session of its own, so that it outlives this
              // process and its terminal
};

// posix_spawn of exactly path: no search of PATH, never a shell, and a script without an
// interpreter line is not run. argv is the program's argument list (its name first),
// ended by a null pointer. Every descriptor of this process but the standard three is
// closed in the program, and it starts with default handling of every signal and none
// blocked. Returns 0 with the program's id in *child, or the errno value that tells why
// it could not be started.
int SpawnProgram(const char* path, char* const argv[], SpawnStdio stdio, pid_t* child);
// The same with the argument list as words.
int SpawnProgram(const std::string& path, const std::vector<std::string>& argv, SpawnStdio stdio, pid_t* child);

}  // namespace platform::kernel
