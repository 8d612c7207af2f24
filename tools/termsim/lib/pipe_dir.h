// Where the program's emulator pipes live: TAVELON_PIPE_DIR if set, else
// $XDG_RUNTIME_DIR/tavelon-pipes, else /tmp/tavelon-<uid>/pipes. The program creates the
// folder; the simulator only connects through it when it is private to this user.
#pragma once

#include <string>

namespace termsim {

std::string DefaultPipeDir();

enum class DirState { Missing, Private, Unsafe };
// Unsafe (with a reason): not a folder (a link counts as not), owned by another user, or
// open to the group or to others.
DirState CheckPrivateDir(const std::string& dir, std::string& reason);

// A pipe name is one path component: no '/', not "." or "..", not empty.
bool ValidPipeName(const std::string& name);

}  // namespace termsim
