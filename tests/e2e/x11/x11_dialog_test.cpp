// A dialog with each standard control in a real X window on a private Xvfb, clicked and
// typed into with xdotool; a screenshot of the screen is kept in the build directory
// (x11_dialog.ppm, and x11_dialog.png when ImageMagick's convert is there).
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/display.h"
#include "platform/user/window_system.h"
#include "platform/user/winuser.h"
#include "pump_until.h"
#include "support/descriptors.h"
#include "support/find_program.h"
#include "xvfb_session.h"

namespace {

using e2e::PumpUntil;
using platform::user::DialogItem;
using platform::user::DialogTemplate;

// Control identifiers that DialogProc and the test use to find items; they start at 1001, clear of
// IDOK and IDCANCEL, which the two bottom buttons use.
enum : int {
  kDeal = 1001,
  kKeep = 1002,
  kRadioA = 1003,
  kRadioB = 1004,
  kName = 1005,
  kNotes = 1006,
  kList = 1007,
  kCombo = 1008,
  kSpin = 1009,
  kBuddy = 1010,
  kBar = 1011,
};

// Counts kept by DialogProc and read by the test's wait conditions; g_seen is global and never
// reset, so the test's check of exactly one click on Deal assumes no earlier press in this
// process.
struct Seen {
  int clicks_on_deal = 0;
  int deltas = 0;
};
Seen g_seen;

// Fills the list and the combo in the same order, so index 2 is "Diamonds" and index 3 is "Clubs",
// the rows the test selects. WM_COMMAND counts only BN_CLICKED from Deal; WM_NOTIFY counts each
// UDN_DELTAPOS and returns FALSE.
INT_PTR DialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      for (const char* s : {"Spades", "Hearts", "Diamonds", "Clubs"}) {
        SendDlgItemMessageA(dialog, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        SendDlgItemMessageA(dialog, kCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
      }
      // Range 0 to 10 from position 0, so one step up makes the buddy read "1", as the test waits
      // for.
      SendDlgItemMessageA(dialog, kSpin, UDM_SETRANGE32, 0, 10);
      SendDlgItemMessageA(dialog, kSpin, UDM_SETPOS32, 0, 0);
      // Eight lines split by CRLF, the line break a multi-line edit takes.
      SetDlgItemTextA(dialog, kNotes, "5BAR\r\nD1,D2,D3\r\nNESW\r\nStopcard\r\nButtonStart ON\r\nTrayStart OFF\r\nline 7\r\nline 8");
      return TRUE;
    case WM_COMMAND:
      // LOWORD of wparam is the control's id and HIWORD the notification code.
      if (LOWORD(wparam) == kDeal && HIWORD(wparam) == BN_CLICKED) ++g_seen.clicks_on_deal;
      return TRUE;
    case WM_NOTIFY:
      if (reinterpret_cast<const NMHDR*>(lparam)->code == UDN_DELTAPOS) ++g_seen.deltas;
      return FALSE;
    default: return FALSE;
  }
}

// Sizes and places are in dialog units. Item order is creation order and tab order: the up-down
// comes right after its buddy edit, and with UDS_AUTOBUDDY it attaches to that edit, so its own
// 0,0 place does not decide where it stands.
DialogTemplate TestDialog() {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT | DS_MODALFRAME | WS_VISIBLE;
  t.x = 20;
  t.y = 20;
  t.cx = 300;
  t.cy = 190;
  t.title = "Controls";
  t.font_face = "Verdana";
  t.point_size = 8;
  // Every item is made visible, and the 0 is its extended style.
  auto item = [](const char* cls, const char* text, int id, DWORD style, short x, short y, short cx, short cy) {
    return DialogItem{cls, text, id, style | WS_VISIBLE, 0, x, y, cx, cy};
  };
  // North opens a radio group that the WS_GROUP on the "Name:" static closes. The notes edit has
  // no WS_TABSTOP, so Tab from the name edit skips it.
  t.items = {
      item("Button", "&Deal", kDeal, BS_DEFPUSHBUTTON | WS_TABSTOP, 8, 8, 60, 16),
      item("Button", "&Keep", kKeep, BS_AUTOCHECKBOX | WS_TABSTOP, 8, 30, 60, 10),
      item("Button", "Options", -1, BS_GROUPBOX, 80, 4, 90, 44),
      item("Button", "N&orth", kRadioA, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 86, 16, 70, 10),
      item("Button", "&South", kRadioB, BS_AUTORADIOBUTTON, 86, 30, 70, 10),
      item("Static", "&Name:", -1, SS_LEFT | WS_GROUP, 8, 56, 30, 8),
      item("Edit", "", kName, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 40, 54, 120, 12),
      item("Edit", "", kNotes, ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_BORDER, 180, 8, 110, 48),
      item("Static", "", -1, SS_ETCHEDHORZ, 8, 72, 282, 2),
      item("ListBox", "", kList, LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 8, 80, 80, 50),
      item("ComboBox", "", kCombo, CBS_DROPDOWNLIST | WS_TABSTOP, 100, 80, 80, 70),
      item("Edit", "0", kBuddy, ES_NUMBER | WS_BORDER, 200, 80, 40, 12),
      item("msctls_updown32", "", kSpin, UDS_SETBUDDYINT | UDS_AUTOBUDDY | UDS_ALIGNRIGHT, 0, 0, 10, 12),
      item("ScrollBar", "", kBar, SBS_HORZ, 200, 100, 90, 10),
      item("Button", "OK", IDOK, BS_PUSHBUTTON | WS_TABSTOP, 180, 170, 50, 14),
      item("Button", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 240, 170, 50, 14),
  };
  return t;
}

// One Xvfb serves the whole suite. SetUpTestSuite leaves a reason in s_skip when something is
// missing, and SetUp skips each test with it.
class X11DialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_xdotool = test_support::FindProgram("xdotool");
    // Start writes its own reason into s_skip when it fails.
    if (!s_session.Start(&s_skip)) return;
    if (s_xdotool.empty()) {
      s_skip = "xdotool is not installed";
      return;
    }
    // Taken before UseX11 opens the display, so the descriptor test sees just what the display
    // opened.
    s_descriptors_before = test_support::OpenDescriptors();
    if (!platform::display::UseX11(s_session.Display().c_str())) s_skip = "the X display could not be used";
  }

  void SetUp() override {
    if (!s_skip.empty()) GTEST_SKIP() << s_skip;
  }

  // Runs xdotool while this process keeps handling its messages.
  static void Xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), s_xdotool);
    pid_t pid = e2e::Spawn(args, s_session.Display());
    ASSERT_NE(pid, 0);
    int status = 0;
    PumpUntil([&] { return e2e::Finished(pid, &status); }, 10000);
    // A condition that never holds turns PumpUntil into a fixed 100 ms of pumping, so that the
    // input xdotool sent is handled.
    PumpUntil([] { return false; }, 100);
  }

  static void ClickAt(POINT p) { Xdotool({"mousemove", std::to_string(p.x), std::to_string(p.y), "click", "1"}); }

  // GetWindowRect gives screen coordinates, the root coordinates xdotool moves to; a rect of
  // 100,50,220,82 gives 160,66.
  static POINT Centre(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }

  static void Screenshot(HWND dialog);

  static e2e::XvfbSession s_session;
  static std::string s_skip;
  static std::string s_xdotool;
  static std::set<int> s_descriptors_before;  // of the process before the display was opened
};

