// Message boxes: real modal dialogs answered from the headless script, their buttons and
// defaults, and nested modal loops that keep every window's timers running.
#include "platform/clock/clock.h"
#include "user_fixture.h"

namespace user_test {
namespace {

namespace headless = platform::display::headless;

class MessageBoxTest : public UserTest {};

TEST_F(MessageBoxTest, AnswersComeFromTheScriptAndUnscriptedBoxesTakeTheirDefault) {
  struct Case {
    UINT type;
    int scripted;  // 0: nothing queued
    int expected;
  };
  const Case cases[] = {
      {MB_OK, IDOK, IDOK},
      {MB_OKCANCEL, IDCANCEL, IDCANCEL},
      {MB_YESNO | MB_DEFBUTTON2, 0, IDNO},
      {MB_OKCANCEL | MB_ICONEXCLAMATION, 0, IDOK},
      {MB_YESNO, IDCANCEL, IDYES},  // not a button of the box: its default instead
  };
  for (const Case& c : cases) {
    headless::ClearMessageBoxes();
    if (c.scripted) headless::AnswerMessageBox(c.scripted);
    EXPECT_EQ(MessageBoxA(nullptr, "Really want to reset ?", "Warning", c.type), c.expected) << c.type;
    auto shown = headless::ShownMessageBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Really want to reset ?");
    EXPECT_EQ(shown[0].caption, "Warning");
    EXPECT_EQ(shown[0].scripted, c.scripted != 0);
  }
}

TEST_F(MessageBoxTest, TheBoxIsARealDialogOverItsDisabledOwner) {
  HWND owner = MakeTop(0, 0, 500, 400, WS_OVERLAPPED | WS_VISIBLE);
  static HWND seen_box = nullptr;
  static bool owner_disabled = false;
  seen_box = nullptr;
  SetTimer(owner, 1, 20, [](HWND hwnd, UINT, UINT_PTR, DWORD) {
    HWND active = GetActiveWindow();
    if (active == hwnd || !active) return;
    seen_box = active;
    owner_disabled = !IsWindowEnabled(hwnd);
  });
  headless::AnswerMessageBox(IDOK, 200);
  EXPECT_EQ(MessageBoxA(owner, "Done dealing deals", "Congratulations", MB_OK), IDOK);
  ASSERT_NE(seen_box, nullptr);
  EXPECT_TRUE(owner_disabled);
  char caption[32];
  // The box is gone; its handle is stale.
  EXPECT_EQ(GetWindowTextA(seen_box, caption, sizeof caption), 0);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(GetActiveWindow(), owner);
}

// While a box is open its loop delivers every window's timers, a disabled window's too.
TEST_F(MessageBoxTest, NestedLoopsKeepDeliveringTimers) {
  platform::clock::SetRate(0.0);
  HWND main_window = MakeTop(0, 0, 500, 400, WS_OVERLAPPED | WS_VISIBLE);
  HWND page = MakeChild(main_window, 1074, 0, 0, 100, 100);
  SetTimer(page, 1074, 20, nullptr);
  SetTimer(main_window, 102, 1200, nullptr);
  headless::AnswerMessageBox(IDOK, 3000);
  MessageBoxA(page, "Sort failed", nullptr, MB_OK);
  EXPECT_GE(Count(WM_TIMER, page), 100);
  EXPECT_GE(Count(WM_TIMER, main_window), 2);
  EXPECT_EQ(headless::ShownMessageBoxes().back().caption, "Error");
}

TEST_F(MessageBoxTest, EscapeAndCloseFollowTheButtons) {
  struct Case {
    UINT type;
    int expected;
  };
  const Case cases[] = {{MB_OK, IDOK}, {MB_OKCANCEL, IDCANCEL}, {MB_YESNOCANCEL, IDCANCEL}};
  for (const Case& c : cases) {
    static int result;
    static UINT type;
    type = c.type;
    result = -1;
    HWND top = MakeTop();
    // Press Esc in the box once it is there, then let the script close it should Esc not.
    SetTimer(top, 9, 10, [](HWND hwnd, UINT, UINT_PTR id, DWORD) {
      KillTimer(hwnd, id);
      headless::Key(VK_ESCAPE);
    });
    headless::AnswerMessageBox(IDYES, 5000);
    result = MessageBoxA(top, "text", "caption", type);
    EXPECT_EQ(result, c.expected) << c.type;
    DestroyWindow(top);
  }
}

// Sized from its text and buttons alone, a box with a short text cut its title short.
TEST_F(MessageBoxTest, TheBoxIsWideEnoughForItsTitle) {
  static int client_width;
  static int title_width;
  client_width = title_width = -1;
  HWND owner = MakeTop(0, 0, 500, 400, WS_OVERLAPPED | WS_VISIBLE);
  SetTimer(owner, 1, 20, [](HWND hwnd, UINT, UINT_PTR, DWORD) {
    HWND box = GetActiveWindow();
    if (box == hwnd || !box || client_width >= 0) return;
    RECT client;
    GetClientRect(box, &client);
    client_width = client.right;
    title_width = platform::user::CaptionFitClientWidth(box);
  });
  for (const char* title : {"Congratulations", "Congratulations on dealing every board of the file"}) {
    SCOPED_TRACE(title);
    client_width = title_width = -1;
    headless::AnswerMessageBox(IDOK, 200);
    MessageBoxA(owner, "Done", title, MB_OK);
    ASSERT_GT(title_width, 0);
    EXPECT_GE(client_width, title_width);
  }
}

}  // namespace
}  // namespace user_test
