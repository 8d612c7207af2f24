#include "platform/afx/filedialog/file_chooser_builtin.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/user/dialogs/dialog_template.h"

namespace platform::afx {
namespace {

namespace fs = std::filesystem;

constexpr int kFolder = kChooserFolder;
constexpr int kList = kChooserList;
constexpr int kName = kChooserName;
constexpr int kTypes = kChooserTypes;
constexpr int kHome = kChooserHome;

struct Chooser {
  const FileChooserSetup* setup = nullptr;
  std::string folder;
  std::string result;
  // The operator's last choice was an entry of the list rather than the name field: OK (and
  // so Enter) opens or chooses that entry.
  bool list_chosen = false;
};

std::string CurrentFolder() {
  std::error_code error;
  fs::path cwd = fs::current_path(error);
  return error ? std::string("/") : cwd.string();
}

bool IsFolder(const std::string& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

// "~" and "~/..." stand for the home folder, as in a shell.
std::string ExpandHome(const std::string& name) {
  if (name == "~") return HomeFolder();
  if (name.starts_with("~/")) return HomeFolder() + name.substr(1);
  return name;
}

// A list entry's data: folders are marked, since a file's own name may look like "[name]".
constexpr LPARAM kFileEntry = 0;
constexpr LPARAM kFolderEntry = 1;

// Fills the list: sub-folders as "[name]" first, then the matching files, each sorted.
void Fill(HWND dialog, Chooser& chooser) {
  SetDlgItemTextA(dialog, kFolder, chooser.folder.c_str());
  HWND list = GetDlgItem(dialog, kList);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  std::vector<std::string> folders{".."};
  std::vector<std::string> files;
  const auto& filters = chooser.setup->filters;
  int type = static_cast<int>(SendDlgItemMessageA(dialog, kTypes, CB_GETCURSEL, 0, 0));
  std::error_code error;
  for (fs::directory_iterator it(chooser.folder, fs::directory_options::skip_permission_denied, error), end;
       !error && it != end; it.increment(error)) {
    std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    std::error_code kind_error;
    if (it->is_directory(kind_error)) {
      folders.push_back(name);
    } else if (type < 0 || type >= static_cast<int>(filters.size()) ||
               CFileDialog::Matches(filters[static_cast<std::size_t>(type)], name)) {
      files.push_back(name);
    }
  }
  std::sort(folders.begin() + 1, folders.end());
  std::sort(files.begin(), files.end());
  auto add = [list](const std::string& text, LPARAM kind) {
    LRESULT index = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (index >= 0) SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(index), kind);
  };
  for (const std::string& f : folders) add("[" + f + "]", kFolderEntry);
  for (const std::string& f : files) add(f, kFileEntry);
}

void Enter(HWND dialog, Chooser& chooser, const std::string& name) {
  fs::path target = fs::path(chooser.folder) / name;
  std::error_code error;
  fs::path normal = fs::weakly_canonical(target, error);
  chooser.folder = error ? target.string() : normal.string();
  SetDlgItemTextA(dialog, kName, "");
  Fill(dialog, chooser);
}

// A folder opens; a file ends the dialog when it passes the flags' checks.
void Choose(HWND dialog, Chooser& chooser, fs::path path) {
  if (IsFolder(path.string())) {
    Enter(dialog, chooser, path.string());
    return;
  }
  const FileChooserSetup& setup = *chooser.setup;
  path = WithDefaultExtension(path.string(), setup.def_ext);
  std::error_code error;
  if (setup.open && (setup.flags & OFN_FILEMUSTEXIST) && !fs::exists(path, error)) {
    MessageBoxA(dialog, (path.filename().string() + "\nFile not found.").c_str(), "Open", MB_OK | MB_ICONWARNING);
    return;
  }
  if (!ReplaceConfirmed(dialog, setup, path.string())) return;
  chooser.result = path.string();
  EndDialog(dialog, IDOK);
}

// What the name field holds: a name in the folder shown, a path, or "~" for the home folder.
void Accept(HWND dialog, Chooser& chooser) {
  char text[MAX_PATH * 4];
  GetDlgItemTextA(dialog, kName, text, sizeof text);
  std::string name = ExpandHome(text);
  if (name.empty()) return;
  Choose(dialog, chooser, fs::path(name).is_absolute() ? fs::path(name) : fs::path(chooser.folder) / name);
}

struct Entry {
  std::string name;
  bool folder = false;
};

// The selected entry of the list.
std::optional<Entry> SelectedEntry(HWND dialog) {
  HWND list = GetDlgItem(dialog, kList);
  int sel = static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
  char item[MAX_PATH * 4] = "";
  if (sel < 0 || SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(sel), 0) >= static_cast<LRESULT>(sizeof item)) {
    return std::nullopt;
  }
  SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(item));
  Entry entry{item};
  entry.folder = SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(sel), 0) == kFolderEntry;
  if (entry.folder) entry.name = entry.name.substr(1, entry.name.size() - 2);
  return entry;
}

// An entry is a name in the folder shown, "~" too, so it is never expanded.
void ChooseEntry(HWND dialog, Chooser& chooser, const Entry& entry) {
  if (entry.folder) {
    Enter(dialog, chooser, entry.name);
  } else {
    Choose(dialog, chooser, fs::path(chooser.folder) / entry.name);
  }
}

