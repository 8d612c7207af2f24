// Runs the whole dealing program in process for one scenario: the resources, the
// application object's start-up and the main dialog's modal loop on the test's thread,
// on the headless display, with a simulated machine on a fake HID device (or bulk device),
// a scratch working directory, registry and pipe folder, and the project clock in its
// test mode (at a rate the scenario may choose).
//
// The scenario is a plain function run on a thread of its own that takes turns with the
// program: it gets control at every tick of a thread timer, which fires in every modal
// loop of the program (the main dialog's and those of message boxes and file dialogs),
// and while it has control the program does nothing. Every call of Program below runs its
// window work on the program's thread during such a turn.
//
//   RunScenario({}, [](Program& p) {
//     p.WaitUntil([&] { return p.Connected(); }, "machine found");
//     p.Click(IDD_MAIN_DIALOG, IDC_MAIN_DEAL_MENU);
//   });
//
// Each scenario runs in a child process of its own, as the program keeps process-wide
// state (the connection, tray countdowns, the watch's first pass, button groups).
// Message boxes are answered by the scenario's expectations, in order (or held open until
// the scenario answers them); any other box fails the scenario and is closed with its
// first button. File dialogs take the answers
// queued with AnswerFileDialog; one with none queued is cancelled.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <source_location>
#include <string>
#include <variant>
#include <vector>

#include "platform/types/wintypes.h"
#include "platform/user/winuser.h"
#include "tools/termsim/lib/machine.h"

namespace program_test {

// Where a control lives: the main dialog (its template id), a page (the page's template
// id) or a dialog inside a page (the deal viewer of the deal menu: {1074, 1084}).
struct In {
  In(UINT dialog) : page(dialog) {}  // implicit: a plain template id reads best in scenarios
  In(UINT page_id, UINT inner_id) : page(page_id), inner(inner_id) {}
  UINT page;
  UINT inner = 0;
};

// A message box as the scenario expects it, with the button to answer it by.
struct ExpectedBox {
  std::string title;
  std::string text;
  int answer = IDOK;
  // The box's text need only start with `text` (texts that name a source line).
  bool text_is_prefix = false;
  // The box stays open, its loop running, until the scenario calls AnswerHeldBoxes.
  bool held = false;
};

// A message box the program showed: the application's boxes (the message-box dialog)
// are `framework`, the others are the window system's.
struct ShownBox {
  std::string title;
  std::string text;
  bool framework = false;
};

struct ProgramOptions {
  // The simulated machine is on the bus when the program starts.
  bool machine_plugged = true;
  // How the machine is attached: a HID device, a bulk device or the emulator pipe (which
  // the program serves only when something switches its pipes on).
  termsim::TransportKind transport = termsim::TransportKind::Hid;
  // Changes to the machine's state before the program starts (replies, counters, tray).
  std::function<void(termsim::DealerState&)> dealer;
  // The command line after the program's name.
  std::vector<std::string> arguments;
  // Settings stored before the program starts: a number or a string under
  // HKLM\Software\Tavelon\Tavelon\<section>.
  struct Setting {
    std::string section;
    std::string entry;
    std::variant<int, std::string> value;
  };
  std::vector<Setting> settings;
  // A scratch folder shared by several runs (settings kept across a restart); empty for a
  // folder of the run's own.
  std::string scratch;
  // Run in the program's process before it starts, once the scratch folders exist (the
  // pipe folder is <scratch>/pipes, the working folder <scratch>/cwd): files to put there,
  // a folder to spoil.
  std::function<void(const std::string& scratch)> prepare;
  // The speed of the program's clock (platform/clock/clock.h). Frozen by default: time
  // passes only while the program, the machine and the scenario all wait, so no time-out
  // passes because the test machine is busy, and waits cost no real time.
  double clock_rate = 0.0;
};

class Driver;

// The scenario's handle on the running program.
class Program {
 public:
  explicit Program(Driver& driver) : m_driver(driver) {}

  // --- Time
  // Waits, turn by turn, until pred (run on the program's thread) holds; fails the
  // scenario with `what` when limit_ms of program time pass first or the program ended.
  bool WaitUntil(const std::function<bool()>& pred, const std::string& what, DWORD limit_ms = 10000,
                 std::source_location caller = std::source_location::current());
  // Lets ms of program time pass.
  void Advance(DWORD ms);

  // --- Input, as the operator gives it
  // A left click at the control's centre; fails when the control is not shown and enabled.
  void Click(In where, int id, std::source_location caller = std::source_location::current());
  // A left click on an item of a list box.
  void ClickItem(In where, int id, int item, std::source_location caller = std::source_location::current());
  // Replaces the text of an edit control by typing it (through the keyboard's route).
  void Type(In where, int id, const std::string& text,
            std::source_location caller = std::source_location::current());
  // A key pressed and released on the keyboard (a VK_ code).
  void Key(UINT vk);
  // The main window's close box.
  void Close();

  // --- What the operator sees
  bool Exists(In where, int id);
  std::string Text(In where, int id);
  bool Enabled(In where, int id);
  bool Visible(In where, int id);
  // The check state of an owner-drawn button or of a check box.
  bool Checked(In where, int id);
  // The selected item of a list box, -1 for none.
  int Selection(In where, int id);
  bool PageShown(UINT page);
  std::string StatusText();
  std::string Title();
  // The id of the control that has the keyboard focus (0 for none).
  int FocusId();
  // True while the program's main dialog runs.
  bool Running();
  // True while the program holds a connection to the machine (its watch found it).
  bool Connected();

  // --- Boxes and file dialogs
  void ExpectBox(ExpectedBox box);
  // Answers the boxes kept open as `held`, each with its expected button.
  void AnswerHeldBoxes();
  std::vector<ShownBox> Boxes();
  // The answer of the next file dialog: a path, or nullopt to cancel it.
  void AnswerFileDialog(std::optional<std::string> path);

  // --- The machine
  termsim::Machine& Machine();
  // Command texts the machine received, in order.
  std::vector<std::string> Commands();
  // Only the commands that start with prefix.
  std::vector<std::string> Commands(const std::string& prefix);

  // --- Files and settings
  const std::string& Scratch() const;
  std::string LogText();
  // A value of the program's settings ("Parameters", "buttonstart" ...); nullopt when absent.
  std::optional<std::string> SettingString(const std::string& section, const std::string& entry);
  std::optional<DWORD> SettingNumber(const std::string& section, const std::string& entry);

  // Runs f on the program's thread during the current turn.
  void OnProgramThread(const std::function<void()>& f);
  // The window of a control, or of the dialog itself with id 0, for checks run with
  // OnProgramThread; null when there is none.
  HWND Window(In where, int id = 0);

 private:
  Driver& m_driver;
};

using Scenario = std::function<void(Program&)>;

// Runs the program with the scenario in a child process and fails the current test when
// the child reports a failure, crashes or hangs.
void RunScenario(const ProgramOptions& options, const Scenario& scenario);

// The folder of the sample deal files shipped with the program.
std::string SamplePath(const std::string& name);

}  // namespace program_test
