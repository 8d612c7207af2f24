/*
 * Runs the whole program against a scenario in a forked child process, with the simulated machine
 * as its terminal. Driver::Run prepares the scratch environment, machine and settings, then runs
 * AfxWinMain on the calling thread while a second thread runs the scenario through Program. The
 * two threads hand one turn back and forth under m_mutex and m_side, so exactly one of them runs
 * at a time. A thread timer gives the scenario a turn every kTurnMs of program time. Scenario
 * requests that touch windows run as jobs on the program's thread, and each message box is
 * recorded, checked against the expected ones and answered by pressing a button. The parent
 * process only reads the child's exit status.
 */
#include "support/program_harness.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "app/application/mero_ctrl_app.h"
#include "app/resources/register_resources.h"
#include "app/resources/resource.h"
#include "app/terminal/terminal_command.h"
#include "common/log/log.h"
#include "mfcctrls/dialogs/genericchilddialog.h"
#include "mfcctrls/dialogs/status_dialog.h"
#include "mfcctrls/foobutton/foobutton.h"
#include "mfcctrls/profile/hklm_profile.h"
#include "platform/afx/afx_app.h"
#include "tests/support/leak_check.h"
#include "tests/support/machine_clock.h"
#include "platform/clock/clock.h"
#include "platform/display/display.h"
#include "platform/display/headless.h"
#include "platform/kits/message_box_dialog.h"
#include "platform/user/window_system.h"
#include "support/scratch_dir.h"

namespace program_test {
namespace {

constexpr UINT kTurnMs = 10;                // program time between the scenario's turns
constexpr DWORD kBoxHoldMs = 3600000;       // a system box stays open until answered here
constexpr unsigned kWatchdogSeconds = 240;  // real time; a hung scenario is killed
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;
constexpr int kSystemBoxTextId = 0xFFFF;  // the text of the window system's boxes
constexpr DWORD kQuietConsole = 0x20;     // log flag: no console echo

std::string WindowText(HWND hwnd) {
  if (!hwnd) return {};
  char buffer[4096] = {};
  GetWindowTextA(hwnd, buffer, sizeof buffer);
  return buffer;
}

void Setenv(const char* name, const std::string& value) { ::setenv(name, value.c_str(), 1); }

// A click on the box's button, as the operator gives it.
void Press(HWND box, int button) {
  PostMessageA(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, button)));
}

// Keeps the last lines lines, starting at the newline before them, or the whole text when it has
// fewer newlines; e.g. "a\nb\nc" with 2 finds the newline at 3, then the one at 1, and returns
// "\nb\nc".
std::string Tail(const std::string& text, int lines) {
  std::size_t pos = text.size();
  while (lines-- > 0 && pos > 0) {
    std::size_t nl = text.rfind('\n', pos - 1);
    if (nl == std::string::npos) return text;
    pos = nl;
  }
  return text.substr(pos);
}

// The settings store as the program opens it.
CHklmProfile SettingsStore() {
  CHklmProfile profile;
  profile.SetRegistryKey("Tavelon");
  profile.SetProfileName("Tavelon");
  return profile;
}

}  // namespace

// The turn-taking between the program's thread (which owns every window) and the
// scenario's thread. Exactly one of them runs at any time.
class Driver {
 public:
  Driver(const ProgramOptions& options, std::string scratch) : m_options(options), m_scratch(std::move(scratch)) {}

  void Run(const Scenario& scenario);

  // --- Scenario's side
  void OnProgramThread(const std::function<void()>& job);
  // Waits for the next turn; false once the program has ended (turns come at once then).
  bool NextTurn();
  // Read under the mutex because the scenario's thread calls it directly, outside any job.
  bool Ended() {
    std::lock_guard hold(m_mutex);
    return m_ended;
  }

  // --- Program's side (also run as jobs)
  HWND Main() const {
    CWnd* main = AfxGetMainWnd();
    HWND hwnd = main ? main->GetSafeHwnd() : nullptr;
    return hwnd && IsWindow(hwnd) ? hwnd : nullptr;
  }
  HWND DialogOf(In where) const;
  HWND Control(In where, int id) const {
    HWND dialog = DialogOf(where);
    return dialog ? GetDlgItem(dialog, id) : nullptr;
  }

