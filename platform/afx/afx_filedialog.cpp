/*
 * Provides a file-open or file-save chooser built from an in-memory dialog template, behind the
 * OPENFILENAME-style CFileDialog interface. The constructor points m_ofn at the object's own
 * filter, extension and path buffer. DoModal first asks the display for a scripted answer;
 * otherwise it fills a Chooser with the parsed filters, flags, start folder and name, and runs
 * ChooserProc over it. The Chooser is kept in the dialog's DWLP_USER slot, and ChooserProc drives
 * Fill, Enter and Accept from control notifications. Accept writes the chosen path into the
 * Chooser, and DoModal copies it into the caller's buffer and m_path, which the Get* accessors
 * split up.
 */
#include "platform/afx/afx_filedialog.h"

#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/afx/afx_app.h"
#include "platform/display/display.h"

IMPLEMENT_DYNAMIC(CFileDialog, CDialog)

namespace {

namespace fs = std::filesystem;

// Control ids of the chooser template that Fill, Accept and ChooserProc address.
enum : int { kFolder = 100, kList = 101, kName = 102, kTypes = 103 };

// State shared by DoModal and ChooserProc for one run. result holds the initial name on entry and
// the accepted full path on IDOK.
struct Chooser {
  CFileDialog* owner_object = nullptr;
  std::vector<CFileDialog::Filter> filters;
  bool open = true;
  DWORD flags = 0;
  std::string folder;
  std::string def_ext;
  std::string result;
};

std::string CurrentFolder() {
  std::error_code error;
  fs::path cwd = fs::current_path(error);
  // If the working directory cannot be read, the chooser starts at the root folder.
  return error ? std::string("/") : cwd.string();
}

bool IsFolder(const std::string& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

// Fills the list: sub-folders as "[name]" first, then the matching files, each sorted.
void Fill(HWND dialog, Chooser& chooser) {
  SetDlgItemTextA(dialog, kFolder, chooser.folder.c_str());
  HWND list = GetDlgItem(dialog, kList);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  // ".." always comes first; the sort below starts after it, so it is never moved.
  std::vector<std::string> folders{".."};
  std::vector<std::string> files;
  int type = static_cast<int>(SendDlgItemMessageA(dialog, kTypes, CB_GETCURSEL, 0, 0));
  std::error_code error;
  // An error opening or advancing the iterator simply ends the listing; the list then shows what
  // was gathered so far.
  for (fs::directory_iterator it(chooser.folder, fs::directory_options::skip_permission_denied, error), end;
       !error && it != end; it.increment(error)) {
    std::string name = it->path().filename().string();
    // Names starting with '.' are hidden, which also keeps "." and ".." from the listing out of
    // the list.
    if (name.empty() || name[0] == '.') continue;
    std::error_code kind_error;
    if (it->is_directory(kind_error)) {
      folders.push_back(name);
    } else if (type < 0 || type >= static_cast<int>(chooser.filters.size()) ||
               CFileDialog::Matches(chooser.filters[static_cast<std::size_t>(type)], name)) {
      files.push_back(name);
    }
  }
  std::sort(folders.begin() + 1, folders.end());
  std::sort(files.begin(), files.end());
  for (const std::string& f : folders) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(("[" + f + "]").c_str()));
  for (const std::string& f : files) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.c_str()));
}

void Enter(HWND dialog, Chooser& chooser, const std::string& name) {
  // Joining with operator/ replaces the folder when name is absolute, which is how Accept can pass
  // a full path. weakly_canonical folds "..", so "/home/a" plus ".." becomes "/home".
  fs::path target = fs::path(chooser.folder) / name;
  std::error_code error;
  fs::path normal = fs::weakly_canonical(target, error);
  // If the path cannot be normalised, the joined path is kept as it is.
  chooser.folder = error ? target.string() : normal.string();
  SetDlgItemTextA(dialog, kName, "");
  Fill(dialog, chooser);
}

