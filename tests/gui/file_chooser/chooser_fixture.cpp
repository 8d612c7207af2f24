/*
 * Gives the file chooser tests a headless display with file dialogs shown, an owner window whose
 * procedure counts timer ticks and paints into one shared OwnerEvents, and a driver that runs test
 * steps from a thread timer. SetUp resets the headless script and the shared events before it
 * creates the owner, and TearDown destroys every window and resets the events and the clock's test
 * mode. The timer callback is static, so it reaches the driver through a file-level pointer. The
 * helpers find a shown chooser by title and press its controls with headless clicks at screen
 * points.
 */
#include "chooser_fixture.h"

#include "platform/clock/clock.h"
#include "platform/display/display.h"
#include "platform/display/headless.h"
#include "support/headless_host.h"

namespace file_chooser_test {
namespace {

namespace headless = platform::display::headless;

constexpr char kOwnerClass[] = "FileChooserTestOwner";

// Each tick invalidates the whole client area so a paint follows. WM_PAINT must call BeginPaint
// and EndPaint, or the window stays invalid and keeps getting WM_PAINT. on_tick runs after the
// count, so it already sees this tick counted.
LRESULT OwnerProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  OwnerEvents& events = FileChooserTest::Events();
  switch (message) {
    case WM_TIMER:
      ++events.ticks;
      InvalidateRect(hwnd, nullptr, TRUE);
      if (events.on_tick) events.on_tick();
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      ++events.paints;
      return 0;
    }
    case kQuitLater: PostQuitMessage(3); return 0;
    default: return DefWindowProcA(hwnd, message, wparam, lparam);
  }
}

// Set by the ChooserDriver constructor and cleared by its destructor; Tick does nothing while it
// is null.
ChooserDriver* g_driver = nullptr;

}  // namespace

OwnerEvents& FileChooserTest::Events() {
  // A function-local static, so the window procedure, which has no fixture pointer, reaches the
  // same counters the test reads.
  static OwnerEvents events;
  return events;
}

void FileChooserTest::SetUp() {
  platform::display::UseHeadless();
  headless::ResetScript();
  headless::ShowFileDialogs(true);
  // Cleared before the window exists, so ticks and paints left by an earlier test are never
  // counted.
  Events() = OwnerEvents{};
  WNDCLASSA wc{};
  wc.lpfnWndProc = OwnerProc;
  wc.lpszClassName = kOwnerClass;
  RegisterClassA(&wc);
  m_owner = CreateWindowExA(0, kOwnerClass, "Owner", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 10, 10, 300, 200, nullptr,
                            nullptr, nullptr, nullptr);
  ASSERT_NE(m_owner, nullptr);
}

void FileChooserTest::TearDown() {
  test_support::DestroyAllWindows();
  Events() = OwnerEvents{};
  platform::clock::ResetTestMode();
}

ChooserDriver::ChooserDriver(std::vector<Step> steps, int max_tries) : m_steps(std::move(steps)), m_max_tries(max_tries) {
  g_driver = this;
  // A thread timer with no window fires on whatever message loop this thread is in, including a
  // modal dialog's, every kTickMs (50 ms).
  m_timer = SetTimer(nullptr, 0, kTickMs, &ChooserDriver::Tick);
}

ChooserDriver::~ChooserDriver() {
  KillTimer(nullptr, m_timer);
  g_driver = nullptr;
}

void ChooserDriver::Tick(HWND, UINT, UINT_PTR, DWORD) {
  if (g_driver) g_driver->Run();
}

void ChooserDriver::Run() {
  // A step may open a message box, whose loop ticks on.
  if (m_running) return;
  // With max_tries 200 and a chooser still open after the last step, ticks 1 to 200 only count.
  // Tick 201 cancels the chooser and reports it. If no chooser is found, m_tries keeps climbing
  // and each later tick checks again.
  if (Done()) {
    // The last step should have ended the chooser: one still shown fails the test now
    // instead of waiting for ever.
    if (m_max_tries > 0 && ++m_tries > m_max_tries && CancelShownChoosers() > 0) {
      ADD_FAILURE() << "a chooser stayed open after the last step of the chooser driver";
    }
    return;
  }
  m_running = true;
  // Example with max_tries 200 and a step that keeps returning false: m_tries runs from 1 to 200
  // with no failure. On tick 201 the failure is reported and the driver skips to its end.
  if (m_steps[m_next]()) {
    ++m_next;
    m_tries = 0;
  } else if (m_max_tries > 0 && ++m_tries > m_max_tries) {
    ADD_FAILURE() << "step " << m_next << " of the chooser driver never got done";
    // Jumping to the end makes Done() true, so later ticks only do the after-last-step check.
    m_next = m_steps.size();
    m_tries = 0;
    CancelShownChoosers();
  }
  m_running = false;
}

int CancelShownChoosers() {
  int found = 0;
  // Only these two titles are searched, and at most one window per title is cancelled on each
  // call.
  for (const char* title : {"Open", "Save As"}) {
    if (HWND chooser = FindShownChooser(title)) {
      CancelChooser(chooser);
      ++found;
    }
  }
  return found;
}

HWND FindShownChooser(const std::string& title) {
  struct Search {
    std::string title;
    HWND found = nullptr;
  } search{title};
  EnumWindows(
      [](HWND hwnd, LPARAM lparam) -> BOOL {
        auto* s = reinterpret_cast<Search*>(lparam);
        if (!IsWindowVisible(hwnd) || TextOf(hwnd) != s->title) return TRUE;
        if (!ChooserItem(hwnd, platform::afx::kChooserName)) return TRUE;  // a message box of the dialog's
        s->found = hwnd;
        // FALSE stops the enumeration at the first match; TRUE keeps it going.
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::string TextOf(HWND hwnd) {
  char text[1024] = "";
  // A longer title is cut to fit the 1024-byte buffer with its terminator.
  GetWindowTextA(hwnd, text, sizeof text);
  return text;
}

HWND ChooserItem(HWND chooser, int id) { return GetDlgItem(chooser, id); }

std::string ShownFolder(HWND chooser) { return TextOf(ChooserItem(chooser, platform::afx::kChooserFolder)); }

void ClickCenter(HWND control) {
  RECT r;
  GetWindowRect(control, &r);
  // GetWindowRect gives screen coordinates, which is what headless::Click takes here.
  headless::Click(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

bool ClickEntry(HWND chooser, const std::string& entry, int clicks) {
  HWND list = ChooserItem(chooser, platform::afx::kChooserList);
  int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[512] = "";
    // An entry whose text and terminator would not fit the 512-byte buffer is skipped unread, so
    // it can never match.
    if (SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0) >= static_cast<LRESULT>(sizeof text)) continue;
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    if (entry != text) continue;
    RECT item;
    SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    POINT at{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    // The item rectangle is in the list's client coordinates, so it is turned into a screen point
    // to match the one ClickCenter uses.
    ClientToScreen(list, &at);
    for (int n = 0; n < clicks; ++n) headless::Click(at);
    return true;
  }
  return false;
}

bool DoubleClickEntry(HWND chooser, const std::string& entry) { return ClickEntry(chooser, entry, 2); }

// Posted, not sent, so this returns at once and the dialog handles the cancel in its own loop.
void CancelChooser(HWND chooser) { PostMessageA(chooser, WM_COMMAND, IDCANCEL, 0); }

}  // namespace file_chooser_test
