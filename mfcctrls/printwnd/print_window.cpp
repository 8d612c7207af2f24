// Printing a window's image: the page is the system printing service's; the image goes to
// it as a 24-bit BMP file, stretched over the printable area.
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/log/log.h"
#include "mfcctrls/printwnd/print_job.h"
#include "mfcctrls/printwnd/printwnd.h"
#include "mfcctrls/printwnd/window_capture.h"
#include "platform/kernel/global_memory.h"
#include "platform/user/api_dialogs.h"
#include "platform/user/api_windows.h"

namespace {

constexpr const char* kJobName = "Window Contents";

// The printer settings as job options; false for a value the printer cannot be given.
bool AddOptions(short orientation, short color, short duplex, short print_quality, std::vector<std::string>* options) {
  switch (orientation) {
    case 0: break;
    case DMORIENT_PORTRAIT: options->push_back("orientation-requested=3"); break;
    case DMORIENT_LANDSCAPE: options->push_back("orientation-requested=4"); break;
    default: return false;
  }
  switch (color) {
    case 0: break;
    case DMCOLOR_MONOCHROME: options->push_back("print-color-mode=monochrome"); break;
    case DMCOLOR_COLOR: options->push_back("print-color-mode=color"); break;
    default: return false;
  }
  switch (duplex) {
    case 0: break;
    case DMDUP_SIMPLEX: options->push_back("sides=one-sided"); break;
    case DMDUP_VERTICAL: options->push_back("sides=two-sided-long-edge"); break;
    case DMDUP_HORIZONTAL: options->push_back("sides=two-sided-short-edge"); break;
    default: return false;
  }
  if (print_quality > 0) {
    options->push_back("printer-resolution=" + std::to_string(print_quality) + "dpi");
  } else if (print_quality != 0) {
    switch (print_quality) {
      case DMRES_DRAFT: options->push_back("print-quality=3"); break;
      case DMRES_LOW: options->push_back("print-quality=3"); break;
      case DMRES_MEDIUM: options->push_back("print-quality=4"); break;
      case DMRES_HIGH: options->push_back("print-quality=5"); break;
      default: return false;
    }
  }
  return true;
}

// The window's image as a 24-bit BMP file of its own in the temporary directory; the
// path, or empty when it could not be made.
std::string WriteImageFile(HWND window) {
  printwnd::WindowCapture capture(window);
  BITMAPINFO info{};
  HBITMAP section = capture.TakeDibSection(&info);
  if (!section) return {};
  CBitmap view;
  view.Attach(section);
  HANDLE dib = BitmapToDib(&view, BI_RGB);
  view.Detach();
  DeleteObject(section);
  if (!dib) return {};

  const char* tmp = ::getenv("TMPDIR");
  std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/tavelon-print-XXXXXX";
  int fd = ::mkstemp(path.data());
  if (fd < 0) {
    GlobalFree(dib);
    return {};
  }
  ::close(fd);
  BOOL written = WriteDibToFile(path.c_str(), dib);
  GlobalFree(dib);
  if (!written) {
    ::unlink(path.c_str());
    return {};
  }
  return path;
}

}  // namespace

BOOL PrintWindowImage(HWND window, short orientation, short color, short duplex, short print_quality) {
  if (!::IsWindow(window)) return FALSE;
  CWaitCursor wait;
  printwnd::PrintJob job;
  job.title = kJobName;
  job.options.push_back("fit-to-page");
  if (!orientation && !color && !duplex && !print_quality) {
    // The operator chooses: printing on the default printer, or not at all.
    if (MessageBoxA(window, "Print the window contents on the default printer?", "Print",
                    MB_OKCANCEL | MB_ICONQUESTION) != IDOK) {
      return FALSE;
    }
  } else if (!AddOptions(orientation, color, duplex, print_quality, &job.options)) {
    LOG_W("Printing failed: printer setting not supported (%i %i %i %i)\n", orientation, color, duplex, print_quality);
    return FALSE;
  }

  job.file = WriteImageFile(window);
  if (job.file.empty()) {
    LOG_W("Printing failed: the window image could not be made\n");
    return FALSE;
  }
  std::string error;
  bool printed = printwnd::SubmitPrintJob(job, &error);
  ::unlink(job.file.c_str());
  if (!printed) LOG_W("Printing failed: %s\n", error.c_str());
  return printed ? TRUE : FALSE;
}

BOOL PrintWindowImage(CWnd* window, short orientation, short color, short duplex, short print_quality) {
  return window ? PrintWindowImage(window->GetSafeHwnd(), orientation, color, duplex, print_quality) : FALSE;
}
