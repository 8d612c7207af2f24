// What a file dialog asks, as both choosers read it (the desktop's through the portal and
// the program's own), and the checks both make of a name the user gave.
#pragma once

#include <string>
#include <vector>

#include "platform/afx/filedialog/afx_filedialog.h"

namespace platform::afx {

struct FileChooserSetup {
  std::string title;
  bool open = true;
  DWORD flags = 0;
  std::vector<CFileDialog::Filter> filters;
  DWORD filter_index = 1;      // 1-based, as in OPENFILENAME
  std::string initial_folder;  // "" when the caller named none
  std::string initial_name;    // the caller's file name text
  std::string def_ext;         // without the dot
};

// The path with the default extension added when it has none.
std::string WithDefaultExtension(const std::string& path, const std::string& def_ext);

// A save dialog with OFN_OVERWRITEPROMPT asks before an existing file is chosen; true
// when the path may be taken.
bool ReplaceConfirmed(HWND owner, const FileChooserSetup& setup, const std::string& path);

}  // namespace platform::afx
