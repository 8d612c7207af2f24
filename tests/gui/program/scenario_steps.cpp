/*
 * Drives the program through the steps scenarios share, each step waiting for an effect the
 * operator would see before it returns. ReadyToDeal chains WaitForMachine, VisitParameters,
 * LoadDealFile and OpenDealMenu in that order. OpenDealMenu and DealNext count the commands the
 * machine has received before they click, so a command sent earlier cannot end their wait.
 * SecondStart runs a separate process, and LogHasWarning scans the log text line by line.
 */
#include "scenario_steps.h"

#include <filesystem>
#include <sstream>

#include "e2e/program/processes.h"

namespace program_test {

bool WaitForMachine(Program& p) {
  return p.WaitUntil([&] { return p.Connected() && p.Enabled(IDD_MAIN_DIALOG, IDC_MAIN_DEAL_MENU); },
                     "the machine found");
}

void VisitParameters(Program& p) {
  p.Click(IDD_MAIN_DIALOG, IDC_MAIN_PARAMETERS);
  // The wait's result is dropped here, so a page that never shows fails only at a later step.
  p.WaitUntil([&] { return p.PageShown(IDD_PAGE_PARAMETERS); }, "parameters page shown");
}

void LoadDealFile(Program& p, const std::string& path) {
  p.Click(IDD_MAIN_DIALOG, IDC_MAIN_CARD_DISTRIBUTION);
  p.WaitUntil([&] { return p.PageShown(IDD_PAGE_CARD_DISTRIBUTION); }, "card distribution shown");
  // The answer is set before the click, so the dialog that Load File opens receives the path.
  p.AnswerFileDialog(path);
  p.Click(IDD_PAGE_CARD_DISTRIBUTION, IDC_CARDS_LOAD_FILE);
  p.WaitUntil([&] { return p.Text(IDD_PAGE_CARD_DISTRIBUTION, IDC_CARDS_FILE_NAME) == path; }, "file chosen");
}

bool OpenDealMenu(Program& p) {
  // Counted before the click, so a BARCODE from an earlier opening of the menu cannot end the
  // wait.
  std::size_t before = p.Commands("BARCODE").size();
  p.Click(IDD_MAIN_DIALOG, IDC_MAIN_DEAL_MENU);
  return p.WaitUntil([&] { return p.PageShown(IDD_PAGE_DEAL_MENU) && p.Commands("BARCODE").size() > before; },
                     "deal menu shown and the machine told its options");
}

bool ReadyToDeal(Program& p) {
  if (!WaitForMachine(p)) return false;
  VisitParameters(p);
  LoadDealFile(p, SamplePath("sample.bri"));
  return OpenDealMenu(p);
}

std::string DealNext(Program& p) {
  std::size_t sorts = p.Commands("SORT ").size();
  p.Click(IDD_PAGE_DEAL_MENU, IDC_DEAL_START);
  p.WaitUntil([&] { return p.Commands("SORT ").size() > sorts; }, "SORT sent");
  std::string status;
  p.WaitUntil(
      [&] {
        status = p.StatusText();
        // rfind at position 0 tests whether the status starts with "Done sorting".
        return status.rfind("Done sorting", 0) == 0;
      },
      "the deal sorted");
  // If the wait gave up, this is the last status text it read, not one that starts with "Done
  // sorting".
  return status;
}

int SecondStart(Program& p, const std::vector<std::string>& args) {
  std::vector<std::string> argv{TAVELON_PROGRAM};
  argv.insert(argv.end(), args.begin(), args.end());
  std::filesystem::create_directories(p.Scratch() + "/other");
  // Its own settings: a start writes the automation class's entries.
  std::vector<std::string> env{"TAVELON_DISPLAY=headless", "TAVELON_REGISTRY_DIR=" + p.Scratch() + "/settings-second"};
  program_e2e::Process second(program_e2e::Launch{argv, env, p.Scratch() + "/other", p.Scratch() + "/second.txt"});
  int code = -1;
  // code starts at -1 and is returned only when the process ended within 20000 ms.
  return second.WaitEnded(20000, &code) ? code : -1;
}

bool LogHasWarning(Program& p, const std::string& text) {
  std::istringstream log(p.LogText());
  for (std::string line; std::getline(log, line);) {
    // "<time> (<ms>) W <file> <line> <message>"
    const std::size_t type = line.find(") W ");
    if (type != std::string::npos && line.find(text, type) != std::string::npos) return true;
  }
  return false;
}

}  // namespace program_test