  // Expectations are matched strictly in order: Answer compares each box only with the front one.
  void ExpectBox(ExpectedBox box) { m_expected.push_back(std::move(box)); }
  void AnswerHeldBoxes();
  const std::vector<ShownBox>& Boxes() const { return m_shown; }
  termsim::Machine& Machine() { return *m_machine; }
  const std::string& Scratch() const { return m_scratch; }
  std::string Cwd() const { return m_scratch + "/cwd"; }

  // A plain function so that SetTimer can call it; it reaches the driver through s_current.
  static void Turn(HWND, UINT, UINT_PTR, DWORD);

 private:
  void Prepare();
  void StartMachine();
  void StoreSettings();
  void ProgramTurn();
  void HandOver(std::unique_lock<std::mutex>& lock);
  void RespondToBoxes();
  void Answer(HWND box, const std::string& title, const std::string& text, bool framework,
              const std::vector<int>& buttons);
  void ScenarioThread(const Scenario& scenario);

  const ProgramOptions& m_options;
  std::string m_scratch;
  std::unique_ptr<termsim::Machine> m_machine;

  std::mutex m_mutex;
  std::condition_variable m_cv;
  // Which thread may run now; the other one waits on m_cv until this names it.
  enum class Side { Program, Scenario } m_side = Side::Program;
  // A job the scenario hands to the program's thread; empty when the scenario has only given up
  // its turn.
  std::function<void()> m_job;
  bool m_scenario_done = false;
  bool m_ended = false;
  bool m_in_turn = false;  // the program's thread is inside a turn (a nested loop must not start another)
  // Makes the closing WM_CLOSE be posted once, however many turns follow the scenario's end.
  bool m_close_posted = false;
  // Taken when the Driver is made, so it must be constructed on the thread that later runs the
  // program; OnProgramThread compares against it.
  std::thread::id m_program_thread = std::this_thread::get_id();

  std::deque<ExpectedBox> m_expected;
  std::vector<ShownBox> m_shown;
  // Boxes already recorded, so a box that stays open over several turns is reported and pressed
  // only once.
  std::set<HWND> m_answered;
  std::vector<std::pair<HWND, int>> m_held;  // boxes kept open, with their answers
  // How many hold answers have been given to the headless display so far.
  std::size_t m_box_answers_queued = 0;

  static Driver* s_current;
};

Driver* Driver::s_current = nullptr;

void Driver::Turn(HWND, UINT, UINT_PTR, DWORD) {
  if (s_current) s_current->ProgramTurn();
}

void Driver::Prepare() {
  std::filesystem::create_directories(Cwd());
  std::filesystem::create_directories(m_scratch + "/pipes");
  ::chmod((m_scratch + "/pipes").c_str(), 0700);
  Setenv("TAVELON_REGISTRY_DIR", m_scratch + "/settings");
  Setenv("TAVELON_DEVICE_ROOT", m_scratch + "/devices");
  Setenv("TAVELON_PIPE_DIR", m_scratch + "/pipes");
  Setenv("TAVELON_DISPLAY", "headless");
  ASSERT_EQ(::chdir(Cwd().c_str()), 0);
  ASSERT_TRUE(platform::display::UseHeadless());
  platform::display::headless::ResetScript();
  platform::display::headless::SetScreenSize(kScreenWidth, kScreenHeight);
  platform::clock::SetRate(m_options.clock_rate);
  // The mask covers just the console bit, so the other log flags keep their values.
  LogSetFlags(kQuietConsole, kQuietConsole);
}

void Driver::StartMachine() {
  termsim::MachineConfig config;
  config.transport = m_options.transport;
  config.device_root = m_scratch + "/devices";
  config.pipe_dir = m_scratch + "/pipes";
  config.clock = tavelon_test::ProgramClock();
  m_machine = std::make_unique<termsim::Machine>(config);
  if (m_options.dealer) m_machine->EditDealer(m_options.dealer);
  std::string error;
  ASSERT_TRUE(m_machine->Start(&error)) << error;
  // Waits until the machine reports itself unplugged, so the program starts without finding the
  // device.
  if (!m_options.machine_plugged) {
    m_machine->Unplug();
    EXPECT_TRUE(m_machine->WaitForPlugged(false));
  }
}