// OK and Enter act on what the operator chose last: the list's entry or the name field.
void Confirm(HWND dialog, Chooser& chooser) {
  std::optional<Entry> entry = chooser.list_chosen ? SelectedEntry(dialog) : std::nullopt;
  if (entry) {
    ChooseEntry(dialog, chooser, *entry);
  } else {
    Accept(dialog, chooser);
  }
}

void ListNotified(HWND dialog, Chooser& chooser, int code) {
  std::optional<Entry> entry = SelectedEntry(dialog);
  if (!entry) return;
  // A file's name shows in the field, so that it can be edited from there.
  if (!entry->folder) SetDlgItemTextA(dialog, kName, entry->name.c_str());
  // After the field's own change, which counts as typing.
  chooser.list_chosen = true;
  if (code == LBN_DBLCLK) ChooseEntry(dialog, chooser, *entry);
}

INT_PTR ChooserProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* chooser = reinterpret_cast<Chooser*>(GetWindowLongPtrA(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      chooser = reinterpret_cast<Chooser*>(lparam);
      SetWindowLongPtrA(dialog, DWLP_USER, lparam);
      HWND types = GetDlgItem(dialog, kTypes);
      for (const auto& f : chooser->setup->filters) SendMessageA(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.text.c_str()));
      DWORD index = chooser->setup->filter_index;
      SendMessageA(types, CB_SETCURSEL, index > 0 ? index - 1 : 0, 0);
      SetDlgItemTextA(dialog, kName, chooser->result.c_str());
      Fill(dialog, *chooser);
      return TRUE;
    }
    case WM_VKEYTOITEM:
      // Backspace in the list goes up one folder; other keys keep their list meaning.
      if (!chooser || LOWORD(wparam) != VK_BACK) return -1;
      Enter(dialog, *chooser, "..");
      return -2;
    case WM_COMMAND: {
      if (!chooser) return FALSE;
      int id = LOWORD(wparam);
      int code = HIWORD(wparam);
      if (id == IDOK) {
        Confirm(dialog, *chooser);
      } else if (id == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
      } else if (id == kHome && code == BN_CLICKED) {
        Enter(dialog, *chooser, HomeFolder());
      } else if (id == kTypes && code == CBN_SELCHANGE) {
        Fill(dialog, *chooser);
      } else if (id == kList && (code == LBN_SELCHANGE || code == LBN_DBLCLK)) {
        ListNotified(dialog, *chooser, code);
      } else if (id == kName && code == EN_CHANGE) {
        chooser->list_chosen = false;
      }
      return TRUE;
    }
    default: return FALSE;
  }
}

platform::user::DialogTemplate ChooserTemplate(const std::string& title) {
  using platform::user::DialogItem;
  platform::user::DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
  t.cx = 260;
  t.cy = 180;
  t.title = title;
  t.font_face = "MS Shell Dlg";
  t.point_size = 8;
  t.items = {
      DialogItem{WC_STATICA, "Look in:", -1, SS_LEFT, 0, 7, 7, 40, 10},
      // A deep folder gives way in the middle of its path: the line ends in its own name.
      DialogItem{WC_STATICA, "", kFolder, SS_LEFT | SS_NOPREFIX | SS_PATHELLIPSIS, 0, 50, 7, 148, 10},
      DialogItem{WC_BUTTONA, "&Home", kHome, BS_PUSHBUTTON, 0, 203, 4, 50, 14},
      DialogItem{WC_LISTBOXA, "", kList, LBS_NOTIFY | LBS_WANTKEYBOARDINPUT | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 0, 7, 20,
                 246, 104},
      DialogItem{WC_STATICA, "File name:", -1, SS_LEFT, 0, 7, 130, 45, 10},
      DialogItem{WC_EDITA, "", kName, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0, 55, 128, 140, 13},
      DialogItem{WC_STATICA, "Files of type:", -1, SS_LEFT, 0, 7, 148, 45, 10},
      DialogItem{WC_COMBOBOXA, "", kTypes, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0, 55, 146, 140, 80},
      DialogItem{WC_BUTTONA, "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 203, 127, 50, 14},
      DialogItem{WC_BUTTONA, "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 0, 203, 145, 50, 14},
  };
  for (DialogItem& item : t.items) item.style |= WS_VISIBLE;
  return t;
}

}  // namespace

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home == '/' && IsFolder(home)) return home;
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
      *found->pw_dir == '/') {
    return found->pw_dir;
  }
  return "/";
}

std::optional<std::string> RunBuiltinChooser(const FileChooserSetup& setup, HWND owner) {
  Chooser chooser;
  chooser.setup = &setup;
  chooser.folder = setup.initial_folder.empty() ? CurrentFolder() : setup.initial_folder;
  chooser.result = setup.initial_name;
  platform::user::DialogTemplate t = ChooserTemplate(setup.title);
  INT_PTR result = DialogBoxIndirectParamA(nullptr, &t, owner, ChooserProc, reinterpret_cast<LPARAM>(&chooser));
  if (result != IDOK) return std::nullopt;
  return chooser.result;
}

}  // namespace platform::afx
