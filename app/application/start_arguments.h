// The program's arguments at start: a deal file to open (as a desktop entry's "%f" or the
// file manager passes it) and the rest, in which the switches ("-close", "-console") are
// searched as always, by an unanchored search of the text. The deal file is left out of
// that text, so a file named "team-close.bri" closes nothing.
#pragma once

#include <string>
#include <vector>

struct StartArguments {
  // The first deal file given, made absolute; empty when none was given.
  std::string dealFile;
  // Deal files given after the first; they are not opened.
  std::vector<std::string> otherDealFiles;
  // Every argument that is no deal file, joined by blanks.
  std::string switchText;
};

// A deal file is an argument that does not start with '-' and whose name holds ".bri" or
// ".dup", as the deal-file reader recognises them.
StartArguments SplitStartArguments(const std::vector<std::string>& arguments);

// path against the current directory, so that an instance with another current directory
// finds the same file; path itself when it is absolute or the directory is unknown.
std::string AbsolutePath(const std::string& path);
