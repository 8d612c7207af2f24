/*
 * Builds the headless setting the extended-list tests run in. SetUp freezes the clock, creates the
 * host dialog from a registered template and pumps; MakeList then puts a report-view list with
 * three columns into that dialog. The host's message map sends each registered list message to a
 * handler that goes through Record, so every message is logged in order and answered from the
 * answers map. Tests drive input through ClickCell and the point helpers, which turn cell and
 * header rectangles into screen points, and they advance timers only through RunTimers.
 */
#include "xlist_fixture.h"

#include "support/headless_host.h"

#include "mfcctrls/xlistctrl/xlistmsgs.h"
#include "platform/clock/clock.h"
#include "platform/display/display.h"
#include "platform/display/headless.h"
#include "platform/user/dialogs/dialog_template.h"
#include "platform/user/window_system.h"

namespace xlist_test {
BEGIN_MESSAGE_MAP(Host, CDialog)
ON_REGISTERED_MESSAGE(RWM_CHECK_CLICKED, &Host::OnCheckClicked)
ON_REGISTERED_MESSAGE(RWM_ITEM_SELECTED, &Host::OnItemSelected)
ON_REGISTERED_MESSAGE(RWM_ITEM_SELECTING, &Host::OnItemSelecting)
ON_REGISTERED_MESSAGE(RWM_ITEM_UNSELECTED, &Host::OnItemUnselected)
ON_REGISTERED_MESSAGE(RWM_ITEM_UNSELECTING, &Host::OnItemUnselecting)
ON_REGISTERED_MESSAGE(RWM_COLUMN_WIDTH, &Host::OnColumnWidth)
ON_REGISTERED_MESSAGE(RWM_SORTED, &Host::OnSorted)
END_MESSAGE_MAP()

LRESULT Host::Record(UINT message, WPARAM wParam, LPARAM lParam) {
  // The message is logged before its answer is looked up, so it is recorded even when the test has
  // scripted no reply; an unscripted message returns 0.
  received.push_back({message, wParam, lParam});
  auto answer = answers.find(message);
  return answer == answers.end() ? 0 : answer->second;
}
LRESULT Host::OnCheckClicked(WPARAM w, LPARAM l) { return Record(RWM_CHECK_CLICKED, w, l); }
LRESULT Host::OnItemSelected(WPARAM w, LPARAM l) { return Record(RWM_ITEM_SELECTED, w, l); }
LRESULT Host::OnItemSelecting(WPARAM w, LPARAM l) { return Record(RWM_ITEM_SELECTING, w, l); }
LRESULT Host::OnItemUnselected(WPARAM w, LPARAM l) { return Record(RWM_ITEM_UNSELECTED, w, l); }
LRESULT Host::OnItemUnselecting(WPARAM w, LPARAM l) { return Record(RWM_ITEM_UNSELECTING, w, l); }
LRESULT Host::OnColumnWidth(WPARAM w, LPARAM l) { return Record(RWM_COLUMN_WIDTH, w, l); }
LRESULT Host::OnSorted(WPARAM w, LPARAM l) { return Record(RWM_SORTED, w, l); }

// Keeps the order the messages arrived in, so a test can check the sequence of one kind.
std::vector<Received> Host::Of(UINT message) const {
  std::vector<Received> out;
  for (const Received& r : received)
    if (r.message == message) out.push_back(r);
  return out;
}

void XListTest::SetUp() {
  ASSERT_TRUE(platform::display::UseHeadless());
  platform::display::headless::ResetScript();
  // Rate 0 freezes the clock: time moves only through Advance, which RunTimers and ClickCell call.
  platform::clock::SetRate(0);
  INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES};
  ASSERT_TRUE(InitCommonControlsEx(&init));
  platform::user::RegisterDialogTemplate(kHostTemplate, test_support::HostTemplate(240, 160));
  ASSERT_TRUE(host.Create(kHostTemplate, nullptr));
  Pump();
}

void XListTest::TearDown() {
  test_support::DestroyAllWindows();
  platform::afx::SetMenuTracker(nullptr);
  platform::afx::FreeTemporaryWrappers();
  platform::clock::ResetTestMode();
}

void XListTest::MakeList(const std::vector<const char*>& rows, DWORD ex_style) {
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL,
                          CRect(10, 10, 290, 210), &host, kListId));
  ASSERT_NE(list.GetXHeaderCtrl(), nullptr);
  list.SetExtendedStyle(ex_style);
  const char* titles[] = {"Name", "Size", "Kind"};
  for (int i = 0; i < 3; ++i) ASSERT_EQ(list.InsertColumn(i, titles[i], LVCFMT_LEFT, 80), i);
  for (size_t i = 0; i < rows.size(); ++i) ASSERT_EQ(list.InsertItem(static_cast<int>(i), rows[i]), static_cast<int>(i));
  Pump();
}

void XListTest::Pump() { platform::user::PumpPending(); }

void XListTest::RunTimers(unsigned ms) {
  // Steps 10 ms at a time and pumps after each step, so every timer that falls due gets its turn.
  // A span that is not a multiple of 10 rounds up: 25 runs three steps, which is 30 ms.
  for (unsigned step = 0; step < ms; step += 10) {
    platform::clock::Advance(10);
    Pump();
  }
}

POINT XListTest::CellPoint(int item, int column, int dx_from_right) {
  CRect rect;
  EXPECT_TRUE(list.GetSubItemRect(item, column, LVIR_BOUNDS, rect));
  // A negative dx picks the centre; otherwise a right edge at 240 with dx 5 gives x 235. The
  // rectangle is in list client coordinates, hence the conversion for the headless Click.
  POINT p{dx_from_right < 0 ? rect.CenterPoint().x : rect.right - dx_from_right, rect.CenterPoint().y};
  list.ClientToScreen(&p);
  return p;
}

POINT XListTest::HeaderPoint(int column) {
  CRect rect;
  list.GetXHeaderCtrl()->GetItemRect(column, &rect);
  POINT p = rect.CenterPoint();
  list.GetXHeaderCtrl()->ClientToScreen(&p);
  return p;
}

void XListTest::ClickCell(int item, int column, int dx_from_right) {
  platform::clock::Advance(1000);  // never a double click with the last one
  platform::display::headless::Click(CellPoint(item, column, dx_from_right));
  Pump();
}

}  // namespace xlist_test
