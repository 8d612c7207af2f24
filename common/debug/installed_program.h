// Whether the running program is an installed one, which decides where its crash report
// goes: an installed program never writes into its install tree.
#pragma once

#include <string_view>

namespace __dbg_util {

// An installed program: its folder (ending with its slash) begins with /usr/ or /opt/. The
// folder is the one the kernel gives for the running program, absolute and without "."
// or ".." parts, so a build folder that merely holds a "usr" or "opt" folder on its way
// (~/work/usr/build) is not taken for one.
bool InstalledProgramFolder(std::string_view folder);

}  // namespace __dbg_util
