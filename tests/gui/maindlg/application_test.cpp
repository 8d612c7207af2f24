// The application object: start-up through the framework's entry (failed start-up checks,
// a second instance, a whole run driven from the main dialog's idle passes), the
// critical-error handler and the message-box hook.
#include <stdexcept>
#include <string>
#include <vector>

#include "app/application/mero_ctrl_app.h"
#include "common/log/log.h"
#include "maindlg_fixture.h"
#include "platform/display/headless.h"
#include "platform/registry/registry.h"
#include "tests/support/afx/afx_test_support.h"

namespace maindlg_test {
namespace {

namespace headless = platform::display::headless;
using platform::display::MessageBoxRecord;

// The framework's entry with a command line, as main() would call it.
int RunProgram(std::vector<std::string> args) {
  // The program name goes first so the arguments land at argv[1] onwards, as on a real command
  // line; e.g. {"-close"} becomes argv {"tavelon", "-close"} with argc 2.
  args.insert(args.begin(), "tavelon");
  std::vector<char*> argv;
  // The pointers point into args' own strings, so args must outlive the AfxWinMain call; it does,
  // as a by-value parameter held until the function returns.
  for (std::string& arg : args) argv.push_back(arg.data());
  return AfxWinMain(static_cast<int>(argv.size()), argv.data());
}

// Reports whether start-up left the automation class key under the current user's classes; read
// access is enough, and the key is closed again so no handle is left open between tests.
bool AutomationClassRegistered() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Classes\\Test.Application", 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  RegCloseKey(key);
  return true;
}

// Fixture for the application tests; after each RunProgram the tests read this fixture's
// application object through its m_pMainWnd and m_bClose.
class ApplicationTest : public MainDlgTest {
 protected:
  // Both check failures are cleared here as well, so a test that stops on a failed assertion
  // between setting and clearing one does not make the next test's start-up fail.
  void TearDown() override {
    platform::afx::SetStartupCheckFailureForTest(platform::afx::StartupCheck::Sockets, false);
    platform::afx::SetStartupCheckFailureForTest(platform::afx::StartupCheck::Ole, false);
    // Start-up opened the log file in this test's directory; the next start-up opens its own.
    LogInit(256);
    MainDlgTest::TearDown();
  }
  // As a member, the application object is built anew for every test.
  CMeroCtrlApp m_app;
};

TEST_F(ApplicationTest, FailedStartUpCheckShowsItsMessageAndEndsBeforeAnyWindow) {
  struct Case {
    platform::afx::StartupCheck check;
    const char* message;
  };
  // Each check is made to fail on its own, and each must give exactly its own message in a box
  // with an empty caption.
  const Case cases[] = {
      {platform::afx::StartupCheck::Sockets, "Windows sockets initialization failed."},
      {platform::afx::StartupCheck::Ole,
       "OLE initialization failed.  Make sure that the OLE libraries are the correct version."},
  };
  for (const Case& c : cases) {
    headless::ClearMessageBoxes();
    platform::afx::SetStartupCheckFailureForTest(c.check, true);
    // A failed check still ends the run with 0; the failure is cleared straight after so the next
    // case starts cleanly.
    EXPECT_EQ(RunProgram({}), 0);
    platform::afx::SetStartupCheckFailureForTest(c.check, false);
    std::vector<MessageBoxRecord> boxes = headless::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << c.message;
    EXPECT_EQ(boxes[0].text, c.message);
    EXPECT_EQ(boxes[0].caption, "");
    // Nothing after the failed check may have run: no main window, no top-level window, and no
    // automation class registered.
    EXPECT_EQ(m_app.m_pMainWnd, nullptr);
    EXPECT_TRUE(headless::TopLevels().empty());
    EXPECT_FALSE(AutomationClassRegistered());
  }
}

TEST_F(ApplicationTest, SecondInstanceActivatesOrClosesTheFirstAndEnds) {
  CMainDlg& first = CreateDialog();  // registers itself as the first instance

  // The first instance is minimized so the activation request can be seen to restore it (IsIconic
  // false afterwards).
  first.ShowWindow(SW_MINIMIZE);
  // The second run ends at once with 0; without a close switch m_bClose stays false.
  EXPECT_EQ(RunProgram({}), 0);
  EXPECT_FALSE(m_app.m_bClose);
  // The first instance acts only when it serves its pending requests; Pump then delivers the
  // window messages that follow.
  first.m_InstanceChecker.ServeRequests();
  Pump();
  EXPECT_FALSE(first.IsIconic());
  // -1 means the dialog is still running: activation alone must not end it.
  EXPECT_EQ(first.m_nModalResult, -1);

  // "-close" anywhere in a word: the first closes as through its close box.
  EXPECT_EQ(RunProgram({"x-closey"}), 0);
  EXPECT_TRUE(m_app.m_bClose);
  first.m_InstanceChecker.ServeRequests();
  Pump();
  // The first instance ends with IDOK, the same result its close box gives, and logs the same
  // display line.
  EXPECT_EQ(first.m_nModalResult, IDOK);
  EXPECT_TRUE(m_log.Has('D', "Displaying 65535\n"));
  // The second instance never made a main window of its own.
  EXPECT_EQ(m_app.m_pMainWnd, nullptr);
}

TEST_F(ApplicationTest, WholeRunEndsWhenTheMainDialogCloses) {
  std::string pages_at_first_pass;
  bool registered = false;
  // The idle driver runs on the dialog's idle passes inside the real run; only the first pass
  // records, since later passes find pages_at_first_pass filled, and it posts WM_CLOSE so the run
  // ends.
  CMainDlg::SetIdleDriver([&](CMainDlg& dlg) {
    if (!pages_at_first_pass.empty()) return;
    pages_at_first_pass = ShownPages(dlg);
    registered = AutomationClassRegistered();
    EXPECT_EQ(AfxGetMainWnd(), &dlg);
    dlg.PostMessage(WM_CLOSE);
  });
  EXPECT_EQ(RunProgram({"-closed-console"}), 0);  // holds both switches, and no other instance runs
  // Page 2 is the card distribution page the first pass shows when no machine is found.
  EXPECT_EQ(pages_at_first_pass, "2");
  EXPECT_TRUE(registered);
  EXPECT_EQ(m_app.m_pMainWnd, nullptr);
  EXPECT_TRUE(m_app.m_bClose);

  // The log is flushed first so the file holds every line of the run; the switches are echoed into
  // it, and since the argument holds -console the no-console line must be absent.
  LogFlushAll();
  std::string log = test_support::ScratchDir::Read(m_scratch / "Tavelon.txt");
  EXPECT_NE(log.find("** Application started"), std::string::npos) << log;
  EXPECT_NE(log.find("-closed-console"), std::string::npos);
  EXPECT_EQ(log.find("No console mode"), std::string::npos);
}

TEST_F(ApplicationTest, ExceptionOutOfTheMainDialogIsACriticalErrorThatEndsTheProgram) {
  CMainDlg::SetIdleDriver([](CMainDlg&) { throw std::runtime_error("fault in a handler"); });
  // The exception thrown by the idle driver makes the run return 1 after one critical-error box
  // naming the main dialog.
  EXPECT_EQ(RunProgram({}), 1);
  std::vector<MessageBoxRecord> boxes = headless::ShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Critical error");
  // rfind from position 0 only matches at the start, so this is a prefix test.
  EXPECT_EQ(boxes[0].text.rfind("A critical error was encountered \n", 0), 0u);
  EXPECT_NE(boxes[0].text.find("Exception in main dialog"), std::string::npos) << boxes[0].text;
}

TEST_F(ApplicationTest, CriticalErrorPostsQuitOnlyWithAMainWindow) {
  char text[] = "File :x.cpp\nLine :7\nboom";
  // The handler puts a fixed first line before the given text and a newline after it, as the
  // expected box text shows.
  CriticalErrorHandler(text);
  std::vector<MessageBoxRecord> boxes = headless::ShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Critical error");
  EXPECT_EQ(boxes[0].text, "A critical error was encountered \nFile :x.cpp\nLine :7\nboom\n");
  MSG msg;
  // With no main window the handler posts no quit message; the WM_QUIT range limits the peek to
  // quit messages only.
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));

  // Once a main window is set, the same call posts WM_QUIT with exit code 1, the code the whole
  // run returned in the previous test.
  m_app.m_pMainWnd = &CreateDialog();
  CriticalErrorHandler(text);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 1u);
  // Cleared so m_app never holds the dialog after the fixture destroys it.
  m_app.m_pMainWnd = nullptr;
}

