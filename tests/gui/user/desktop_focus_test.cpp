// The program among other programs on the desktop: losing the keys to another program
// deactivates it (captions, dropped lists) and keeps the focus in memory, the key state is
// read again when the keys come back, a window the program activates meanwhile waits for
// the user, a closing box hands the activation on before it leaves the screen, and a
// dropped list closes when the desktop moves or minimises its box.
#include <algorithm>

#include "user_fixture.h"

namespace user_test {
namespace {

namespace headless = platform::display::headless;
using platform::display::NativeWindow;
using platform::user::DialogItem;

constexpr int kEdit = 1201;
constexpr int kCombo = 1202;

class DesktopFocusTest : public UserTest {
 protected:
  void TearDown() override {
    // The next test starts with the keys in the program.
    if (m_main && IsWindow(m_main)) headless::FocusGained(Native(m_main));
    UserTest::TearDown();
  }

  // A dialog with an edit field (focused) and a drop-down list.
  HWND MakeMain() {
    m_main = MakeDialog(Template({DialogItem{"Edit", "", kEdit, WS_BORDER | WS_VISIBLE | WS_TABSTOP, 0, 10, 10, 80, 12},
                                  DialogItem{"ComboBox", "", kCombo, CBS_DROPDOWNLIST | WS_VSCROLL | WS_VISIBLE | WS_TABSTOP, 0,
                                             10, 30, 80, 60}}));
    HWND combo = GetDlgItem(m_main, kCombo);
    for (const char* s : {"Spades", "Hearts", "Diamonds", "Clubs"}) SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    SetFocus(GetDlgItem(m_main, kEdit));
    return m_main;
  }

  static NativeWindow Native(HWND top) { return platform::user::NativeOfWindow(top); }

  // A pixel of the caption bar, clear of the title and the close box.
  static std::uint32_t CaptionPixel(HWND top) {
    platform::user::Pixels pixels = platform::user::CaptureWindow(top, false);
    return pixels.At(pixels.width * 2 / 3, 10) & 0xFFFFFF;
  }
  // A system colour as the window's pixels hold it.
  static std::uint32_t Colour(int index) {
    COLORREF c = GetSysColor(index);
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
  }

  static void Pump() { platform::user::PumpPending(); }

  HWND m_main = nullptr;
};

std::vector<std::pair<UINT, WPARAM>> ActivationMessages(HWND hwnd) {
  std::vector<std::pair<UINT, WPARAM>> out;
  for (const Seen& s : Log()) {
    bool activation = s.message == WM_NCACTIVATE || s.message == WM_ACTIVATE || s.message == WM_ACTIVATEAPP;
    if (s.hwnd == hwnd && activation) out.emplace_back(s.message, LOWORD(s.wparam));
  }
  return out;
}

TEST_F(DesktopFocusTest, LosingTheKeysDeactivatesAndGettingThemBackRestoresTheFocus) {
  HWND main = MakeMain();
  HWND edit = GetDlgItem(main, kEdit);
  ASSERT_EQ(CaptionPixel(main), Colour(COLOR_ACTIVECAPTION));
  Log().clear();
  headless::FocusLost(Native(main));
  Pump();
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(ActivationMessages(main), (std::vector<std::pair<UINT, WPARAM>>{
                                           {WM_NCACTIVATE, FALSE}, {WM_ACTIVATE, WA_INACTIVE}, {WM_ACTIVATEAPP, FALSE}}));
  EXPECT_EQ(CaptionPixel(main), Colour(COLOR_INACTIVECAPTION));

  Log().clear();
  headless::FocusGained(Native(main));
  Pump();
  EXPECT_EQ(GetActiveWindow(), main);
  EXPECT_EQ(GetFocus(), edit) << "the dialog's focus came back";
  EXPECT_EQ(ActivationMessages(main), (std::vector<std::pair<UINT, WPARAM>>{
                                           {WM_ACTIVATEAPP, TRUE}, {WM_NCACTIVATE, TRUE}, {WM_ACTIVATE, WA_ACTIVE}}));
  EXPECT_EQ(CaptionPixel(main), Colour(COLOR_ACTIVECAPTION));
}

// Alt went down in the program and came up in another program (a window manager's switch):
// back in the program, typing gives characters again, not system keys.
TEST_F(DesktopFocusTest, KeysReleasedWhileAnotherProgramHadThemAreUpWhenTheKeysComeBack) {
  HWND main = MakeMain();
  HWND edit = GetDlgItem(main, kEdit);
  headless::KeyDown(VK_MENU);
  Pump();
  headless::FocusLost(Native(main));
  headless::FocusGained(Native(main), {VK_LSHIFT});
  Pump();
  EXPECT_FALSE(GetAsyncKeyState(VK_MENU) & 0x8000);
  EXPECT_TRUE(GetAsyncKeyState(VK_SHIFT) & 0x8000) << "a key held when the keys came back is down";
  EXPECT_TRUE(GetKeyState(VK_SHIFT) & 0x8000);
  headless::FocusLost(Native(main));
  headless::FocusGained(Native(main));
  Pump();
  Log().clear();
  headless::Type("5");
  Pump();
  char text[16] = {};
  GetWindowTextA(edit, text, sizeof text);
  EXPECT_STREQ(text, "5");
  EXPECT_EQ(Count(WM_SYSCOMMAND), 0);
}

// A dropped list goes away whenever its box does not keep the mouse and the keys: another
// program takes the keys, the desktop moves the box, or minimises it.
TEST_F(DesktopFocusTest, ADroppedListClosesWhenTheDesktopTakesItsBoxAway) {
  HWND main = MakeMain();
  HWND combo = GetDlgItem(main, kCombo);
  struct Case {
    const char* what;
    void (*take)(NativeWindow);
    void (*give_back)(NativeWindow);
  };
  const Case cases[] = {
      {"another program takes the keys", [](NativeWindow w) { headless::FocusLost(w); },
       [](NativeWindow w) { headless::FocusGained(w); }},
      {"the desktop moves the box", [](NativeWindow w) { headless::RequestMove(w, POINT{200, 150}); },
       [](NativeWindow w) { headless::RequestMove(w, POINT{10, 10}); }},
      {"the desktop minimises the box", [](NativeWindow w) { headless::RequestMinimized(w, true); },
       [](NativeWindow w) { headless::RequestMinimized(w, false); }},
  };
  for (const Case& c : cases) {
    SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);  // whatever the case before left
    SetFocus(combo);
    Press(VK_F4);
    ASSERT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0)) << c.what;
    Log().clear();
    c.take(Native(main));
    Pump();
    EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0)) << c.what;
    EXPECT_EQ(GetCapture(), nullptr) << c.what;
    std::vector<WORD> heard;
    for (const Seen& s : Of(WM_COMMAND, main)) heard.push_back(HIWORD(s.wparam));
    EXPECT_NE(std::find(heard.begin(), heard.end(), CBN_CLOSEUP), heard.end()) << c.what;
    for (const headless::TopLevelState& top : headless::TopLevels()) {
      EXPECT_TRUE(top.window == Native(main) || !top.visible) << c.what << ": no list left on the screen";
    }
    c.give_back(Native(main));
    Pump();
  }
}

