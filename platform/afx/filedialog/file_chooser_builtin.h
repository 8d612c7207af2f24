// The program's own file chooser, for desktops without a file chooser portal: a modal
// dialog with the folder shown, its sub-folders and the files that match the chosen
// filter, a name field that also takes a path, and a button to the home folder. A double
// click opens a folder, Backspace in the list goes up one, and OK or Enter opens or chooses
// what the operator chose last: the selected entry of the list or the name field.
#pragma once

#include <optional>
#include <string>

#include "platform/afx/filedialog/file_chooser_setup.h"

namespace platform::afx {

// The chooser's controls.
enum BuiltinChooserItem : int {
  kChooserFolder = 100,  // the folder shown ("Look in")
  kChooserList = 101,
  kChooserName = 102,
  kChooserTypes = 103,
  kChooserHome = 104,
};

// The chosen path, or nothing when the user cancelled.
std::optional<std::string> RunBuiltinChooser(const FileChooserSetup& setup, HWND owner);

// The user's home folder: $HOME when it names a folder, else the password database's.
std::string HomeFolder();

}  // namespace platform::afx
