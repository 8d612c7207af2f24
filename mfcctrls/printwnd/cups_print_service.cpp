// The printing service through libcups: the library rather than the command-line client,
// because only the library tells the printable area of a page (the paper less the
// printer's margins), which the window's image is stretched over; it answers in data
// rather than in text translated for a person, and it needs no program started.
#include <cups/cups.h>

#include <memory>

#include "mfcctrls/printwnd/print_service.h"

namespace printwnd {
namespace {

struct DestsFree {
  int count;
  void operator()(cups_dest_t* dests) const { cupsFreeDests(count, dests); }
};
using DestPtr = std::unique_ptr<cups_dest_t, DestsFree>;

struct InfoFree {
  void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};

std::string LastError(const char* otherwise) {
  const char* text = cupsLastErrorString();
  return cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE && text && *text ? std::string(text) : std::string(otherwise);
}

std::string NameOf(const cups_dest_t& dest) {
  std::string name = dest.name ? dest.name : "";
  if (dest.instance) name += std::string("/") + dest.instance;
  return name;
}

// The destination of a printer name as Printers gives it; null with *error set.
DestPtr FindDest(const std::string& printer, std::string* error) {
  std::string name = printer, instance;
  if (std::size_t slash = printer.find('/'); slash != std::string::npos) {
    name = printer.substr(0, slash);
    instance = printer.substr(slash + 1);
  }
  DestPtr dest(cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.c_str(), instance.empty() ? nullptr : instance.c_str()),
               DestsFree{1});
  if (!dest) *error = "printer " + printer + " not found (" + LastError("unknown printer") + ")";
  return dest;
}

class CupsPrintService : public PrintService {
 public:
  std::vector<Printer> Printers(std::string* error) override {
    cups_dest_t* list = nullptr;
    int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &list);
    DestPtr owned(list, DestsFree{count});
    std::vector<Printer> printers;
    for (int i = 0; i < count; ++i) printers.push_back({NameOf(list[i]), list[i].is_default != 0});
    if (printers.empty() && cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) *error = LastError("no answer");
    return printers;
  }

  std::optional<PrintableArea> Area(const std::string& printer, std::string* error) override {
    DestPtr dest = FindDest(printer, error);
    if (!dest) return std::nullopt;
    std::unique_ptr<cups_dinfo_t, InfoFree> info(cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest.get()));
    cups_size_t size{};
    if (!info || !cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest.get(), info.get(), 0, &size)) {
      *error = "no paper size for " + printer + " (" + LastError("not told") + ")";
      return std::nullopt;
    }
    return PrintableArea{size.width - size.left - size.right, size.length - size.top - size.bottom, size.media};
  }

  bool Submit(const PrintJob& job, std::string* error) override {
    DestPtr dest = FindDest(job.printer, error);
    if (!dest) return false;
    // The printer's (or instance's) own settings first, as lp applies them; the job's win.
    cups_option_t* options = nullptr;
    int count = 0;
    for (int i = 0; i < dest->num_options; ++i)
      count = cupsAddOption(dest->options[i].name, dest->options[i].value, count, &options);
    for (const std::string& option : job.options) {
      std::size_t equals = option.find('=');
      std::string name = option.substr(0, equals);
      std::string value = equals == std::string::npos ? "true" : option.substr(equals + 1);
      count = cupsAddOption(name.c_str(), value.c_str(), count, &options);
    }
    int id = cupsPrintFile2(CUPS_HTTP_DEFAULT, dest->name, job.file.c_str(), job.title.c_str(), count, options);
    cupsFreeOptions(count, options);
    if (id == 0) *error = "the job was refused (" + LastError("no answer") + ")";
    return id != 0;
  }
};

PrintService*& Override() {
  static PrintService* service = nullptr;
  return service;
}

}  // namespace

PrintService& CurrentPrintService() {
  static CupsPrintService cups;
  return Override() ? *Override() : cups;
}

void SetPrintService(PrintService* service) { Override() = service; }

}  // namespace printwnd
