/*
 * Implements CFileDialog: DoModal gathers m_ofn into a FileChooserSetup and gets a path from the
 * display's script, the desktop portal or the built-in chooser, in that order. The chosen path is
 * copied into the caller's lpstrFile buffer and kept in m_path, from which the Get* accessors
 * derive their parts. ParseFilter and Matches turn the '|' filter text into pattern lists and test
 * names against them.
 */
#include "platform/afx/filedialog/afx_filedialog.h"

#include <fnmatch.h>

#include <algorithm>
#include <filesystem>

#include "platform/afx/afx_app.h"
#include "platform/afx/filedialog/file_chooser_builtin.h"
#include "platform/afx/filedialog/file_chooser_portal.h"
#include "platform/display/display.h"

IMPLEMENT_DYNAMIC(CFileDialog, CDialog)

namespace {

namespace fs = std::filesystem;

// The desktop's chooser when a portal answers, the program's own otherwise.
std::optional<std::string> Choose(const platform::afx::FileChooserSetup& setup, HWND owner) {
  using Kind = platform::afx::PortalChoice::Kind;
  // A portal answer other than chosen or cancelled falls through to the built-in chooser, as does
  // a portal that is not wanted.
  if (platform::afx::PortalChooserWanted()) {
    platform::afx::PortalChoice choice = platform::afx::ChooseThroughPortal(setup, owner);
    if (choice.kind == Kind::Chosen) return choice.path;
    if (choice.kind == Kind::Cancelled) return std::nullopt;
  }
  return platform::afx::RunBuiltinChooser(setup, owner);
}

}  // namespace

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd)
    : CDialog(static_cast<UINT>(0), pParentWnd),
      m_bOpenFileDialog(bOpenFileDialog),
      m_filter(lpszFilter ? lpszFilter : ""),
      m_def_ext(lpszDefExt ? lpszDefExt : ""),
      m_buffer(MAX_PATH * 4, '\0') {
  if (lpszFileName) {
    std::string name = lpszFileName;
    // At most size - 1 characters are copied, so the zeroed buffer keeps its NUL terminator.
    std::copy_n(name.begin(), std::min(name.size(), m_buffer.size() - 1), m_buffer.begin());
  }
  // m_ofn points into this object's own strings and buffer; a caller may point its fields
  // elsewhere before DoModal, which reads only m_ofn.
  m_ofn.lStructSize = sizeof m_ofn;
  m_ofn.lpstrFilter = m_filter.c_str();
  m_ofn.nFilterIndex = 1;
  m_ofn.lpstrFile = m_buffer.data();
  m_ofn.nMaxFile = static_cast<DWORD>(m_buffer.size());
  m_ofn.Flags = dwFlags;
  m_ofn.lpstrDefExt = m_def_ext.empty() ? nullptr : m_def_ext.c_str();
}

std::vector<CFileDialog::Filter> CFileDialog::ParseFilter(const char* filter) {
  std::vector<std::string> parts;
  std::string part;
  for (const char* p = filter ? filter : ""; *p; ++p) {
    if (*p == '|') {
      parts.push_back(part);
      part.clear();
    } else {
      part += *p;
    }
  }
  if (!part.empty()) parts.push_back(part);
  std::vector<Filter> filters;
  // A trailing text without patterns is dropped. "Deal files (*.bri)|*.bri|All files (*.*)|*.*||"
  // gives the two pairs plus one empty part from the "||", which forms no pair.
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].empty()) break;  // the closing "||"
    Filter f{parts[i], {}};
    std::string pattern;
    for (char c : parts[i + 1] + ";") {
      if (c == ';') {
        if (!pattern.empty()) f.patterns.push_back(pattern);
        pattern.clear();
      } else if (c != ' ') {
        pattern += c;
      }
    }
    filters.push_back(std::move(f));
  }
  return filters;
}

// Patterns compare without case, as on the original platform; "*.*" matches every name.
bool CFileDialog::Matches(const Filter& filter, const std::string& name) {
  for (const std::string& pattern : filter.patterns) {
    // Under fnmatch "*.*" needs a dot, so without this shortcut "README" would not match it.
    if (pattern == "*.*" || pattern == "*") return true;
    if (fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0) return true;
  }
  return false;
}

INT_PTR CFileDialog::DoModal() {
  // Cleared first so that the accessors give empty parts after a cancel.
  m_path.clear();
  platform::afx::FileChooserSetup setup;
  setup.title = m_ofn.lpstrTitle ? m_ofn.lpstrTitle : (m_bOpenFileDialog ? "Open" : "Save As");
  setup.open = m_bOpenFileDialog;
  setup.flags = m_ofn.Flags;
  setup.filters = ParseFilter(m_ofn.lpstrFilter);
  setup.filter_index = m_ofn.nFilterIndex;
  setup.initial_folder = m_ofn.lpstrInitialDir ? m_ofn.lpstrInitialDir : "";
  setup.initial_name = m_ofn.lpstrFile ? m_ofn.lpstrFile : "";
  setup.def_ext = m_ofn.lpstrDefExt ? m_ofn.lpstrDefExt : "";
  std::optional<std::string> chosen;
  // A scripted answer skips both choosers; its first argument is true for a save dialog.
  auto scripted = platform::display::Current().FileDialogAnswer(!m_bOpenFileDialog, setup.title);
  if (scripted) {
    chosen = *scripted;
  } else {
    CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    // The owner is hwndOwner when set, otherwise the parent's or the main window's handle, or
    // none.
    HWND owner = m_ofn.hwndOwner ? m_ofn.hwndOwner : (parent ? parent->m_hWnd : nullptr);
    chosen = Choose(setup, owner);
  }
  if (!chosen) return IDCANCEL;
  // A path longer than the caller's buffer is refused rather than cut.
  if (!m_ofn.lpstrFile || chosen->size() + 1 > m_ofn.nMaxFile) return IDCANCEL;
  std::copy(chosen->begin(), chosen->end(), m_ofn.lpstrFile);
  m_ofn.lpstrFile[chosen->size()] = '\0';
  m_path = *chosen;
  return IDOK;
}

CString CFileDialog::GetPathName() const { return CString(m_path.c_str()); }

CString CFileDialog::GetFileName() const { return CString(fs::path(m_path).filename().string().c_str()); }

CString CFileDialog::GetFileExt() const {
  std::string ext = fs::path(m_path).extension().string();
  // Skips the dot: "/data/deal.bri" gives "bri", with name "deal.bri", title "deal" and folder
  // "/data".
  return CString(ext.empty() ? "" : ext.c_str() + 1);
}

CString CFileDialog::GetFileTitle() const { return CString(fs::path(m_path).stem().string().c_str()); }

CString CFileDialog::GetFolderPath() const { return CString(fs::path(m_path).parent_path().string().c_str()); }
