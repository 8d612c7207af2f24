/*
 * Holds the fixture's working parts: the host dialog records each WM_NOTIFY and WM_COMMAND whose
 * id is kControl into heard, with the sender's window text at that moment, and Codes and
 * LastChange answer from that list. SetUp switches to the headless display, registers the host's
 * template and creates the host. CreateControl and SetText pump and then clear heard, so a test
 * sees only what its own steps caused. MonthCal asks the control with DTM_GETMONTHCAL, and Popup
 * is that calendar's parent window. TearDown destroys the control, when one was made, before the
 * other windows and the temporary wrappers go.
 */
#include "dtedit_fixture.h"

#include "support/headless_host.h"

#include "platform/display/display.h"
#include "platform/display/headless.h"
#include "platform/user/dialogs/dialog_template.h"
#include "platform/user/window_system.h"

namespace dtedit_test {
namespace {


// The buffer takes at most 127 characters and the terminator, so longer texts come back cut; being
// zeroed, a failed read gives an empty string.
std::string TextOf(HWND hwnd) {
  char text[128] = {};
  GetWindowTextA(hwnd, text, sizeof text);
  return text;
}

}  // namespace

std::vector<UINT> Host::Codes() const {
  std::vector<UINT> codes;
  for (const Heard& h : heard) {
    if (h.message == WM_NOTIFY) codes.push_back(h.code);
  }
  return codes;
}

Heard Host::LastChange() const {
  // Walking from the back makes the newest change win when several were heard.
  for (auto it = heard.rbegin(); it != heard.rend(); ++it) {
    if (it->message == WM_NOTIFY && it->code == DTN_DATETIMECHANGE) return *it;
  }
  ADD_FAILURE() << "no DTN_DATETIMECHANGE heard";
  return Heard{};
}

BOOL Host::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  // Only senders with id kControl are recorded and answered here; all others go on to CDialog. A
  // notification that still carried the edit's id would therefore not be heard at all.
  if (header && header->idFrom == kControl) {
    Heard h{WM_NOTIFY, header->code, header->hwndFrom, header->idFrom};
    // Only DTN_DATETIMECHANGE carries an NMDATETIMECHANGE; for other codes flags stays 0 and st
    // stays all zero.
    if (header->code == DTN_DATETIMECHANGE) {
      auto* change = reinterpret_cast<NMDATETIMECHANGE*>(lParam);
      h.flags = change->dwFlags;
      h.st = change->st;
    }
    h.text = TextOf(header->hwndFrom);
    heard.push_back(h);
    if (pResult) *pResult = 0;
    return TRUE;
  }
  return CDialog::OnNotify(wParam, lParam, pResult);
}

BOOL Host::OnCommand(WPARAM wParam, LPARAM lParam) {
  // For a control's command, the low word of wParam is its id, the high word its notification code
  // such as EN_CHANGE, and lParam its window.
  if (LOWORD(wParam) == kControl) {
    auto from = reinterpret_cast<HWND>(lParam);
    heard.push_back(Heard{WM_COMMAND, HIWORD(wParam), from, kControl, 0, {}, TextOf(from)});
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

SYSTEMTIME Date(WORD year, WORD month, WORD day) {
  SYSTEMTIME st{};
  st.wYear = year;
  st.wMonth = month;
  st.wDay = day;
  return st;
}

bool SameDay(const SYSTEMTIME& a, const SYSTEMTIME& b) {
  return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay;
}

void DtEditTest::SetUp() {
  platform::display::UseHeadless();
  platform::display::headless::ResetScript();
  platform::user::DialogTemplate t = test_support::HostTemplate(200, 150);
  t.x = 20;
  t.y = 20;
  platform::user::RegisterDialogTemplate(kHostTemplate, t);
  ASSERT_TRUE(host.Create(kHostTemplate, nullptr));
  Pump();
}

void DtEditTest::TearDown() {
  // Only a control that was created is destroyed first, so its children and any open calendar go
  // before the host does.
  if (control.m_hWnd) control.DestroyWindow();
  test_support::DestroyAllWindows();
  platform::afx::FreeTemporaryWrappers();
}

void DtEditTest::Pump() { platform::user::PumpPending(); }

void DtEditTest::CreateControl(DWORD extraStyle) {
  ASSERT_TRUE(control.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | extraStyle, kRect, &host, kControl));
  // Focus is given before the pump so that messages from creation and focus are handled, and then
  // dropped from heard.
  control.SetFocus();
  Pump();
  host.heard.clear();
}

std::string DtEditTest::Text() const { return TextOf(control.m_hWnd); }

void DtEditTest::SetText(const char* text) {
  control.SetWindowText(text);
  Pump();
  host.heard.clear();
}

POINT DtEditTest::Middle(CWnd* wnd) {
  CRect rect;
  wnd->GetWindowRect(&rect);
  // Screen coordinates, halved: a window at (10,10)-(170,32) gives (90,21).
  return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

HWND DtEditTest::MonthCal() const { return reinterpret_cast<HWND>(control.SendMessage(DTM_GETMONTHCAL)); }

HWND DtEditTest::Popup() const {
  HWND monthCal = MonthCal();
  // The month calendar sits inside the pop-up, so its parent is the pop-up window, and with no
  // calendar there is none.
  return monthCal ? ::GetParent(monthCal) : nullptr;
}

void DtEditTest::ClickButton() {
  platform::display::headless::Click(Middle(Button()));
  Pump();
}

void DtEditTest::CalendarKey(UINT vk) {
  ::SendMessageA(MonthCal(), WM_KEYDOWN, vk, 0);
  Pump();
}

}  // namespace dtedit_test
