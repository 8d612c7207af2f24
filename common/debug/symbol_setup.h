// The pieces of the symbol set-up that depend only on their inputs: the search path and
// the frame counts that follow from the symbol-server setting.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace __dbg_util {

// The path up to and including its last '\' or '/'; empty when it has none.
std::string DirectoryOf(const std::string& path);

// first, then ';' and each variable's value in order, then ';' and each directory of the
// module files (each once, in byte order; files without a directory are left out).
std::string ComposeSearchPath(const std::string& first, const std::vector<std::string>& variables,
                              const std::vector<std::string>& module_files);

struct FrameCounts {
  int skip;
  int nesting;
};

// From the value of "_NT_SYMBOL_PATH": a "symsrv*" element naming a directory that exists
// (one with a ':' as it stands, any other joined to base) passes over one more frame.
FrameCounts FrameCountsFor(const std::string& symbol_path, const std::function<bool(const std::string&)>& exists,
                           const std::string& base);

}  // namespace __dbg_util
