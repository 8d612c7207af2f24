// Where the settings layer tells its problems: a damaged settings file kept aside, a file
// or folder refused as unsafe, a change that was not saved. Each becomes a warning entry in
// the program's log naming the file and the reason; nothing is shown to the user.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Installs the log as the settings layer's reporter; called once the log is started.
void LogSettingsProblems();

// A log entry keeps only its first 127 characters, and a problem that names a file runs
// longer: it is written as several entries, split at a space near the end of each where
// there is one, the later ones indented by two spaces. Each piece is at most width long.
std::vector<std::string> LogEntryPieces(const std::string& text, std::size_t width);
