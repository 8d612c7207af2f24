// The key focus around a box: the control of the owner that had the focus before the box
// opened has it again when the box closes, whichever way the box ran, so Space and Return
// act on what they acted on before.
#include <functional>

#include "platform/clock/clock.h"
#include "platform/display/headless.h"
#include "user_fixture.h"

namespace user_test {
namespace {

namespace headless = platform::display::headless;
using platform::user::DialogItem;
using platform::user::DialogTemplate;

DialogItem Push(int id, const char* text, short x, short y) {
  return DialogItem{"Button", text, id, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0, x, y, 50, 14};
}

// A main window as the program's: buttons of its own, and a page (a child dialog) with
// buttons of its own.
class FocusAfterBoxTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    // The boxes' scripted answers and the timer that opens a box from a box wait on the
    // test clock: their order holds however slow the machine.
    platform::clock::SetRate(0.0);
    m_window = MakeDialog(Template({Push(1, "Parameters", 5, 5), Push(2, "Split", 5, 25)}));
    DialogTemplate page = Template({Push(3, "Count", 0, 0), Push(4, "Start", 0, 40), Push(5, "Continue", 60, 40)},
                                   WS_CHILD | WS_VISIBLE | DS_CONTROL | DS_SETFONT);
    page.x = 70;
    m_page = MakeDialog(page, m_window);
    ASSERT_NE(m_page, nullptr);
  }

  HWND PageButton(int id) const { return GetDlgItem(m_page, id); }

  HWND m_window = nullptr;
  HWND m_page = nullptr;
};

// A box that closes by itself once its loop runs, shown or not.
INT_PTR EndsWhenItsLoopRuns(HWND box, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    return TRUE;
  }
  if (message == WM_COMMAND && LOWORD(wparam) == IDOK) {
    EndDialog(box, IDOK);
    return TRUE;
  }
  return FALSE;
}

INT_PTR EndsBeforeItIsShown(HWND box, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) EndDialog(box, IDOK);
  return message == WM_INITDIALOG;
}

TEST_F(FocusAfterBoxTest, TheControlThatHadTheFocusHasItAgainOnEveryModalPath) {
  struct Path {
    const char* name;
    std::function<void(HWND owner)> run;
  };
  const Path paths[] = {
      {"a message box",
       [](HWND owner) {
         headless::AnswerMessageBox(IDOK);
         MessageBoxA(owner, "Error sending split command", "Error", MB_OK);
       }},
      {"a dialog box",
       [](HWND owner) {
         DialogTemplate t = Template({Push(IDOK, "OK", 100, 80)});
         DialogBoxIndirectParamA(nullptr, &t, owner, EndsWhenItsLoopRuns, 0);
       }},
      {"a dialog box that ends before it is shown",
       [](HWND owner) {
         DialogTemplate t = Template({Push(IDOK, "OK", 100, 80)});
         DialogBoxIndirectParamA(nullptr, &t, owner, EndsBeforeItIsShown, 0);
       }},
      {"a box opened from a box",
       [](HWND owner) {
         headless::ClearMessageBoxes();
         headless::AnswerMessageBox(IDOK, 200);
         headless::AnswerMessageBox(IDOK);
         SetTimer(nullptr, 0, 1, [](HWND, UINT, UINT_PTR timer, DWORD) {
           KillTimer(nullptr, timer);
           MessageBoxA(GetActiveWindow(), "Error sending sort command", "Error", MB_OK);
         });
         MessageBoxA(owner, "Deal number must be between 1 and 3", "Warning", MB_OKCANCEL);
         EXPECT_EQ(headless::ShownMessageBoxes().size(), 2u);
       }},
  };
  for (const Path& path : paths) {
    SetFocus(PageButton(4));
    path.run(PageButton(4));
    EXPECT_EQ(GetActiveWindow(), m_window) << path.name;
    EXPECT_EQ(GetFocus(), PageButton(4)) << path.name;
  }
  Log().clear();
  Press(VK_SPACE);
  EXPECT_EQ(Count(WM_COMMAND, m_page), 1) << "Space presses the button it pressed before the box";
  EXPECT_EQ(Count(WM_COMMAND, m_window), 0);
}

// A button disabled while it has the focus (it starts work that the box then reports on)
// has the focus again after the box when it is enabled by then; a button still disabled
// hands it to the first control of its page, not of the window.
TEST_F(FocusAfterBoxTest, AFocusedButtonDisabledBeforeTheBoxGetsTheFocusBackWhenItCan) {
  struct Case {
    int focused;
    bool enabled_again;
    int expected;
  };
  for (const Case& c : {Case{4, true, 4}, Case{5, false, 3}}) {
    EnableWindow(PageButton(c.focused), TRUE);
    SetFocus(PageButton(c.focused));
    EnableWindow(PageButton(c.focused), FALSE);
    EXPECT_EQ(GetFocus(), nullptr);
    if (c.enabled_again) EnableWindow(PageButton(c.focused), TRUE);
    headless::AnswerMessageBox(IDOK);
    MessageBoxA(m_window, "split failed", "Error", MB_OK);
    EXPECT_EQ(GetFocus(), PageButton(c.expected)) << "button " << c.focused;
  }
}

}  // namespace
}  // namespace user_test