// OK: a folder name opens the folder; a file name ends the dialog when it passes the
// flags' checks.
void Accept(HWND dialog, Chooser& chooser) {
  char text[MAX_PATH * 4];
  GetDlgItemTextA(dialog, kName, text, sizeof text);
  std::string name = text;
  if (name.empty()) return;
  // A relative name is taken inside the folder on display.
  fs::path path = fs::path(name).is_absolute() ? fs::path(name) : fs::path(chooser.folder) / name;
  if (IsFolder(path.string())) {
    Enter(dialog, chooser, path.string());
    return;
  }
  // The default extension is added only when the name has none: "deal" with def_ext "txt" becomes
  // "deal.txt", while "deal.dat" is left alone.
  if (!path.has_extension() && !chooser.def_ext.empty()) path += "." + chooser.def_ext;
  std::error_code error;
  bool exists = fs::exists(path, error);
  // Open mode with OFN_FILEMUSTEXIST keeps the dialog open on a missing file. Save mode with
  // OFN_OVERWRITEPROMPT does so unless the user answers Yes.
  if (chooser.open && (chooser.flags & OFN_FILEMUSTEXIST) && !exists) {
    MessageBoxA(dialog, (path.filename().string() + "\nFile not found.").c_str(), "Open", MB_OK | MB_ICONWARNING);
    return;
  }
  if (!chooser.open && (chooser.flags & OFN_OVERWRITEPROMPT) && exists &&
      MessageBoxA(dialog, (path.filename().string() + " already exists.\nDo you want to replace it?").c_str(), "Save As",
                  MB_YESNO | MB_ICONWARNING) != IDYES) {
    return;
  }
  chooser.result = path.string();
  EndDialog(dialog, IDOK);
}

INT_PTR ChooserProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  // Before WM_INITDIALOG the slot is still empty, so chooser is null; WM_COMMAND checks for that.
  auto* chooser = reinterpret_cast<Chooser*>(GetWindowLongPtrA(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      chooser = reinterpret_cast<Chooser*>(lparam);
      SetWindowLongPtrA(dialog, DWLP_USER, lparam);
      HWND types = GetDlgItem(dialog, kTypes);
      for (const auto& f : chooser->filters) SendMessageA(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.text.c_str()));
      // nFilterIndex counts from 1 while the combo box counts from 0: index 2 selects the second
      // filter, and 0 falls back to the first.
      DWORD index = chooser->owner_object->m_ofn.nFilterIndex;
      SendMessageA(types, CB_SETCURSEL, index > 0 ? index - 1 : 0, 0);
      // The name box starts with the caller's initial file name.
      SetDlgItemTextA(dialog, kName, chooser->result.c_str());
      Fill(dialog, *chooser);
      return TRUE;
    }
    case WM_COMMAND: {
      if (!chooser) return FALSE;
      int id = LOWORD(wparam);
      int code = HIWORD(wparam);
      if (id == IDOK) {
        Accept(dialog, *chooser);
      } else if (id == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
      } else if (id == kTypes && code == CBN_SELCHANGE) {
        Fill(dialog, *chooser);
      } else if (id == kList && (code == LBN_SELCHANGE || code == LBN_DBLCLK)) {
        HWND list = GetDlgItem(dialog, kList);
        int sel = static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
        char item[MAX_PATH * 4] = "";
        // Entries that would not fit the local buffer, or the absence of a selection, are ignored.
        if (sel < 0 || SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(sel), 0) >= static_cast<LRESULT>(sizeof item)) {
          return TRUE;
        }
        SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(item));
        std::string entry = item;
        // Folders were listed as "[name]"; a single click on one does nothing, and a double click
        // enters it.
        bool folder = entry.size() >= 2 && entry.front() == '[' && entry.back() == ']';
        if (folder && code == LBN_DBLCLK) {
          Enter(dialog, *chooser, entry.substr(1, entry.size() - 2));
        } else if (!folder) {
          SetDlgItemTextA(dialog, kName, entry.c_str());
          // A single click on a file only copies its name into the name box; a double click also
          // accepts it, as OK would.
          if (code == LBN_DBLCLK) Accept(dialog, *chooser);
        }
      }
      return TRUE;
    }
    default: return FALSE;
  }
}

