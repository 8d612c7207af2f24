/*
 * Sorts the start arguments into one deal file, any further deal files, and the switch text that
 * the switch search reads.
 */
#include "app/application/start_arguments.h"

#include <filesystem>
#include <system_error>

#include "app/dealfiles/dealfiles.h"

namespace {

bool IsDealFileArgument(const std::string& argument) {
  return !argument.empty() && argument.front() != '-' && IsDealFileName(argument.c_str());
}

}  // namespace

StartArguments SplitStartArguments(const std::vector<std::string>& arguments) {
  StartArguments start;
  for (const std::string& argument : arguments) {
    // Anything that is not a deal file joins the switch text, with one blank between arguments and
    // none in front.
    if (!IsDealFileArgument(argument)) {
      if (!start.switchText.empty()) start.switchText += ' ';
      start.switchText += argument;
    } else if (start.dealFile.empty()) {
      start.dealFile = AbsolutePath(argument);
    } else {
      // Later deal files stay as they were given and are not made absolute.
      start.otherDealFiles.push_back(argument);
    }
  }
  return start;
}

std::string AbsolutePath(const std::string& path) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  // On any error the path comes back unchanged.
  return error ? path : absolute.string();
}