// Another program has the keys (the window is minimised, say) when the program opens a box:
// the box does not take them, is drawn inactive and asks the desktop for attention; it
// shows active, with its focus, once the user comes back to the program.
TEST_F(DesktopFocusTest, ABoxOpenedWhileAnotherProgramHasTheKeysWaitsForTheUser) {
  HWND main = MakeMain();
  headless::FocusLost(Native(main));
  headless::RequestMinimized(Native(main), true);
  Pump();
  EnableWindow(main, FALSE);  // as a modal box does
  HWND box = MakeDialog(Template({DialogItem{"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_VISIBLE | WS_TABSTOP, 0, 10, 10, 50, 14}}), main);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(GetActiveWindow(), box) << "the program's active window";
  EXPECT_EQ(CaptionPixel(box), Colour(COLOR_INACTIVECAPTION));
  bool attention = false;
  for (const headless::TopLevelState& top : headless::TopLevels()) attention |= top.window == Native(box) && top.attention;
  EXPECT_TRUE(attention);

  headless::RequestMinimized(Native(main), false);
  headless::FocusGained(Native(main));  // the desktop gives the keys to the disabled owner
  Pump();
  EXPECT_EQ(GetActiveWindow(), box);
  EXPECT_EQ(GetFocus(), GetDlgItem(box, IDOK));
  EXPECT_EQ(CaptionPixel(box), Colour(COLOR_ACTIVECAPTION));
  DestroyWindow(box);
  EnableWindow(main, TRUE);
}

bool g_box_shown_when_owner_activated = false;
NativeWindow g_box_native = 0;

// A window manager hands the focus on when the focused window is unmapped: the owner must
// have it before the box leaves the screen.
TEST_F(DesktopFocusTest, AClosingBoxHandsTheActivationToItsOwnerBeforeItLeavesTheScreen) {
  HWND owner = MakeTop(50, 50, 300, 200, WS_POPUP | WS_CAPTION | WS_VISIBLE);
  HWND box = MakeDialog(Template({DialogItem{"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_VISIBLE | WS_TABSTOP, 0, 10, 10, 50, 14}}), owner);
  ASSERT_EQ(GetActiveWindow(), box);
  g_box_native = Native(box);
  g_box_shown_when_owner_activated = false;
  SetHook([](HWND, UINT message, WPARAM wparam, LPARAM, LRESULT*) {
    if (message == WM_ACTIVATE && LOWORD(wparam) != WA_INACTIVE) {
      for (const headless::TopLevelState& top : headless::TopLevels()) {
        if (top.window == g_box_native) g_box_shown_when_owner_activated = top.visible;
      }
    }
    return false;
  });
  ShowWindow(box, SW_HIDE);
  EXPECT_EQ(GetActiveWindow(), owner);
  EXPECT_TRUE(g_box_shown_when_owner_activated);
}

}  // namespace
}  // namespace user_test
