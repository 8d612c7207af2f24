// The status dialog: its remembered and clamped position, its status bar and the route of
// status texts to the main dialog's bar, the diagnostic keys and the help-pick aid.
#include <filesystem>

#include "framework_fixture.h"
#include "platform/clipboard/clipboard.h"

namespace framework_test {
namespace {

namespace headless = platform::display::headless;
using test_support::LogCapture;

// Adds nothing: the name only groups the tests that build their own dialogs.
class StatusDialogTest : public FrameworkTest {};

// The main dialog with a page shown over its placeholder.
class MainWithPageTest : public FrameworkTest {
 public:
  void SetUp() override {
    FrameworkTest::SetUp();
    ASSERT_TRUE(main.Create());
    // Lays the page over the main dialog's placeholder group box.
    page.Create(&main, kPlaceholder, 0, &g_ChildMargins);
    page.ShowWindow(SW_SHOW);
    // Handles the show and layout messages before the test body runs.
    Pump();
  }
  MainDialog main;
  TestPage page;
};

TEST_F(StatusDialogTest, RememberedPositionIsKeptOnTheDesktop) {
  struct Case {
    const char* name;
    bool stored;
    int x, y;
    // Expected: a coordinate, or -1 for "the desktop's edge less the client size".
    int want_x, want_y;
  };
  // With a client 450 pixels wide, say, x 5000 would become 1280 - 450 = 830; negatives become 0,
  // and the largest int lands at the same edge as 5000.
  const Case cases[] = {
      {"nothing stored", false, 0, 0, 0, 0},
      {"on the desktop", true, 200, 150, 200, 150},
      {"beyond the right edge", true, 5000, 100, -1, 100},
      {"beyond the bottom edge", true, 100, 5000, 100, -1},
      {"negative", true, -10, -20, 0, 0},
      {"largest value", true, 0x7FFFFFFF, 0x7FFFFFFF, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CHklmProfile profile = Profile();
    // The null entry clears the section; the "nothing stored" case relies on this, and each case
    // starts from only what it writes.
    profile.WriteProfileString("Windowspos", nullptr, nullptr);
    if (c.stored) {
      ASSERT_TRUE(profile.WriteProfileInt("Windowspos", "102_X", c.x));
      ASSERT_TRUE(profile.WriteProfileInt("Windowspos", "102_Y", c.y));
    }
    MainDialog dialog;
    ASSERT_TRUE(dialog.Create());
    CRect client;
    dialog.GetClientRect(&client);
    CRect at = WindowRect(dialog);
    // The clamp uses the client size, so a framed window may overhang by its frame.
    EXPECT_EQ(at.left, c.want_x < 0 ? kScreenWidth - client.Width() : c.want_x);
    EXPECT_EQ(at.top, c.want_y < 0 ? kScreenHeight - client.Height() : c.want_y);
    dialog.DestroyWindow();
  }
}

TEST_F(StatusDialogTest, PositionIsSavedOnDestroyAndReadAtTheNextCreation) {
  {
    MainDialog dialog;
    ASSERT_TRUE(dialog.Create());
    // Only moved here; nothing is stored until the window is destroyed.
    dialog.SetWindowPos(nullptr, 321, 123, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  }  // destroyed with the object
  CHklmProfile profile = Profile();
  // GetProfileInt returns an unsigned value, hence 321u.
  EXPECT_EQ(profile.GetProfileInt("Windowspos", "102_X", -1), 321u);
  EXPECT_EQ(profile.GetProfileInt("Windowspos", "102_Y", -1), 123u);
  MainDialog again;
  ASSERT_TRUE(again.Create());
  EXPECT_EQ(WindowRect(again).TopLeft(), CPoint(321, 123));
}

TEST_F(StatusDialogTest, StatusBarSitsAtTheBottomOfAWindowGrownToHoldIt) {
  MainDialog without(FALSE);
  ASSERT_TRUE(without.Create());
  CRect plain = WindowRect(without);
  // With the bar disabled, no bar window is created at all.
  EXPECT_EQ(without.Bar().GetSafeHwnd(), nullptr);
  without.DestroyWindow();

  MainDialog dialog;
  ASSERT_TRUE(dialog.Create());
  ASSERT_TRUE(::IsWindow(dialog.Bar().GetSafeHwnd()));
  CRect client;
  dialog.GetClientRect(&client);
  CRect bar = WindowRect(dialog.Bar());
  dialog.ScreenToClient(&bar);
  EXPECT_EQ(bar.bottom, client.bottom);
  EXPECT_EQ(bar.Width(), client.Width());
  // The window grows by exactly the bar's height, so the dialog's own controls keep their room.
  EXPECT_EQ(WindowRect(dialog).Height(), plain.Height() + bar.Height());
  EXPECT_EQ(dialog.Bar().GetPaneText(0), CString(""));
  dialog.SetStatusText("Ready", 0);
  EXPECT_EQ(dialog.Bar().GetPaneText(0), CString("Ready"));
}

TEST_F(StatusDialogTest, PageTextsGoToTheRegisteredBarAndAreDroppedWithoutOne) {
  auto main = std::make_unique<MainDialog>();
  ASSERT_TRUE(main->Create());
  TestPage page;
  page.Create(main.get(), kPlaceholder, 0, &g_ChildMargins);
  ASSERT_TRUE(::IsWindow(page.GetSafeHwnd()));

  // The fixture's TearDown clears the global bar, so each test starts with none registered.
  page.SetStatusText("before registering", 0);  // dropped silently
  EXPECT_EQ(main->Bar().GetPaneText(0), CString(""));
  // Only from here on do the page's texts reach the main dialog's bar.
  main->RegisterStatusBar();
  page.SetStatusText(CString("Sort failed"), 0);
  EXPECT_EQ(main->Bar().GetPaneText(0), CString("Sort failed"));

  // Once the main dialog is gone its bar is forgotten, never written through a dead pointer.
  page.DestroyWindow();
  main.reset();
  EXPECT_EQ(CStatusDialog::GetGlobalStatusBar(), nullptr);
  TestPage orphan;
  // Must simply do nothing: this page has no window and no bar is registered.
  orphan.SetStatusText("after the main dialog", 0);
}

TEST_F(StatusDialogTest, DiagnosticKeysWriteTheirLogEntries) {
  struct Case {
    const char* name;
    UINT vk;
    std::vector<UINT> held;
    char type;
    const char* entry;
  };
  const Case cases[] = {
      {"F4 marks the log", VK_F4, {}, 'I', "\n"},
      {"F4 with modifiers too", VK_F4, {VK_SHIFT}, 'I', "\n"},
      {"Shift+Ctrl+F1 dumps the screen", VK_F1, {VK_SHIFT, VK_CONTROL}, 'D', "Dumping screen to clipboard\n"},
      {"Shift+Ctrl+F7 is a critical error", VK_F7, {VK_SHIFT, VK_CONTROL}, 'C', "User error\n"},
  };
  MainDialog dialog;
  ASSERT_TRUE(dialog.Create());
  // A fresh LogCapture per case keeps the F7 case's critical entry out of the counts of the other
  // cases.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Focus inside the dialog so the keys reach its handling.
    dialog.GetDlgItem(kMainEdit)->SetFocus();
    LogCapture log;
    PressWith(c.vk, c.held);
    EXPECT_TRUE(log.Has(c.type, c.entry)) << log.Dump();
    // Exactly one critical entry for the F7 case, and none for the others.
    EXPECT_EQ(log.Criticals(), c.type == 'C' ? 1 : 0);
  }
}

TEST_F(MainWithPageTest, F1TracesTheCursorInClientCoordinatesAtEveryDialogOnTheWay) {
  // Focus in the page, so F1 is handled starting from the page.
  page.GetDlgItem(kPageEdit)->SetFocus();

  // Puts the cursor over client point (7, 9) of the page.
  headless::MouseMove(ScreenOf(page.GetSafeHwnd(), 7, 9));
  Pump();
  LogCapture log;
  PressWith(VK_F1);
  // The same screen point in the main dialog's client coordinates; the trace logs the page's entry
  // first, then the main dialog's.
  CPoint in_main(7, 9);
  page.ClientToScreen(&in_main);
  main.ScreenToClient(&in_main);
  char main_entry[64];
  std::snprintf(main_entry, sizeof(main_entry), "Help at %ld %ld\n", static_cast<long>(in_main.x), static_cast<long>(in_main.y));
  EXPECT_EQ(log.Messages('I'), (std::vector<std::string>{"Help at 7 9\n", main_entry}));

  // Outside the main dialog's client area (on its caption) it says so.
  CRect frame = WindowRect(main);
  // Two pixels below the frame's top edge lies on the caption, outside every client area.
  headless::MouseMove(POINT{frame.left + 20, frame.top + 2});
  Pump();
  main.GetDlgItem(kMainEdit)->SetFocus();
  log.Reset();
  PressWith(VK_F1);
  EXPECT_TRUE(log.Has('D', "Help request outside client\n")) << log.Dump();
}

TEST_F(MainWithPageTest, ScreenDumpOfTheMainDialogOrOfThePageWithTheFocus) {
  LogCapture log;

  // Reads the width and height at byte offsets 18 and 22 of the BMP header; a file shorter than
  // the 54 header bytes, or no file at all, gives 0 x 0.
  auto dumped_size = [] {
    std::string bytes = test_support::ScratchDir::Read("Test.bmp");
    if (bytes.size() < 54) return CSize(0, 0);
    LONG width = 0, height = 0;
    std::memcpy(&width, bytes.data() + 18, 4);
    std::memcpy(&height, bytes.data() + 22, 4);
    return CSize(width, height);
  };
  // Focus on a main-dialog control dumps the whole main window.
  main.GetDlgItem(kMainButton)->SetFocus();
  PressWith(VK_F1, {VK_SHIFT, VK_CONTROL});
  EXPECT_EQ(dumped_size(), WindowRect(main).Size()) << "the whole window, frame and title included";

  // With the focus in the page, only the page is dumped.
  page.GetDlgItem(kPageEdit)->SetFocus();
  PressWith(VK_F1, {VK_SHIFT, VK_CONTROL});
  EXPECT_EQ(dumped_size(), WindowRect(page).Size()) << "only the page";
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
  CloseClipboard();

  // The same dump by command, and the help command's trace.
  std::filesystem::remove("Test.bmp");
  main.SendMessage(WM_COMMAND, 40010, 0);
  EXPECT_TRUE(std::filesystem::exists("Test.bmp"));
  main.SendMessage(WM_COMMAND, ID_HELP, 0);
  EXPECT_TRUE(log.Has('D', "Help MainDialog\n")) << log.Dump();
}

TEST_F(MainWithPageTest, HelpPickNamesTheClickedControlUntilShiftCtrlF3) {
  t_ctrl_list controls;
  LogCapture log;
  // Fills the list with the main dialog's controls and those of its child page.
  EXPECT_TRUE(main.DumpControls(controls, 0));
  EXPECT_TRUE(log.Has('D', "***************\n")) << "the page's controls are listed too";
  ASSERT_GE(controls.size(), 5u);  // placeholder, button, edit, the page's edit and button, the page
  // Gives a default record when the window is missing, so the checks below fail on its fields
  // rather than crash.
  auto record_of = [&](HWND hwnd) {
    for (const t_ctrl& c : controls)
      if (c.hWnd == hwnd) return c;
    return t_ctrl();
  };
  CWnd* button = main.GetDlgItem(kMainButton);
  t_ctrl recorded = record_of(button->GetSafeHwnd());
  EXPECT_EQ(recorded.text, CString("Go"));
  EXPECT_EQ(recorded.id, static_cast<UINT>(kMainButton));
  CRect in_client = WindowRect(*button);
  main.ScreenToClient(&in_client);
  // The record's rectangle is the button's, in the main dialog's client coordinates.
  EXPECT_EQ(CRect(recorded.left, recorded.top, recorded.right, recorded.bottom), in_client);
  EXPECT_EQ(record_of(page.GetDlgItem(kPageButton)->GetSafeHwnd()).text, CString("Page"));

  main.SetHelpPick(controls);
  log.Reset();
  // A click 3, 3 into the button; the log names the button by text and id, and gives the click in
  // the button's own coordinates.
  headless::Click(ScreenOf(button->GetSafeHwnd(), 3, 3));
  Pump();
  EXPECT_TRUE(log.Has('I', "This was by hwnd:Go ID:1001\n")) << log.Dump();
  EXPECT_TRUE(log.Has('I', "LDOWN 3,3\n"));

  main.GetDlgItem(kMainEdit)->SetFocus();
  // Shift+Ctrl+F3 ends the pick mode.
  PressWith(VK_F3, {VK_SHIFT, VK_CONTROL});
  EXPECT_FALSE(main.HelpPick());
}

}  // namespace
}  // namespace framework_test
