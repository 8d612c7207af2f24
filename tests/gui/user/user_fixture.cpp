/*
 * Every message sent to a Recorder window, or to a dialog run by RecordingDialogProc, is appended
 * to one shared log before anything else happens. The optional test hook then gets the first
 * chance to answer, and unanswered messages get default handling. Of and Count filter that log.
 * MakeTop and MakeChild create Recorder windows, registering the class on first use. ClickOn and
 * Press drive the headless input and pump what it causes. UserTest's SetUp and TearDown reset the
 * display script, log, hook, windows, capture, modifier keys, queue and clock, so no test sees
 * another's state.
 */
#include "user_fixture.h"

#include "platform/clock/clock.h"

namespace user_test {
namespace {

// Null means no hook; SetUp and TearDown both clear it, so a hook cannot outlive its test.
Hook g_hook = nullptr;

LRESULT RecorderProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // The message is logged before the hook runs, so messages the hook answers still appear in the
  // log.
  Log().push_back(Seen{hwnd, message, wparam, lparam});
  LRESULT result = 0;
  if (g_hook && g_hook(hwnd, message, wparam, lparam, &result)) return result;
  return DefWindowProcA(hwnd, message, wparam, lparam);
}

BOOL DestroyEach(HWND hwnd, LPARAM) {
  // Returning TRUE keeps EnumWindows going, so every top-level window is destroyed.
  DestroyWindow(hwnd);
  return TRUE;
}

}  // namespace

std::vector<Seen>& Log() {
  // A function-local static, so the log is built on first use and shared by every caller.
  static std::vector<Seen> log;
  return log;
}

std::vector<Seen> Of(UINT message, HWND hwnd) {
  std::vector<Seen> out;
  for (const Seen& s : Log()) {
    // A null hwnd matches any window; the matches are returned as copies in log order.
    if (s.message == message && (!hwnd || s.hwnd == hwnd)) out.push_back(s);
  }
  return out;
}

int Count(UINT message, HWND hwnd) { return static_cast<int>(Of(message, hwnd).size()); }

void SetHook(Hook hook) { g_hook = hook; }

const char* RecorderClass() {
  // The lambda runs once per process. If registration fails, the name is still returned, and
  // window creation with it fails.
  static bool registered = [] {
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = RecorderProc;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // COLOR_WINDOW + 1 is the Win32 convention for a system-colour background brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "Recorder";
    return RegisterClassA(&wc) != 0;
  }();
  (void)registered;
  return "Recorder";
}

HWND MakeTop(int x, int y, int width, int height, DWORD style) {
  return CreateWindowExA(0, RecorderClass(), "top", style, x, y, width, height, nullptr, nullptr, nullptr, nullptr);
}

HWND MakeChild(HWND parent, int id, int x, int y, int width, int height, DWORD style) {
  // A child's id travels in the menu argument, as control ids do.
  return CreateWindowExA(0, RecorderClass(), "child", style, x, y, width, height, parent,
                         reinterpret_cast<HMENU>(static_cast<LONG_PTR>(id)), nullptr, nullptr);
}

POINT ScreenOf(HWND hwnd, int x, int y) {
  POINT p{x, y};
  ClientToScreen(hwnd, &p);
  return p;
}

void ClickOn(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  // The client midpoint, e.g. (150, 100) for a 300 by 200 client area, is turned into a screen
  // point for the headless mouse.
  platform::display::headless::Click(ScreenOf(hwnd, r.right / 2, r.bottom / 2));
  platform::user::PumpPending();
}

void Press(UINT vk, std::vector<UINT> held) {
  // Modifiers go down before the key and come up after it, so the key is seen with them held.
  for (UINT k : held) platform::display::headless::KeyDown(k);
  platform::display::headless::Key(vk);
  for (UINT k : held) platform::display::headless::KeyUp(k);
  platform::user::PumpPending();
}

INT_PTR RecordingDialogProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  Log().push_back(Seen{hwnd, message, wparam, lparam});
  LRESULT result = 0;
  if (g_hook && g_hook(hwnd, message, wparam, lparam, &result)) return result;
  // TRUE for WM_INITDIALOG leaves the initial focus to the dialog manager.
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND && (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL)) {
    EndDialog(hwnd, LOWORD(wparam));
    return TRUE;
  }
  return FALSE;
}

HWND MakeDialog(const platform::user::DialogTemplate& t, HWND parent) {
  HWND dialog = CreateDialogIndirectParamA(nullptr, &t, parent, RecordingDialogProc, 0);
  // Templates with WS_CHILD are left unshown here; others are shown.
  if (dialog && !(t.style & WS_CHILD)) ShowWindow(dialog, SW_SHOW);
  platform::user::PumpPending();
  return dialog;
}

platform::user::DialogTemplate Template(std::vector<platform::user::DialogItem> items, DWORD style) {
  platform::user::DialogTemplate t;
  // A style of 0 selects the default captioned modal-frame popup.
  t.style = style ? style : (WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT | DS_MODALFRAME);
  t.x = 10;
  t.y = 10;
  t.cx = 200;
  t.cy = 120;
  t.title = "Test";
  t.font_face = "MS Shell Dlg";
  t.point_size = 8;
  t.items = std::move(items);
  return t;
}

void UserTest::SetUp() {
  // If the headless display cannot be used, the fatal assertion stops the test before it runs.
  ASSERT_TRUE(platform::display::UseHeadless());
  platform::display::headless::ResetScript();
  Log().clear();
  g_hook = nullptr;
}

void UserTest::TearDown() {
  platform::user::SetPreTranslateHook(nullptr);
  g_hook = nullptr;
  // Windows are destroyed before the queue is drained, so messages caused by destruction are
  // pumped and then discarded.
  EnumWindows(DestroyEach, 0);
  ReleaseCapture();
  for (UINT vk : {VK_SHIFT, VK_CONTROL, VK_MENU}) platform::display::headless::KeyUp(vk);
  platform::user::PumpPending();
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  platform::clock::ResetTestMode();
  // The log is cleared last so messages from clean-up do not reach the next test.
  Log().clear();
}

}  // namespace user_test
