// Where the symbol handler finds a module's separate debug information: on this machine
// only. libdw's standard finder would also start its debuginfod client, which maps a whole
// network stack into the program (some 6 MB resident) and, when a server is configured,
// makes a trace wait on the network.
#pragma once

#include <elfutils/libdwfl.h>

#include <string>
#include <string_view>
#include <vector>

namespace platform::debug {

// A Dwfl_Callbacks::find_debuginfo: by build id under the search list's directories, then
// by the module's debug link as the standard finder looks for it, its CRC checked unless
// the list element starts with '-'. `search_list` is libdw's form (':'-separated; an empty
// element is the module's own directory, a relative one a directory below it, an absolute
// one a root for the module's directory).
int FindLocalDebuginfo(Dwfl_Module* module, void** userdata, const char* module_name, Dwarf_Addr base,
                       const char* file_name, const char* debuglink_file, GElf_Word debuglink_crc,
                       char** debuginfo_file_name);

// The candidate paths of a debug link, in the order they are tried (exposed for tests).
struct DebuglinkCandidate {
  std::string path;
  bool check_crc;
};
std::vector<DebuglinkCandidate> DebuglinkCandidates(std::string_view search_list, std::string_view file_name,
                                                    std::string_view debuglink_file);

// The search list FindLocalDebuginfo uses; set by SymInitialize.
void SetLocalDebuginfoList(const char* search_list);

}  // namespace platform::debug