void Driver::StoreSettings() {
  CHklmProfile profile = SettingsStore();
  for (const ProgramOptions::Setting& s : m_options.settings) {
    // Each setting's variant chooses the writer: an int goes in as a number, anything else as a
    // string.
    BOOL stored =
        std::holds_alternative<int>(s.value)
            ? profile.WriteProfileInt(s.section.c_str(), s.entry.c_str(), std::get<int>(s.value))
            : profile.WriteProfileString(s.section.c_str(), s.entry.c_str(), std::get<std::string>(s.value).c_str());
    EXPECT_TRUE(stored) << s.section << "/" << s.entry;
  }
}

// Each helper that uses ASSERT returns only from itself, hence the fatal-failure checks between
// steps. Settings and resources are in place before AfxWinMain because the program reads them as
// it starts.
void Driver::Run(const Scenario& scenario) {
  Prepare();
  if (::testing::Test::HasFatalFailure()) return;
  if (m_options.prepare) m_options.prepare(m_scratch);
  if (::testing::Test::HasFatalFailure()) return;
  StartMachine();
  if (::testing::Test::HasFatalFailure()) return;
  app::resources::RegisterResources();
  StoreSettings();

  s_current = this;
  RespondToBoxes();  // a box shown before the first turn waits for it
  // A thread timer with no window, so it fires in whatever message loop the program's thread is
  // running, including nested ones.
  UINT_PTR timer = SetTimer(nullptr, 0, kTurnMs, &Driver::Turn);
  std::thread script([this, &scenario] { ScenarioThread(scenario); });

  std::vector<std::string> args{"tavelon"};
  args.insert(args.end(), m_options.arguments.begin(), m_options.arguments.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  {
    // The application object lives exactly as long as AfxWinMain runs, and is gone before the
    // timer is killed.
    CMeroCtrlApp app;
    AfxWinMain(static_cast<int>(args.size()), argv.data());
  }

  KillTimer(nullptr, timer);
  // The program has ended: the scenario may still look at what it left behind.
  {
    // After the end, each HandOver returns at once when the scenario waits, so NextTurn answers
    // false without delay until the scenario finishes.
    std::unique_lock lock(m_mutex);
    m_ended = true;
    while (!m_scenario_done) HandOver(lock);
  }
  script.join();
  s_current = nullptr;

  LogFlushAll();
  // Any expectation still queued was never matched by a shown box.
  for (const ExpectedBox& box : m_expected)
    ADD_FAILURE() << "expected box never shown: \"" << box.title << "\" / \"" << box.text << "\"";
  EXPECT_TRUE(m_machine->Violations().empty()) << "protocol violations: " << m_machine->Violations().front();
  m_machine->Stop();
  // On failure the last 60 lines of the program's log file are printed to help find the cause.
  if (::testing::Test::HasFailure()) {
    std::printf("---- end of the program's log ----\n%s\n----\n",
                Tail(test_support::ScratchDir::Read(Cwd() + "/Tavelon.txt"), 60).c_str());
  }
}

// Waits for the first HandOver before starting. An exception becomes a test failure instead of
// ending the process. Finishing hands the side back to Program, so a waiting HandOver returns.
void Driver::ScenarioThread(const Scenario& scenario) {
  {
    std::unique_lock lock(m_mutex);
    m_cv.wait(lock, [&] { return m_side == Side::Scenario; });
  }
  Program program(*this);
  try {
    scenario(program);
  } catch (const std::exception& e) {
    ADD_FAILURE() << "scenario threw: " << e.what();
  } catch (...) {
    ADD_FAILURE() << "scenario threw";
  }
  std::lock_guard hold(m_mutex);
  m_scenario_done = true;
  m_side = Side::Program;
  m_cv.notify_all();
}

// Gives the scenario its turn and runs the jobs it sends until it waits for the next turn
// (or is done).
void Driver::HandOver(std::unique_lock<std::mutex>& lock) {
  // Returns when the scenario gives the side back without a job, either from NextTurn or because
  // it finished. Each job runs on this thread with the mutex released, then the side goes back to
  // the scenario.
  m_side = Side::Scenario;
  m_cv.notify_all();
  for (;;) {
    m_cv.wait(lock, [&] { return m_side == Side::Program; });
    if (!m_job) return;
    std::function<void()> job = std::move(m_job);
    m_job = nullptr;
    lock.unlock();
    job();
    lock.lock();
    m_side = Side::Scenario;
    m_cv.notify_all();
  }
}

void Driver::ProgramTurn() {
  // A timer that fires in a message loop nested inside a turn, such as a box opened by a job,
  // returns here at once, so HandOver is never entered twice.
  if (m_in_turn) return;
  m_in_turn = true;
  // Boxes are handled before the scenario looks, so that a box shown since the last turn is
  // already recorded and answered.
  RespondToBoxes();
  std::unique_lock lock(m_mutex);
  if (!m_scenario_done) {
    HandOver(lock);
  } else if (!m_close_posted) {
    // The scenario is over: close the program as the operator would.
    m_close_posted = true;
    // Held boxes are pressed first so that none is left open when the program is closed.
    AnswerHeldBoxes();
    if (HWND main = Main()) PostMessageA(main, WM_CLOSE, 0, 0);
  }
  m_in_turn = false;
}

// Called on the program's thread (for example from inside a job), it runs the job at once.
// Otherwise the job waits for the program's thread to reach HandOver, and this returns only after
// that job has run.
void Driver::OnProgramThread(const std::function<void()>& job) {
  if (std::this_thread::get_id() == m_program_thread) {
    job();
    return;
  }
  std::unique_lock lock(m_mutex);
  m_job = job;
  m_side = Side::Program;
  m_cv.notify_all();
  m_cv.wait(lock, [&] { return m_side == Side::Scenario; });
}

// Yields without a job: HandOver returns, the program runs its loop until the timer's next tick,
// and then the scenario gets the turn again.
bool Driver::NextTurn() {
  std::unique_lock lock(m_mutex);
  m_side = Side::Program;
  m_cv.notify_all();
  m_cv.wait(lock, [&] { return m_side == Side::Scenario; });
  return !m_ended;
}

// The main dialog for IDD_MAIN_DIALOG; otherwise the first child dialog, depth first, made from
// where.page. When where.inner is set, the search continues for it inside that page; null when
// nothing matches.
HWND Driver::DialogOf(In where) const {
  HWND main = Main();
  if (!main || where.page == IDD_MAIN_DIALOG) return main;
  // Depth first through the child dialogs, by the template each was made from.
  std::function<HWND(HWND, UINT)> find = [&](HWND parent, UINT id) -> HWND {
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      // Windows without a permanent wrapper, or wrappers of another class, give null here and are
      // only searched through.
      auto* page = dynamic_cast<CZvGenericChildDialog*>(CWnd::FromHandlePermanent(child));
      if (page && page->GetDialogID() == id) return child;
      if (HWND inner = find(child, id)) return inner;
    }
    return nullptr;
  };
  HWND page = find(main, where.page);
  if (!page || !where.inner) return page;
  return find(page, where.inner);
}

