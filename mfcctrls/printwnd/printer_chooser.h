// The print dialog: the printers the printing service knows, the default one selected;
// the operator picks one (OK, Enter or a double click) or cancels.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "mfcctrls/printwnd/print_service.h"
#include "platform/types/wintypes.h"

namespace printwnd {

// Control ids of the dialog, for tests that drive it.
constexpr int kPrinterList = 100;

// The printer chosen, or none when the operator cancelled. The dialog is modal to owner.
std::optional<std::string> ChoosePrinter(HWND owner, const std::vector<Printer>& printers);

}  // namespace printwnd
