// Where the program's log file lives: "Tavelon.txt" in the current working directory,
// however long that directory's path is.
#pragma once

#include <string>

// An absolute path; the bare file name when the current directory cannot be read
// (removed, or not accessible).
std::string LogPathInCurrentDirectory();
