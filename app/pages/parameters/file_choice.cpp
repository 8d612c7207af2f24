/*
 * Runs the file-open dialog for the pages and returns the chosen path only when OK closed it,
 * while a scope object saves the process's current directory before the dialog and puts it back on
 * every way out.
 */
#include "app/pages/parameters/file_choice.h"

#include <filesystem>
#include <system_error>

#include "platform/afx/filedialog/afx_filedialog.h"

namespace {

// Puts the current directory back when it goes out of scope; a directory of any length.
class CurrentDirectoryKeeper {
 public:
  CurrentDirectoryKeeper() : m_directory(std::filesystem::current_path(m_error)) {}
  ~CurrentDirectoryKeeper() {
    // If the directory could not be read at construction there is nothing to restore, and a failed
    // restore is ignored.
    if (m_error) return;
    std::error_code ignored;
    std::filesystem::current_path(m_directory, ignored);
  }
  CurrentDirectoryKeeper(const CurrentDirectoryKeeper&) = delete;
  CurrentDirectoryKeeper& operator=(const CurrentDirectoryKeeper&) = delete;

 private:
  std::error_code m_error;
  std::filesystem::path m_directory;
};

}  // namespace

std::optional<CString> ChooseFileToOpen(LPCTSTR filter, CWnd* parent) {
  CurrentDirectoryKeeper keeper;
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_OVERWRITEPROMPT, filter, parent);
  if (dialog.DoModal() != IDOK) return std::nullopt;
  return dialog.GetPathName();
}
