/*
 * Hosts a deal viewer page in the PageTest host and subclasses the host window, so spin messages
 * that reach the host are copied into s_spins before its own procedure handles them. SetUp
 * installs the subclass before creating and showing the viewer. TearDown puts the saved procedure
 * back before the base class tears down the host. Line and TextColour turn a hand and suit into a
 * control id and read that control's text or text colour.
 */
#include "viewer_fixture.h"

#include <algorithm>

#include "platform/gdi/gdi.h"

#include "app/resources/resource.h"
#include "platform/user/window_system.h"

namespace viewer_test {

std::vector<SpinMessage> ViewerTest::s_spins;
WNDPROC ViewerTest::s_host_proc = nullptr;

// The first kCardsPerHand cards are north's codes in the given order, then every code from 1 to
// kCardsPerDeal not in north in ascending order, e.g. north {13,2,1,...} gives East 3 to 12 first.
// north needs at least kCardsPerHand entries.
t_deal OrderedDeal(std::vector<BYTE> north) {
  t_deal deal{};
  for (int i = 0; i < kCardsPerHand; ++i) deal.cards[i] = north[static_cast<std::size_t>(i)];
  int next = kCardsPerHand;
  for (int code = 1; code <= kCardsPerDeal; ++code) {
    if (std::find(north.begin(), north.end(), code) == north.end()) deal.cards[next++] = static_cast<BYTE>(code);
  }
  return deal;
}

void ViewerTest::SetUp() {
  PageTest::SetUp();
  // If the base class failed fatally, the host may not exist, so nothing else is set up.
  if (HasFatalFailure()) return;
  s_spins.clear();
  HWND host = m_host->GetSafeHwnd();
  // The old procedure is kept both for RecordSpins to chain to and for TearDown to restore.
  s_host_proc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(host, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ViewerTest::RecordSpins)));
  m_viewer = &CreatePage<CDealViewer>("DealViewer");
  ASSERT_TRUE(::IsWindow(m_viewer->GetSafeHwnd()));
  Show(*m_viewer);
}

void ViewerTest::TearDown() {
  // Restores only when a procedure was saved; clearing it stops a later TearDown from restoring
  // twice.
  if (m_host && s_host_proc) SetWindowLongPtrA(m_host->GetSafeHwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(s_host_proc));
  s_host_proc = nullptr;
  PageTest::TearDown();
}

LRESULT ViewerTest::RecordSpins(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DEALVIEWER_SPIN_RIGHT || message == WM_DEALVIEWER_SPIN_LEFT) s_spins.push_back({message, wParam, lParam});
  return CallWindowProcA(s_host_proc, hwnd, message, wParam, lParam);
}

CString ViewerTest::Line(int hand, int suit) {
  static const int kFirst[] = {IDC_VIEWER_NORTH_FIRST, IDC_VIEWER_EAST_FIRST, IDC_VIEWER_SOUTH_FIRST,
                               IDC_VIEWER_WEST_FIRST};
  return Text(*m_viewer, kFirst[hand] + suit);
}

COLORREF ViewerTest::TextColour(int hand, int suit) {
  static const int kFirst[] = {IDC_VIEWER_NORTH_FIRST, IDC_VIEWER_EAST_FIRST, IDC_VIEWER_SOUTH_FIRST,
                               IDC_VIEWER_WEST_FIRST};
  CWnd* line = m_viewer->GetDlgItem(kFirst[hand] + suit);
  if (!line) return CLR_INVALID;
  // The colour the line paints its text with, as it tells its dialog when asked.
  HDC dc = CreateCompatibleDC(nullptr);
  SendMessageA(m_viewer->GetSafeHwnd(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
               reinterpret_cast<LPARAM>(line->GetSafeHwnd()));
  COLORREF colour = GetTextColor(dc);
  DeleteDC(dc);
  return colour;
}

void ViewerTest::ClickSpin(bool right) {
  CWnd* spin = m_viewer->GetDlgItem(IDC_VIEWER_SPIN);
  ASSERT_NE(spin, nullptr);
  CRect r;
  spin->GetWindowRect(&r);
  // 3 px inside the left or right edge at mid height, so the click lands on the chosen half.
  platform::display::headless::Click(POINT{right ? r.right - 3 : r.left + 3, r.top + r.Height() / 2});
  Pump();
}

}  // namespace viewer_test
