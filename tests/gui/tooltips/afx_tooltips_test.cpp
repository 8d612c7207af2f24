// The class library's tooltips: a window with tooltips on names the tool under the cursor,
// the thread's tooltip asks it for the text through its message map and shows it.
#include <string>
#include <vector>

#include "platform/afx/afxwin.h"
#include "platform/display/headless.h"
#include "tooltip_fixture.h"

namespace tooltip_test {
namespace {

// Left half of the client area: tool 1; right half: tool 2; the bottom strip: no tool.
class TipWnd : public CWnd {
 public:
  INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override {
    CRect client;
    GetClientRect(&client);
    if (point.y >= client.bottom - 20) return -1;
    bool left = point.x < client.Width() / 2;
    pTI->uId = left ? 1 : 2;
    pTI->rect = left ? CRect(0, 0, client.Width() / 2, client.bottom - 20)
                     : CRect(client.Width() / 2, 0, client.right, client.bottom - 20);
    pTI->lpszText = LPSTR_TEXTCALLBACK;
    return static_cast<INT_PTR>(pTI->uId);
  }

  std::vector<UINT> asked;

 protected:
  BOOL OnNeedText(UINT id, NMHDR* pNMHDR, LRESULT* pResult) {
    asked.push_back(id);
    auto* info = reinterpret_cast<TOOLTIPTEXTA*>(pNMHDR);
    std::string text = "tool " + std::to_string(id);
    text.copy(info->szText, sizeof info->szText - 1);
    *pResult = 0;
    return TRUE;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TipWnd, CWnd)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, &TipWnd::OnNeedText)
END_MESSAGE_MAP()

class AfxToolTipTest : public ToolTipTest {
 protected:
  void SetUp() override {
    ToolTipTest::SetUp();
    RegisterTestClass("TooltipTestWnd", DefWindowProcA);
    ASSERT_TRUE(wnd.CreateEx(0, "TooltipTestWnd", "", WS_POPUP | WS_VISIBLE, 100, 100, 200, 120, nullptr,
                             nullptr));
    Pump();
  }
  void Hover(HWND hwnd, int x, int y) {
    MoveTo(hwnd, x, y);
    RunTimers(platform::user::kToolTipInitialDelayMs + 20);
  }
  static HWND Tip() { return platform::afx::ThreadToolTip(); }

  TipWnd wnd;
};

TEST_F(AfxToolTipTest, OnlyAWindowWithTooltipsOnIsAsked) {
  Hover(wnd.m_hWnd, 30, 30);
  EXPECT_TRUE(wnd.asked.empty());
  EXPECT_FALSE(Shown(Tip()));

  wnd.EnableToolTips(TRUE);
  MoveTo(wnd.m_hWnd, 40, 30);
  Hover(wnd.m_hWnd, 30, 30);
  EXPECT_EQ(wnd.asked, std::vector<UINT>{1});
  ASSERT_TRUE(Shown(Tip()));
  EXPECT_EQ(TextOf(Tip()), "tool 1");

  wnd.EnableToolTips(FALSE);
  MoveTo(wnd.m_hWnd, 35, 30);
  EXPECT_FALSE(Shown(Tip()));
}

TEST_F(AfxToolTipTest, EachToolIsAskedForWhenReachedAndLeavingHides) {
  wnd.EnableToolTips(TRUE);
  Hover(wnd.m_hWnd, 30, 30);
  ASSERT_TRUE(Shown(Tip()));
  MoveTo(wnd.m_hWnd, 150, 30);  // the other tool: the old text goes at once
  EXPECT_FALSE(Shown(Tip()));
  RunTimers(platform::user::kToolTipInitialDelayMs + 20);
  EXPECT_EQ(wnd.asked, (std::vector<UINT>{1, 2}));
  ASSERT_TRUE(Shown(Tip()));
  EXPECT_EQ(TextOf(Tip()), "tool 2");

  MoveTo(wnd.m_hWnd, 150, 110);  // no tool there
  EXPECT_FALSE(Shown(Tip()));
  Hover(wnd.m_hWnd, 150, 30);
  EXPECT_TRUE(Shown(Tip()));
  platform::display::headless::Key(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(Shown(Tip()));
}

TEST_F(AfxToolTipTest, MovesOverAChildAreHitTestedByTheWindowWithTooltips) {
  wnd.EnableToolTips(TRUE);
  HWND child = CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE | SS_NOTIFY, 10, 10, 60, 40, wnd.m_hWnd,
                               nullptr, nullptr, nullptr);
  ASSERT_NE(child, nullptr);
  Hover(child, 20, 20);  // (30, 30) in the window: tool 1
  EXPECT_EQ(wnd.asked, std::vector<UINT>{1});
  EXPECT_TRUE(Shown(Tip()));
  DestroyWindow(child);
}

}  // namespace
}  // namespace tooltip_test
