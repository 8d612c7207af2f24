/*
 * Sets up and drives the shared report-list fixture. SetUp switches to the headless display,
 * resets its script and freezes the clock. It then initialises the list-view controls, creates the
 * host dialog from a registered 300 by 200 template, creates the report list inside it and pumps
 * pending messages. The host's message map sends the three report notifications to OnReport and
 * the edit request to OnEditRequest; both append to messages, and the second returns edit_answer.
 * The click helpers take a point from a client rect, convert it to screen coordinates and inject
 * it through the headless display, then pump so the list and host have handled it before any
 * check. TearDown destroys every window, restores the clock and frees temporary wrappers.
 */
#include "report_fixture.h"

#include "support/headless_host.h"

#include "platform/clock/clock.h"
#include "platform/comctl/common_controls.h"
#include "platform/display/display.h"
#include "platform/display/headless.h"
#include "platform/user/dialogs/dialog_template.h"
#include "platform/user/window_system.h"

namespace report_test {
namespace {


// Works on the by-value copy, so the caller's point stays in client coordinates.
POINT ToScreen(HWND hwnd, POINT point) {
  ::ClientToScreen(hwnd, &point);
  return point;
}

}  // namespace

BEGIN_MESSAGE_MAP(Host, CDialog)
  ON_MESSAGE(WM_REPORT_CHECKCHANGED, &Host::OnReport)
  ON_MESSAGE(WM_REPORT_SORTED, &Host::OnReport)
  ON_MESSAGE(WM_REPORT_EDITED, &Host::OnReport)
  ON_MESSAGE(WM_REPORT_EDITREQUEST, &Host::OnEditRequest)
END_MESSAGE_MAP()

std::vector<ReportMessage> Host::Of(UINT message) const {
  std::vector<ReportMessage> found;
  for (const ReportMessage& m : messages) {
    if (m.message == message) found.push_back(m);
  }
  return found;
}

LRESULT Host::OnReport(WPARAM wParam, LPARAM lParam) {
  // The three notifications share this handler, so GetCurrentMessage tells which one arrived.
  messages.push_back({GetCurrentMessage()->message, wParam, lParam});
  return 0;
}

LRESULT Host::OnEditRequest(WPARAM wParam, LPARAM lParam) {
  messages.push_back({WM_REPORT_EDITREQUEST, wParam, lParam});
  return edit_answer;
}

void ReportTest::SetUp() {
  ASSERT_TRUE(platform::display::UseHeadless());
  platform::display::headless::ResetScript();
  platform::clock::SetRate(0);  // two clicks never pair into a double click
  INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES};
  ASSERT_TRUE(InitCommonControlsEx(&init));
  platform::user::RegisterDialogTemplate(kHostTemplate, test_support::HostTemplate(300, 200));
  ASSERT_TRUE(host.Create(kHostTemplate, nullptr));
  CRect rect(5, 5, 405, 285);
  ASSERT_TRUE(list.Create(&host, kListId, &rect));
  Pump();
}

void ReportTest::TearDown() {
  test_support::DestroyAllWindows();
  platform::clock::ResetTestMode();
  platform::afx::FreeTemporaryWrappers();
}

void ReportTest::Pump() { platform::user::PumpPending(); }

void ReportTest::Fill(const std::vector<std::vector<std::string>>& rows) {
  ASSERT_TRUE(list.DefineColumns("Name,120;Value,60,2;Date"));
  for (const auto& texts : rows) {
    // An empty row vector still inserts a row, with an empty first cell.
    int row = list.InsertItem(list.GetItemCount(), texts.empty() ? "" : texts[0].c_str());
    ASSERT_GE(row, 0);
    for (std::size_t column = 1; column < texts.size(); ++column) {
      ASSERT_TRUE(list.SetItemText(row, static_cast<int>(column), texts[column].c_str()));
    }
  }
  // Cleared here so later checks see only messages caused after the rows were filled.
  host.messages.clear();
}

std::vector<std::string> ReportTest::Column(int column) {
  std::vector<std::string> texts;
  for (int row = 0; row < list.GetItemCount(); ++row) texts.emplace_back(list.GetItemText(row, column));
  return texts;
}

void ReportTest::ClickCell(int row, int column) {
  CRect rect;
  // For column 0, LVIR_BOUNDS spans the whole row, so its label rect is used to land on the first
  // cell itself.
  ASSERT_TRUE(list.GetSubItemRect(row, column, column == 0 ? LVIR_LABEL : LVIR_BOUNDS, rect));
  platform::display::headless::Click(ToScreen(list.m_hWnd, rect.CenterPoint()));
  Pump();
}

void ReportTest::ClickCheckBox(int row) {
  CRect rect;
  ASSERT_TRUE(list.GetItemRect(row, &rect, LVIR_BOUNDS));
  // Half the state-icon width from the row's left edge, vertically centred, lands on the check
  // box.
  POINT point{rect.left + platform::user::kListStateIconWidth / 2, (rect.top + rect.bottom) / 2};
  platform::display::headless::Click(ToScreen(list.m_hWnd, point));
  Pump();
}

void ReportTest::ClickHeader(int column) {
  CHeaderCtrl* header = list.GetHeaderCtrl();
  ASSERT_NE(header, nullptr);
  CRect rect;
  ASSERT_TRUE(header->GetItemRect(column, &rect));
  platform::display::headless::Click(ToScreen(header->m_hWnd, rect.CenterPoint()));
  Pump();
}

void ReportTest::Key(UINT vk) {
  platform::display::headless::Key(vk);
  Pump();
}

}  // namespace report_test