platform::user::DialogTemplate ChooserTemplate(const char* title) {
  using platform::user::DialogItem;
  platform::user::DialogTemplate t;
  // Coordinates and sizes are in dialog units, scaled by the 8-point font set here.
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
  t.cx = 260;
  t.cy = 180;
  t.title = title;
  t.font_face = "MS Shell Dlg";
  t.point_size = 8;
  t.items = {
      DialogItem{WC_STATICA, "Look in:", -1, SS_LEFT, 0, 7, 7, 40, 10},
      DialogItem{WC_STATICA, "", kFolder, SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS, 0, 50, 7, 203, 10},
      DialogItem{WC_LISTBOXA, "", kList, LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP | WS_VISIBLE, 0, 7, 20, 246, 104},
      DialogItem{WC_STATICA, "File name:", -1, SS_LEFT, 0, 7, 130, 45, 10},
      DialogItem{WC_EDITA, "", kName, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0, 55, 128, 140, 13},
      DialogItem{WC_STATICA, "Files of type:", -1, SS_LEFT, 0, 7, 148, 45, 10},
      DialogItem{WC_COMBOBOXA, "", kTypes, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_VISIBLE, 0, 55, 146, 140, 80},
      DialogItem{WC_BUTTONA, "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0, 203, 127, 50, 14},
      DialogItem{WC_BUTTONA, "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0, 203, 145, 50, 14},
  };
  // Every control is made visible, including the static labels, whose entries lack WS_VISIBLE.
  for (DialogItem& item : t.items) item.style |= WS_VISIBLE;
  return t;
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
    // The buffer is zero-filled and at most size-1 characters are copied, so the initial name
    // always stays terminated.
    std::copy_n(name.begin(), std::min(name.size(), m_buffer.size() - 1), m_buffer.begin());
  }
  m_ofn.lStructSize = sizeof m_ofn;
  // m_ofn's string pointers refer to this object's own members, so they stay valid only as long as
  // those members do.
  m_ofn.lpstrFilter = m_filter.c_str();
  m_ofn.nFilterIndex = 1;
  m_ofn.lpstrFile = m_buffer.data();
  m_ofn.nMaxFile = static_cast<DWORD>(m_buffer.size());
  m_ofn.Flags = dwFlags;
  m_ofn.lpstrDefExt = m_def_ext.empty() ? nullptr : m_def_ext.c_str();
}

// Splits a "text|patterns|text|patterns||" filter into (text, patterns) pairs. "Text|*.txt;
// *.log|All|*.*||" gives Text with {"*.txt","*.log"} and All with {"*.*"}. Spaces are dropped, and
// a final description without patterns is ignored.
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
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    // An empty description, as produced by a doubled "|", ends parsing even in the middle of the
    // string.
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
    // The shortcut lets names without a dot match "*.*" too, which fnmatch alone would refuse. A
    // filter with no patterns matches nothing.
    if (pattern == "*.*" || pattern == "*") return true;
    if (fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0) return true;
  }
  return false;
}

INT_PTR CFileDialog::DoModal() {
  // Cleared first, so every failure or cancel leaves the accessors empty.
  m_path.clear();
  const char* title = m_ofn.lpstrTitle ? m_ofn.lpstrTitle : (m_bOpenFileDialog ? "Open" : "Save As");
  std::string chosen;
  // A scripted answer replaces the user: an empty inner value means Cancel, and otherwise its text
  // is taken as the chosen path.
  auto scripted = platform::display::Current().FileDialogAnswer(!m_bOpenFileDialog, title);
  if (scripted) {
    if (!*scripted) return IDCANCEL;
    chosen = **scripted;
  } else {
    Chooser chooser;
    chooser.owner_object = this;
    chooser.filters = ParseFilter(m_ofn.lpstrFilter);
    chooser.open = m_bOpenFileDialog;
    chooser.flags = m_ofn.Flags;
    // An empty initial folder counts as absent and falls back to the working directory.
    chooser.folder = m_ofn.lpstrInitialDir && *m_ofn.lpstrInitialDir ? m_ofn.lpstrInitialDir : CurrentFolder();
    chooser.def_ext = m_ofn.lpstrDefExt ? m_ofn.lpstrDefExt : "";
    chooser.result = m_ofn.lpstrFile ? m_ofn.lpstrFile : "";
    platform::user::DialogTemplate t = ChooserTemplate(title);
    CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    // An owner set in m_ofn takes precedence over the parent window.
    HWND owner = m_ofn.hwndOwner ? m_ofn.hwndOwner : (parent ? parent->m_hWnd : nullptr);
    INT_PTR result = DialogBoxIndirectParamA(nullptr, &t, owner, ChooserProc, reinterpret_cast<LPARAM>(&chooser));
    if (result != IDOK) return IDCANCEL;
    chosen = chooser.result;
  }
  // A path longer than the caller's buffer is refused rather than cut.
  if (!m_ofn.lpstrFile || chosen.size() + 1 > m_ofn.nMaxFile) return IDCANCEL;
  std::copy(chosen.begin(), chosen.end(), m_ofn.lpstrFile);
  m_ofn.lpstrFile[chosen.size()] = '\0';
  m_path = chosen;
  return IDOK;
}

CString CFileDialog::GetPathName() const { return CString(m_path.c_str()); }

CString CFileDialog::GetFileName() const { return CString(fs::path(m_path).filename().string().c_str()); }

CString CFileDialog::GetFileExt() const {
  std::string ext = fs::path(m_path).extension().string();
  // The leading dot is dropped: "/d/game.txt" gives "txt", and a name without an extension gives
  // "".
  return CString(ext.empty() ? "" : ext.c_str() + 1);
}

// The stem drops only the last extension: "/d/game.tar.gz" gives "game.tar".
CString CFileDialog::GetFileTitle() const { return CString(fs::path(m_path).stem().string().c_str()); }

CString CFileDialog::GetFolderPath() const { return CString(fs::path(m_path).parent_path().string().c_str()); }
