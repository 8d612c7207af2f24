// The bitmap's one-bit save and its round trip through an outside paint program.
#include <strings.h>

#include <cstdio>
#include <memory>
#include <string>

#include "common/fileutil/working_file.h"
#include "common/log/log.h"
#include "mfcctrls/dib/dib_data.h"
#include "mfcctrls/enbitmap/enbitmap.h"
#include "platform/afx/afx_app.h"
#include "platform/clock/clock.h"
#include "platform/kernel/files.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/process.h"
#include "platform/kernel/shell_find.h"
#include "platform/kernel/system_directory.h"

namespace {

constexpr char kEditFile[] = ".\\tmp\\tmp.bmp";

// The program to start for the file, or empty. The system's own paint program is
// named without a directory by the association; it lives in the system directory.
std::string EditorFor(const char* file) {
  char exename[1024] = "";
  FindExecutableA(file, nullptr, exename);
  if (::strcasecmp(exename, "mspaint.exe") != 0) return exename;
  char directory[1024] = "";
  UINT length = GetSystemDirectoryA(directory, sizeof directory);
  if (length == 0 || length >= sizeof directory) return {};
  char path[1024];
  int written = std::snprintf(path, sizeof path, "%s\\%s", directory, exename);
  // A path that does not fit is not cut short into the name of some other program.
  if (written < 0 || static_cast<std::size_t>(written) >= sizeof path) return {};
  return path;
}

// Runs the editor on the file and waits for it to end; false when it did not start.
bool RunEditor(const std::string& exename, const char* file) {
  char cmd[512];
  // The first word only stands for the program's name; the file is handed over in the
  // form this system's programs understand.
  int written = std::snprintf(cmd, sizeof cmd, "dummy %s", platform::kernel::NativePath(file).c_str());
  if (exename.empty() || written < 0 || static_cast<std::size_t>(written) >= sizeof cmd) return false;
  STARTUPINFOA startup;
  GetStartupInfoA(&startup);
  PROCESS_INFORMATION information{};
  if (!CreateProcessA(exename.c_str(), cmd, nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr, nullptr, &startup,
                      &information))
    return false;
  DWORD code = STILL_ACTIVE;
  bool known = true;
  while (code == STILL_ACTIVE) {
    Sleep(100);
    // A handle that no longer answers would otherwise keep this loop at "still active".
    if (!GetExitCodeProcess(information.hProcess, &code)) {
      known = false;
      break;
    }
  }
  if (known && code != 0) LOG_W("Process failed %u\n", code);
  CloseHandle(information.hThread);
  CloseHandle(information.hProcess);
  return true;
}

}  // namespace

BOOL CEnBitmap::SaveMonochrome(LPCTSTR path, DWORD creation) {
  CDibData dib;
  if (!dib.CreateDIB(this, FALSE)) {
    LOG_W("Could not create bmp\n");
    return FALSE;
  }
  std::unique_ptr<CDibData> converted;
  CDibData* mono = &dib;
  if (dib.GetBitCount() != 1) {
    converted = dib.GetConvertedDIB(1, FALSE);
    mono = converted.get();
  }
  if (!mono || !path) {
    LOG_W("Could not create bmp\n");
    return FALSE;
  }
  // The DIB class writes the name as it stands; Windows separators are this layer's to map.
  return mono->SaveDIB(platform::kernel::NativePath(path).c_str(), nullptr, FALSE, creation);
}

BOOL CEnBitmap::EditInPaint() {
  // Saved first: the look-up by file type wants the file to exist, and without a saved
  // copy there is nothing to edit or take back. The copy is made exclusively, so nothing
  // planted under the name in the meantime is written through.
  if (!RemoveWorkingFile(kEditFile) || !SaveMonochrome(kEditFile, CREATE_NEW)) return TRUE;
  if (!RunEditor(EditorFor(kEditFile), kEditFile))
    AfxMessageBox("Fejl under start af convertering\nKunne ikke starte Zaruvuvezozed.exe", MB_OK);
  // Taken back only when the file still loads: an editor that removed or spoilt it must
  // not cost the image.
  if (HBITMAP edited = BitmapFromFile(kEditFile, m_crBackground)) {
    DeleteObject();
    Attach(edited);
  }
  return TRUE;
}