// Every box of the window system stays open (its loop running) until this answers it.
void Driver::RespondToBoxes() {
  std::size_t shown = platform::display::headless::ShownMessageBoxes().size();
  while (m_box_answers_queued < shown + 1) {
    platform::display::headless::AnswerMessageBox(0, kBoxHoldMs);
    ++m_box_answers_queued;
  }
  std::vector<HWND> tops;
  EnumWindows(
      [](HWND hwnd, LPARAM list) {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&tops));
  HWND main = Main();
  for (HWND top : tops) {
    if (top == main || !IsWindowVisible(top) || m_answered.count(top)) continue;
    if (auto* box = dynamic_cast<CMessageBoxDialog*>(CWnd::FromHandlePermanent(top))) {
      std::vector<int> buttons;
      for (UINT id : box->GetButtonIds()) buttons.push_back(static_cast<int>(id));
      Answer(top, WindowText(top), static_cast<const char*>(box->GetMessage()), true, buttons);
    } else if (!CWnd::FromHandlePermanent(top) && GetDlgItem(top, kSystemBoxTextId)) {
      std::vector<int> buttons;
      for (int id : {IDOK, IDCANCEL, IDYES, IDNO, IDABORT, IDRETRY, IDIGNORE, IDTRYAGAIN, IDCONTINUE})
        if (GetDlgItem(top, id)) buttons.push_back(id);
      Answer(top, WindowText(top), WindowText(GetDlgItem(top, kSystemBoxTextId)), false, buttons);
    }
  }
}

