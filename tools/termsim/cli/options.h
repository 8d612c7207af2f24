// The command line of termsim:
//   termsim --device-root DIR [--hid|--bulk|--pipe NAME] [--serial XXXXXXXX]
#pragma once

#include <string>
#include <vector>

#include "tools/termsim/lib/machine.h"

namespace termsim {

// Fills config from the arguments (without the program name); false with a message for
// the user when they are wrong.
bool ParseOptions(const std::vector<std::string>& args, MachineConfig& config, std::string& error);

extern const char* const kUsage;

}  // namespace termsim
