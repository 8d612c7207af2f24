/*
 * Two checks both choosers make of a name the user gave: adding the default extension, and asking
 * before a save dialog replaces an existing file.
 */
#include "platform/afx/filedialog/file_chooser_setup.h"

#include <filesystem>
#include <system_error>

namespace platform::afx {

std::string WithDefaultExtension(const std::string& path, const std::string& def_ext) {
  std::filesystem::path p(path);
  // "notes" with "txt" gives "notes.txt"; "a.tar" and any path with an empty def_ext stay
  // unchanged.
  if (p.has_extension() || def_ext.empty()) return path;
  return path + "." + def_ext;
}

bool ReplaceConfirmed(HWND owner, const FileChooserSetup& setup, const std::string& path) {
  if (setup.open || !(setup.flags & OFN_OVERWRITEPROMPT)) return true;
  std::error_code error;
  // When existence cannot be determined, exists gives false and the path is taken without asking.
  if (!std::filesystem::exists(path, error)) return true;
  std::string name = std::filesystem::path(path).filename().string();
  return MessageBoxA(owner, (name + " already exists.\nDo you want to replace it?").c_str(), "Save As",
                     MB_YESNO | MB_ICONWARNING) == IDYES;
}

}  // namespace platform::afx