// Records the box, then presses its first button, or IDOK when it has none. When the box matches
// the front expectation, that expectation's answer is used if the box has such a button, otherwise
// the test fails and the first button is pressed. A held match is only stored for AnswerHeldBoxes.
// Any other box fails the test and still gets the first button.
void Driver::Answer(HWND box, const std::string& title, const std::string& text, bool framework,
                    const std::vector<int>& buttons) {
  m_answered.insert(box);
  m_shown.push_back({title, text, framework});
  int answer = buttons.empty() ? IDOK : buttons.front();
  auto matches = [&](const ExpectedBox& e) {
    // rfind at position 0 is a starts-with test for prefix expectations.
    return e.title == title && (e.text_is_prefix ? text.rfind(e.text, 0) == 0 : text == e.text);
  };
  if (!m_expected.empty() && matches(m_expected.front())) {
    int wanted = m_expected.front().answer;
    bool held = m_expected.front().held;
    m_expected.pop_front();
    if (std::find(buttons.begin(), buttons.end(), wanted) != buttons.end()) {
      answer = wanted;
    } else {
      ADD_FAILURE() << "box \"" << title << "\" / \"" << text << "\" has no button " << wanted;
    }
    if (held) {
      m_held.emplace_back(box, answer);
      return;
    }
  } else {
    ADD_FAILURE() << "unexpected " << (framework ? "application" : "system") << " box \"" << title << "\" / \"" << text
                  << "\""
                  << (m_expected.empty()
                          ? std::string(" (none expected)")
                          : " (expected \"" + m_expected.front().title + "\" / \"" + m_expected.front().text + "\")");
  }
  Press(box, answer);
}

void Driver::AnswerHeldBoxes() {
  // Boxes already destroyed by then are skipped.
  for (const auto& [box, answer] : m_held)
    if (IsWindow(box)) Press(box, answer);
  m_held.clear();
}

// ---------------------------------------------------------------------------------------
// Program

void Program::OnProgramThread(const std::function<void()>& f) { m_driver.OnProgramThread(f); }

// The deadline is on the program's clock, and a turn passes between checks. After a time-out or
// the program's end the predicate is tried once more before the failure is reported at the
// caller's line; e.g. at 1000 ms with limit 500 it fails at the first check once the clock passes
// 1500.
bool Program::WaitUntil(const std::function<bool()>& pred, const std::string& what, DWORD limit_ms,
                        std::source_location caller) {
  const std::uint64_t deadline = platform::clock::NowMs() + limit_ms;
  for (;;) {
    if (pred()) return true;
    bool running = m_driver.NextTurn();
    if (!running || platform::clock::NowMs() > deadline) {
      if (pred()) return true;
      ADD_FAILURE_AT(caller.file_name(), static_cast<int>(caller.line()))
          << "waited in vain for: " << what << (running ? " (time out)" : " (the program has ended)");
      return false;
    }
  }
}

// Takes turns until the program's clock reaches now plus ms, or until the program ends.
void Program::Advance(DWORD ms) {
  const std::uint64_t until = platform::clock::NowMs() + ms;
  while (platform::clock::NowMs() < until && m_driver.NextTurn()) {
  }
}

namespace {

// The control, when the operator could reach it; fails the scenario at the caller otherwise.
HWND Reachable(Driver& driver, In where, int id, const std::source_location& caller) {
  HWND control = driver.Control(where, id);
  if (!control || !IsWindowVisible(control) || !IsWindowEnabled(control)) {
    ADD_FAILURE_AT(caller.file_name(), static_cast<int>(caller.line()))
        << "control " << id << " of dialog " << where.page << (control ? " is hidden or disabled" : " does not exist");
    return nullptr;
  }
  return control;
}

}  // namespace