TEST_F(ApplicationTest, MessageBoxWithoutOwnerIsTheSystemBoxWithEmptyTitle) {
  // With no main window the box takes the headless system path, which records it and answers IDOK.
  EXPECT_EQ(AfxMessageBox("Sort failed", MB_OKCANCEL), IDOK);
  std::vector<MessageBoxRecord> boxes = headless::ShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Sort failed");
  EXPECT_EQ(boxes[0].caption, "");
  EXPECT_EQ(boxes[0].type, UINT(MB_OKCANCEL));
}

TEST_F(ApplicationTest, FormatTimeGivesHoursAndMinutesOrInvalid) {
  struct Case {
    COleDateTime time;
    const char* text;
  };
  // February 30 does not exist, so this object's status is invalid.
  COleDateTime impossible(2026, 2, 30, 10, 0, 0);
  COleDateTime null_time;
  null_time.SetStatus(COleDateTime::null);
  const Case cases[] = {
      {COleDateTime(2026, 12, 14, 9, 5, 59), "09:05"},
      {COleDateTime(2026, 12, 14, 23, 59, 0), "23:59"},
      {impossible, "Invalid"},
      {null_time, "Invalid"},
  };
  for (Case c : cases) {
    // Each case starts from a filled string so an output left untouched would be caught.
    CString text("unchanged");
    // FormatTime returns true in every case; seconds are dropped, and a date that cannot exist or
    // a null date gives Invalid.
    EXPECT_TRUE(m_app.FormatTime(c.time, text));
    EXPECT_EQ(std::string(text), c.text);
  }
}

