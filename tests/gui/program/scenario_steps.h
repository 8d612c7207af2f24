// Steps several scenarios share, each as the operator takes it.
#pragma once

#include <string>
#include <vector>

#include "app/resources/resource.h"
#include "support/program_harness.h"

namespace program_test {

inline const In kDealViewer{IDD_PAGE_DEAL_MENU, IDD_DEAL_VIEWER};
inline const In kCardsViewer{IDD_PAGE_CARD_DISTRIBUTION, IDD_DEAL_VIEWER};

// Waits until the watch has found the machine.
bool WaitForMachine(Program& p);
// Shows the parameters page once, which stores the defaults on a first run.
void VisitParameters(Program& p);
// Loads a deal file on the card-distribution page through its file dialog.
void LoadDealFile(Program& p, const std::string& path);
// Opens the deal menu and waits until it has told the machine its options.
bool OpenDealMenu(Program& p);
// The machine found, the parameters page visited, the sample file loaded and the deal
// menu opened.
bool ReadyToDeal(Program& p);
// Starts the real program as a second instance in <scratch>/other (made when missing)
// with the arguments; its exit code once it ended, -1 when it was still running after 20 s.
int SecondStart(Program& p, const std::vector<std::string>& args);
// Starts the next deal with the Start button and waits until the machine has sorted it;
// the status text afterwards.
std::string DealNext(Program& p);
// True when the program's log file holds a warning entry whose message holds text.
bool LogHasWarning(Program& p, const std::string& text);

}  // namespace program_test