e2e::XvfbSession X11DialogTest::s_session;
std::string X11DialogTest::s_skip;
std::string X11DialogTest::s_xdotool;
std::set<int> X11DialogTest::s_descriptors_before;

// What the display keeps open (its connection, the watcher's wake-up pipe) is not handed
// to programs that a library might start.
TEST_F(X11DialogTest, TheDisplaysDescriptorsAreClosedOnExec) {
  // An empty list means no descriptor opened since the suite began would pass to a started
  // program.
  EXPECT_EQ(test_support::InheritableSince(s_descriptors_before), std::vector<std::string>{});
}

// The X server's own pixels: written as a PPM (and PNG when convert is there), and the
// dialog's caption pixel compared with what the window system drew.
void X11DialogTest::Screenshot(HWND dialog) {
  // Reads pixels through a connection of its own, as the server holds them.
  Display* display = XOpenDisplay(s_session.Display().c_str());
  ASSERT_NE(display, nullptr);
  Window root = DefaultRootWindow(display);
  int width = DisplayWidth(display, DefaultScreen(display));
  int height = DisplayHeight(display, DefaultScreen(display));
  XImage* image = XGetImage(display, root, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
  ASSERT_NE(image, nullptr);
  if (FILE* file = std::fopen("x11_dialog.ppm", "wb")) {
    std::fprintf(file, "P6\n%d %d\n255\n", width, height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        unsigned long pixel = XGetPixel(image, x, y);
        // Takes bits 16–23, 8–15 and 0–7 of the pixel as red, green and blue.
        unsigned char rgb[3] = {static_cast<unsigned char>(pixel >> 16), static_cast<unsigned char>(pixel >> 8), static_cast<unsigned char>(pixel)};
        std::fwrite(rgb, 1, 3, file);
      }
    }
    std::fclose(file);
  }
  RECT r;
  GetWindowRect(dialog, &r);
  platform::user::Pixels ours = platform::user::CaptureWindow(dialog, false);
  // Mid-width of the captured window, 10 pixels down into the caption. Window left 40 and width
  // 450 compare the screen pixel at 265, top + 10, with ours at 225,10. The mask keeps only the 24
  // colour bits.
  int x = ours.width / 2;
  int y = 10;  // the caption
  EXPECT_EQ(XGetPixel(image, r.left + x, r.top + y) & 0xFFFFFF, ours.At(x, y) & 0xFFFFFF);
  XDestroyImage(image);
  XCloseDisplay(display);
  std::string convert = test_support::FindProgram("convert");
  // Waits without a bound, polling every 10 ms until convert ends.
  if (!convert.empty()) {
    pid_t pid = e2e::Spawn({convert, "x11_dialog.ppm", "x11_dialog.png"}, s_session.Display());
    int status = 0;
    while (pid && !e2e::Finished(pid, &status)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

TEST_F(X11DialogTest, EachControlAnswersTheMouseAndKeyboardInARealWindow) {
  DialogTemplate t = TestDialog();
  HWND dialog = CreateDialogIndirectParamA(nullptr, &t, nullptr, DialogProc, 0);
  ASSERT_NE(dialog, nullptr);
  // Waits until the dialog is visible, then pumps 300 ms more so the events around its mapping are
  // handled before the first click.
  ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(dialog) != FALSE; }));
  PumpUntil([] { return false; }, 300);

  ClickAt(Centre(GetDlgItem(dialog, kDeal)));
  EXPECT_TRUE(PumpUntil([] { return g_seen.clicks_on_deal == 1; }));

  ClickAt(Centre(GetDlgItem(dialog, kKeep)));
  EXPECT_TRUE(PumpUntil([&] { return IsDlgButtonChecked(dialog, kKeep) == BST_CHECKED; }));

  ClickAt(Centre(GetDlgItem(dialog, kRadioB)));
  EXPECT_TRUE(PumpUntil([&] { return IsDlgButtonChecked(dialog, kRadioB) == BST_CHECKED; }));

  ClickAt(Centre(GetDlgItem(dialog, kName)));
  Xdotool({"type", "--delay", "15", "Tavelon 42"});
  char text[64] = {};
  EXPECT_TRUE(PumpUntil([&] {
    GetDlgItemTextA(dialog, kName, text, sizeof text);
    return std::string(text) == "Tavelon 42";
  })) << text;

  HWND list = GetDlgItem(dialog, kList);
  RECT item;
  // The item rect comes in the list's client coordinates and is turned into screen coordinates
  // before the click.
  SendMessageA(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&item));
  POINT at{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
  ClientToScreen(list, &at);
  ClickAt(at);
  EXPECT_TRUE(PumpUntil([&] { return SendMessageA(list, LB_GETCURSEL, 0, 0) == 2; }));

  HWND combo = GetDlgItem(dialog, kCombo);
  ClickAt(Centre(combo));
  // Fatal, since the rest of the test clicks inside the dropped list.
  ASSERT_TRUE(PumpUntil([&] { return SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0) != 0; }));
  RECT dropped;
  SendMessageA(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
  int row = static_cast<int>(SendMessageA(combo, CB_GETITEMHEIGHT, 0, 0));
  // One pixel past the top border, three rows on to reach row 3, then half a row to its middle.
  // With rows 13 high, that is top + 46.
  ClickAt(POINT{(dropped.left + dropped.right) / 2, dropped.top + 1 + row * 3 + row / 2});
  EXPECT_TRUE(PumpUntil([&] { return SendMessageA(combo, CB_GETCURSEL, 0, 0) == 3; }));

  HWND spin = GetDlgItem(dialog, kSpin);
  RECT spin_rect;
  GetWindowRect(spin, &spin_rect);
  // Two pixels below the top hits the upper arrow. UDS_SETBUDDYINT writes the new position into
  // the buddy edit.
  ClickAt(POINT{(spin_rect.left + spin_rect.right) / 2, spin_rect.top + 2});
  EXPECT_TRUE(PumpUntil([&] {
    GetDlgItemTextA(dialog, kBuddy, text, sizeof text);
    return std::string(text) == "1";
  })) << text;
  EXPECT_GE(g_seen.deltas, 1);

  // Focus is set directly, so Tab starts from the name edit whatever the clicks left focused.
  SetFocus(GetDlgItem(dialog, kName));
  Xdotool({"key", "Tab"});
  // The multi-line edit has no tab stop; the list comes next.
  EXPECT_TRUE(PumpUntil([&] { return GetFocus() == list; }));

  // Lets drawing after the last input be handled before the screen is read.
  PumpUntil([] { return false; }, 200);
  Screenshot(dialog);
  DestroyWindow(dialog);
}

}  // namespace
