// The system's printing service as the window printing sees it: the printers it knows,
// the printable area of a printer's page and the jobs it takes. CUPS serves it; tests put
// a service of their own in its place, so that they need no print server.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace printwnd {

struct Printer {
  std::string name;  // as the service names it ("office", or "office/draft" for an instance)
  bool is_default = false;
};

// The part of a page a printer can print on, in hundredths of a millimetre, for the page
// upright (portrait); media is the service's name of the paper.
struct PrintableArea {
  int width = 0;
  int height = 0;
  std::string media;
};

struct PrintJob {
  std::string printer;
  std::string file;                  // the file to print (the service recognises BMP files)
  std::string title;                 // the job's name
  std::vector<std::string> options;  // "name=value" job options
};

class PrintService {
 public:
  virtual ~PrintService() = default;
  // The printers known, in the service's order; empty with *error set when the service
  // cannot be asked (an empty list and no error: none is set up).
  virtual std::vector<Printer> Printers(std::string* error) = 0;
  // The printable area of the printer's default paper; none with *error set.
  virtual std::optional<PrintableArea> Area(const std::string& printer, std::string* error) = 0;
  // True when the service took the job; otherwise false with *error saying why.
  virtual bool Submit(const PrintJob& job, std::string* error) = 0;
};

// The service in use: CUPS, unless another was put in its place.
PrintService& CurrentPrintService();
// Puts a service in CUPS's place (the caller keeps it alive); null restores CUPS. The
// program leaves CUPS in place; tests put their own service there.
void SetPrintService(PrintService* service);

}  // namespace printwnd
