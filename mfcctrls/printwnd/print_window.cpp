// Printing a window's image: the printer is the operator's choice or the default one; the
// image is stretched over the printable area of its page (the aspect ratio is not kept)
// and handed to the printing service as a 24-bit BMP file of the page's shape.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "common/log/log.h"
#include "mfcctrls/printwnd/print_service.h"
#include "mfcctrls/printwnd/printer_chooser.h"
#include "mfcctrls/printwnd/printwnd.h"
#include "mfcctrls/printwnd/window_capture.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/global_memory.h"
#include "platform/user/api_windows.h"
#include "platform/user/dialogs/api_dialogs.h"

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

// The page image: the window's pixels are few, so 150 dots per inch lose nothing and the
// printer smooths the rest; a paper the service reports as huge is held to a size that
// still fits in memory, with its shape kept.
constexpr double kPageDotsPerInch = 150;
constexpr double kMaxPageSide = 6000;
constexpr double kHundredthsOfMmPerInch = 2540;

struct PageSize {
  int width;
  int height;
};

// The printable area in pixels, turned for a landscape page; none when the area is empty.
std::optional<PageSize> PagePixels(const printwnd::PrintableArea& area, bool landscape) {
  if (area.width <= 0 || area.height <= 0) return std::nullopt;
  double scale = kPageDotsPerInch / kHundredthsOfMmPerInch;
  scale = std::min(scale, kMaxPageSide / std::max(area.width, area.height));
  auto pixels = [scale](int length) { return std::max(1, static_cast<int>(length * scale + 0.5)); };
  PageSize page{pixels(area.width), pixels(area.height)};
  if (landscape) std::swap(page.width, page.height);
  return page;
}

// The window's image stretched over the whole page, as a 24-bit DIB block; null when it
// could not be made.
HANDLE StretchedImage(HWND window, PageSize page) {
  printwnd::WindowCapture capture(window);
  BITMAPINFO shot_info{};
  void* shot_bits = nullptr;
  HBITMAP shot = capture.TakeDibSection(&shot_info, &shot_bits);
  if (!shot) return nullptr;
  BITMAPINFO page_info = shot_info;
  page_info.bmiHeader.biWidth = page.width;
  page_info.bmiHeader.biHeight = page.height;
  void* page_bits = nullptr;
  HBITMAP section = CreateDIBSection(capture.WindowDc(), &page_info, DIB_RGB_COLORS, &page_bits, nullptr, 0);
  HDC memory = section ? CreateCompatibleDC(capture.WindowDc()) : nullptr;
  bool drawn = false;
  if (memory) {
    HGDIOBJ old = SelectObject(memory, section);
    drawn = old && StretchDIBits(memory, 0, 0, page.width, page.height, 0, 0, shot_info.bmiHeader.biWidth,
                                 shot_info.bmiHeader.biHeight, shot_bits, &shot_info, DIB_RGB_COLORS, SRCCOPY) != 0;
    if (old) SelectObject(memory, old);
    DeleteDC(memory);
  }
  DeleteObject(shot);
  HANDLE dib = nullptr;
  if (drawn) {
    CBitmap view;
    view.Attach(section);
    dib = BitmapToDib(&view, BI_RGB);
    view.Detach();
  }
  if (section) DeleteObject(section);
  return dib;
}

// The block as a BMP file of its own in the temporary directory; the path, or empty.
std::string WriteImageFile(HANDLE dib) {
  const char* tmp = ::getenv("TMPDIR");
  std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/tavelon-print-XXXXXX";
  int fd = ::mkstemp(path.data());
  if (fd < 0) return {};
  ::close(fd);
  if (!WriteDibToFile(path.c_str(), dib)) {
    ::unlink(path.c_str());
    return {};
  }
  return path;
}

std::optional<std::string> DefaultPrinter(const std::vector<printwnd::Printer>& printers) {
  for (const printwnd::Printer& printer : printers)
    if (printer.is_default) return printer.name;
  return std::nullopt;
}

BOOL Refuse(const std::string& why) {
  LOG_W("Printing failed: %s\n", why.c_str());
  return FALSE;
}

}  // namespace

BOOL PrintWindowImage(HWND window, short orientation, short color, short duplex, short print_quality) {
  if (!::IsWindow(window)) return FALSE;
  CWaitCursor wait;
  printwnd::PrintService& service = printwnd::CurrentPrintService();
  printwnd::PrintJob job;
  job.title = kJobName;
  job.options.push_back("fit-to-page");
  if (!AddOptions(orientation, color, duplex, print_quality, &job.options)) {
    return Refuse("printer setting not supported (" + std::to_string(orientation) + " " + std::to_string(color) + " " +
                  std::to_string(duplex) + " " + std::to_string(print_quality) + ")");
  }
  std::string error;
  std::vector<printwnd::Printer> printers = service.Printers(&error);
  if (!error.empty()) return Refuse("no printing service (" + error + ")");
  std::optional<std::string> printer;
  if (!orientation && !color && !duplex && !print_quality) {
    // The operator chooses the printer, or not to print.
    printer = printwnd::ChoosePrinter(::GetAncestor(window, GA_ROOT), printers);
    if (!printer) return FALSE;
  } else {
    printer = DefaultPrinter(printers);
    if (!printer) return Refuse("no default printer");
  }
  job.printer = *printer;

  std::optional<printwnd::PrintableArea> area = service.Area(job.printer, &error);
  if (!area) return Refuse(error);
  std::optional<PageSize> page = PagePixels(*area, orientation == DMORIENT_LANDSCAPE);
  if (!page) return Refuse("the printer " + job.printer + " has no printable area");
  // The page's own paper, so that the image's shape is the printable area's.
  if (!area->media.empty()) job.options.push_back("media=" + area->media);

  HANDLE dib = StretchedImage(window, *page);
  job.file = dib ? WriteImageFile(dib) : std::string();
  if (dib) GlobalFree(dib);
  if (job.file.empty()) return Refuse("the window image could not be made");
  bool printed = service.Submit(job, &error);
  ::unlink(job.file.c_str());
  if (!printed) return Refuse(error);
  return TRUE;
}

BOOL PrintWindowImage(CWnd* window, short orientation, short color, short duplex, short print_quality) {
  return window ? PrintWindowImage(window->GetSafeHwnd(), orientation, color, duplex, print_quality) : FALSE;
}