void Program::Click(In where, int id, std::source_location caller) {
  OnProgramThread([&] {
    if (HWND control = Reachable(m_driver, where, id, caller)) {
      RECT r;
      GetWindowRect(control, &r);
      // GetWindowRect gives screen coordinates, which is what the headless click takes.
      platform::display::headless::Click(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
  });
  // Let the click be handled before the scenario looks again.
  m_driver.NextTurn();
}

void Program::ClickItem(In where, int id, int item, std::source_location caller) {
  OnProgramThread([&] {
    HWND control = Reachable(m_driver, where, id, caller);
    RECT r{};
    if (!control) return;
    if (SendMessageA(control, LB_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&r)) == LB_ERR) {
      ADD_FAILURE_AT(caller.file_name(), static_cast<int>(caller.line())) << "list " << id << " has no item " << item;
      return;
    }
    POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    // LB_GETITEMRECT gives the item's rectangle in the list's client coordinates, so its centre is
    // converted to screen coordinates first.
    ClientToScreen(control, &centre);
    platform::display::headless::Click(centre);
  });
  m_driver.NextTurn();
}

void Program::Type(In where, int id, const std::string& text, std::source_location caller) {
  OnProgramThread([&] {
    if (HWND control = Reachable(m_driver, where, id, caller)) {
      SetFocus(control);
      SendMessageA(control, EM_SETSEL, 0, -1);
      // With the whole text selected, empty input types a backspace, which clears the field.
      platform::display::headless::Type(text.empty() ? std::string("\b") : text);
    }
  });
  m_driver.NextTurn();
}

void Program::Key(UINT vk) {
  OnProgramThread([&] { platform::display::headless::Key(vk); });
  m_driver.NextTurn();
}

void Program::Close() {
  OnProgramThread([&] {
    if (HWND main = m_driver.Main()) PostMessageA(main, WM_CLOSE, 0, 0);
  });
  m_driver.NextTurn();
}

namespace {

// The answer of f, asked on the program's thread.
template <class F>
auto Ask(Program& p, F f) -> decltype(f()) {
  decltype(f()) answer{};
  p.OnProgramThread([&] { answer = f(); });
  return answer;
}

}  // namespace

HWND Program::Window(In where, int id) {
  // id 0 asks for the dialog itself instead of a control in it.
  return Ask(*this, [&] { return id == 0 ? m_driver.DialogOf(where) : m_driver.Control(where, id); });
}

bool Program::Exists(In where, int id) {
  return Ask(*this, [&] { return m_driver.Control(where, id) != nullptr; });
}

std::string Program::Text(In where, int id) {
  return Ask(*this, [&] { return WindowText(m_driver.Control(where, id)); });
}

bool Program::Enabled(In where, int id) {
  return Ask(*this, [&] {
    HWND control = m_driver.Control(where, id);
    return control && IsWindowEnabled(control);
  });
}

bool Program::Visible(In where, int id) {
  return Ask(*this, [&] {
    HWND control = m_driver.Control(where, id);
    return control && IsWindowVisible(control);
  });
}

bool Program::Checked(In where, int id) {
  return Ask(*this, [&] {
    HWND control = m_driver.Control(where, id);
    if (auto* button = dynamic_cast<FooButton*>(CWnd::FromHandlePermanent(control))) return button->GetCheck();
    // Only BST_CHECKED counts, so an indeterminate button reads false.
    return control && SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
  });
}

int Program::Selection(In where, int id) {
  return Ask(*this, [&] {
    HWND control = m_driver.Control(where, id);
    // -1 when the control is missing; LB_GETCURSEL also gives LB_ERR (-1) when nothing is
    // selected.
    return control ? static_cast<int>(SendMessageA(control, LB_GETCURSEL, 0, 0)) : -1;
  });
}

bool Program::PageShown(UINT page) {
  return Ask(*this, [&] {
    HWND dialog = m_driver.DialogOf(page);
    return dialog && IsWindowVisible(dialog);
  });
}

std::string Program::StatusText() {
  return Ask(*this, [] {
    CStatusBar* bar = CStatusDialog::GetGlobalStatusBar();
    return bar && IsWindow(bar->GetSafeHwnd()) ? std::string(static_cast<const char*>(bar->GetPaneText(0)))
                                               : std::string();
  });
}

std::string Program::Title() {
  return Ask(*this, [&] { return WindowText(m_driver.Main()); });
}

int Program::FocusId() {
  return Ask(*this, [] {
    HWND focus = GetFocus();
    return focus ? GetDlgCtrlID(focus) : 0;
  });
}

bool Program::Running() {
  // Ended is read outside the job, under the driver's mutex.
  return Ask(*this, [&] { return m_driver.Main() != nullptr; }) && !m_driver.Ended();
}

bool Program::Connected() {
  return Ask(*this, [] { return g_pTerminal != nullptr; });
}

void Program::ExpectBox(ExpectedBox box) {
  // m_expected is read by Answer on the program's thread, so it is only changed there.
  OnProgramThread([&] { m_driver.ExpectBox(std::move(box)); });
}

void Program::AnswerHeldBoxes() {
  OnProgramThread([&] { m_driver.AnswerHeldBoxes(); });
  m_driver.NextTurn();
}

std::vector<ShownBox> Program::Boxes() {
  return Ask(*this, [&] { return m_driver.Boxes(); });
}

void Program::AnswerFileDialog(std::optional<std::string> path) {
  // Takes no turn, unlike the actions above.
  OnProgramThread([&] { platform::display::headless::AnswerFileDialog(path); });
}

termsim::Machine& Program::Machine() { return m_driver.Machine(); }

// Read from the machine directly on the scenario's thread, not through a job.
std::vector<std::string> Program::Commands() { return m_driver.Machine().Commands(); }

std::vector<std::string> Program::Commands(const std::string& prefix) {
  std::vector<std::string> out;
  for (std::string& c : Commands())
    if (c.rfind(prefix, 0) == 0) out.push_back(std::move(c));
  return out;
}

const std::string& Program::Scratch() const { return m_driver.Scratch(); }

std::string Program::LogText() {
  // Flushes on the program's thread so the file holds everything logged so far before it is read.
  OnProgramThread([] { LogFlushAll(); });
  return test_support::ScratchDir::Read(m_driver.Cwd() + "/Tavelon.txt");
}

std::optional<std::string> Program::SettingString(const std::string& section, const std::string& entry) {
  return Ask(*this, [&]() -> std::optional<std::string> {
    // A default that starts with a control character; reading it back means the entry is absent.
    const char* kAbsent =
        "\x01"
        "absent";
    CString read = SettingsStore().GetProfileString(section.c_str(), entry.c_str(), kAbsent);
    if (read == kAbsent) return std::nullopt;
    return std::string(static_cast<const char*>(read));
  });
}

std::optional<DWORD> Program::SettingNumber(const std::string& section, const std::string& entry) {
  return Ask(*this, [&]() -> std::optional<DWORD> {
    // A value that is there reads the same whatever the default.
    UINT a = SettingsStore().GetProfileInt(section.c_str(), entry.c_str(), 0);
    // E.g. an absent entry reads 0, then 1, and gives nullopt; a stored 7 reads 7 both times.
    UINT b = SettingsStore().GetProfileInt(section.c_str(), entry.c_str(), 1);
    if (a != b) return std::nullopt;
    return a;
  });
}

// ---------------------------------------------------------------------------------------

void RunScenario(const ProgramOptions& options, const Scenario& scenario) {
  std::unique_ptr<test_support::ScratchDir> own;
  std::string scratch = options.scratch;
  if (scratch.empty()) {
    own = std::make_unique<test_support::ScratchDir>();
    scratch = own->Path();
  }
  ASSERT_FALSE(scratch.empty());
  std::fflush(stdout);
  std::fflush(stderr);
  pid_t child = ::fork();
  ASSERT_GE(child, 0) << "fork failed";
  if (child == 0) {
    ::alarm(kWatchdogSeconds);
    {
      Driver driver(options, scratch);
      driver.Run(scenario);
    }
    // _exit skips the leak check of a normal exit: what the program left behind is looked
    // for here.
    bool leaked = test_support::LeaksFound();
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(::testing::Test::HasFailure() || leaked ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // SIGALRM comes from the child's alarm, set to kWatchdogSeconds of real time.
  if (WIFSIGNALED(status)) {
    ADD_FAILURE() << "the scenario's process was killed by signal " << WTERMSIG(status)
                  << (WTERMSIG(status) == SIGALRM ? " (it hung)" : "");
  } else {
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the scenario failed (see above)";
  }
}

std::string SamplePath(const std::string& name) { return std::string(TAVELON_SOURCE_DIR) + "/app/samples/" + name; }

}  // namespace program_test