// Seen from inside the open box.
struct BoxSeen {
  std::string title;
  HWND owner = nullptr;
};
// Global because the timer callback below is a captureless lambda, which cannot reach locals.
BoxSeen g_seen;

TEST_F(ApplicationTest, MessageBoxWithAnOwnerIsTheProgramsBoxDialog) {
  CMainDlg& dlg = CreateDialog();
  m_app.m_pMainWnd = &dlg;
  ::SetActiveWindow(dlg.GetSafeHwnd());
  g_seen = BoxSeen();
  // A thread timer with no window fires inside the modal box's own message loop; it reads the
  // active window, which is then the box, kills itself so it fires once, and answers Yes by
  // posting the command.
  UINT_PTR timer = ::SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
    HWND box = ::GetActiveWindow();
    char title[128] = {};
    ::GetWindowTextA(box, title, sizeof title);
    g_seen.title = title;
    g_seen.owner = ::GetWindow(box, GW_OWNER);
    ::KillTimer(nullptr, id);
    ::PostMessageA(box, WM_COMMAND, IDYES, 0);
  });
  // The box returns only after the timer has posted IDYES; the timer is killed again afterwards in
  // case it never fired.
  EXPECT_EQ(AfxMessageBox("Reset the counter?", MB_YESNO), IDYES);
  ::KillTimer(nullptr, timer);
  // An owned box is the program's own dialog, so the headless system-box record stays empty; its
  // title is the program name and its owner the main dialog.
  EXPECT_TRUE(headless::ShownMessageBoxes().empty());
  EXPECT_EQ(g_seen.title, "Tavelon");
  EXPECT_EQ(g_seen.owner, dlg.GetSafeHwnd());
  m_app.m_pMainWnd = nullptr;
}

}  // namespace
}  // namespace maindlg_test
