// The dialogs' status bar as the status dialog sets it up: one stretching pane along the
// bottom of its parent whose text is set and read back.
#include "kits_fixture.h"
#include "platform/kits/mpc_status_bar.h"

namespace kits_test {
namespace {

TEST_F(KitsGuiTest, StatusBarWithOneStretchingPane) {
  MPCStatusBar bar;
  ASSERT_TRUE(bar.Create(&m_host, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR));
  const UINT indicators[] = {1067};
  bar.SetIndicators(indicators, 1);
  bar.SetPaneInfo(0, 1067, SBPS_STRETCH, 0);
  EXPECT_EQ(bar.GetPaneText(0), CString("")) << "no string resource 1067";
  EXPECT_TRUE(bar.IsKindOf(RUNTIME_CLASS(CStatusBar)));
  EXPECT_STREQ(bar.GetRuntimeClass()->m_lpszClassName, "MPCStatusBar");

  CRect left_over;
  m_host.RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, 1068, reposQuery, &left_over);
  CRect client;
  m_host.GetClientRect(&client);
  EXPECT_GT(client.bottom - left_over.bottom, 0) << "the bar takes room at the bottom";
  m_host.RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, 1068);
  CRect bar_rect, pane;
  bar.GetWindowRect(&bar_rect);
  m_host.ScreenToClient(&bar_rect);
  EXPECT_EQ(bar_rect.bottom, client.bottom);
  EXPECT_EQ(bar_rect.top, left_over.bottom);
  EXPECT_EQ(bar_rect.Width(), client.Width());
  bar.GetItemRect(0, &pane);
  EXPECT_GT(pane.Width(), client.Width() * 3 / 4) << "the one pane stretches";

  EXPECT_TRUE(bar.SetPaneText(0, "Starting sort"));
  EXPECT_EQ(bar.GetPaneText(0), CString("Starting sort"));
  EXPECT_FALSE(bar.SetPaneText(1, "no such pane"));
}

}  // namespace
}  // namespace kits_test
