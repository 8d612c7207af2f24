// The HTML tooltip over a host's buttons: when a tip appears and what makes it go, with
// the clock frozen so that every delay is exact.
#include "kits_fixture.h"
#include "platform/clock/clock.h"
#include "platform/display/headless.h"
#include "platform/kits/pp_tooltip.h"
#include "platform/user/window_system.h"

namespace kits_test {
namespace {

namespace headless = platform::display::headless;

class TooltipTest : public KitsGuiTest {
 protected:
  void SetUp() override {
    KitsGuiTest::SetUp();
    // A rate of zero freezes the clock, so time moves only through Advance and every delay below
    // is exact.
    platform::clock::SetRate(0.0);
    ASSERT_TRUE(m_tip.Create(&m_host, TRUE));
    m_load = MakeButton(1015, 10, 10);
    m_empty = MakeButton(1045, 10, 100);
    m_tip.SetBehaviour(PPTOOLTIP_STAY_WHILE_HOVERED | PPTOOLTIP_NO_AUTOPOP);
    // The text is kept as given, markup included. GetShownText returns it unchanged.
    m_tip.AddTool(CWnd::FromHandle(m_load), "Load <B>the distribution<\\B> file");
    // A tool with empty text, for EmptyTextShowsNothing.
    m_tip.AddTool(CWnd::FromHandle(m_empty), "");
  }
  void TearDown() override {
    m_tip.DestroyWindow();
    KitsGuiTest::TearDown();
  }

 public:
  // Handles what is queued, relaying each message as a dialog's pre-translation does.
  void Pump(bool relay = true) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (relay) m_tip.RelayEvent(&msg);
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  void Pass(DWORD ms, bool relay = true) {
    platform::clock::Advance(ms);
    Pump(relay);
  }
  void MoveTo(POINT p, bool relay = true) {
    headless::MouseMove(p);
    Pump(relay);
  }

  CPPToolTip m_tip;
  HWND m_load = nullptr;
  HWND m_empty = nullptr;
};

TEST_F(TooltipTest, ShowsAfterHalfASecondOfHoveringAndStaysWhileHovered) {
  POINT over = CentreOf(m_load);
  MoveTo(over);
  // 499 ms and then 1 ms more: the tip appears at exactly 500 ms.
  Pass(499);
  EXPECT_FALSE(m_tip.IsTipShown());
  Pass(1);
  ASSERT_TRUE(m_tip.IsTipShown());
  EXPECT_EQ(m_tip.GetShownText(), "Load <B>the distribution<\\B> file");

  RECT tip;
  GetWindowRect(m_tip.m_hWnd, &tip);
  EXPECT_GT(tip.top, over.y) << "below the cursor";
  EXPECT_GT(tip.right - tip.left, 40);
  auto pixels = platform::user::CaptureWindow(m_tip.m_hWnd, true);
  ASSERT_GT(pixels.width, 4);
  COLORREF info = GetSysColor(COLOR_INFOBK);
  // Captured pixels hold red in bits 16–23, while a COLORREF keeps red in the low byte, so the
  // system colour is repacked before it is compared.
  EXPECT_EQ(pixels.At(pixels.width / 2, 1), (GetRValue(info) << 16) | (GetGValue(info) << 8) | GetBValue(info));

  Pass(60000);
  EXPECT_TRUE(m_tip.IsTipShown()) << "no auto-pop";
  MoveTo(POINT{over.x + 5, over.y + 2});
  EXPECT_TRUE(m_tip.IsTipShown()) << "moving over the tool keeps it";
  // Client point (300, 250) of the host lies outside both buttons, which cover y 10–40 and 100–130
  // at x 10–110.
  MoveTo(ScreenOf(m_host.m_hWnd, 300, 250));
  EXPECT_FALSE(m_tip.IsTipShown()) << "leaving the tool hides it";
}

TEST_F(TooltipTest, WhatEndsAPendingOrShownTip) {
  struct Case {
    const char* what;
    void (*act)(TooltipTest&);
    bool before_show;  // acts while the tip is pending rather than shown
  };
  const Case cases[] = {
      {"a click", [](TooltipTest& t) { headless::Click(CentreOf(t.m_load)); t.Pump(); }, false},
      {"a key", [](TooltipTest& t) { headless::Key(VK_SPACE); t.Pump(); }, false},
      {"removing the tool", [](TooltipTest& t) { t.m_tip.RemoveTool(CWnd::FromHandle(t.m_load)); }, false},
      {"leaving before the delay", [](TooltipTest& t) { t.MoveTo(ScreenOf(t.m_host.m_hWnd, 300, 250)); }, true},
      {"leaving unseen by the relay", [](TooltipTest& t) {
         t.MoveTo(ScreenOf(t.m_host.m_hWnd, 300, 250), false);
         t.Pass(100, false);
       }, false},
      {"hiding the tool", [](TooltipTest& t) { ShowWindow(t.m_load, SW_HIDE); t.Pass(100); }, true},
  };
  // Each case re-adds the tool, shows the button again and comes from outside onto the button's
  // centre. This undoes the previous case and starts a fresh pending tip.
  for (const Case& c : cases) {
    m_tip.AddTool(CWnd::FromHandle(m_load), "tip");
    ShowWindow(m_load, SW_SHOW);
    MoveTo(ScreenOf(m_host.m_hWnd, 300, 250));
    MoveTo(CentreOf(m_load));
    if (!c.before_show) {
      Pass(500);
      ASSERT_TRUE(m_tip.IsTipShown()) << c.what;
    }
    c.act(*this);
    // A full second allows any late show, so a tip that only looked hidden still fails the check.
    Pass(1000);
    EXPECT_FALSE(m_tip.IsTipShown()) << c.what;
  }
}

TEST_F(TooltipTest, EmptyTextShowsNothing) {
  MoveTo(CentreOf(m_empty));
  Pass(2000);
  EXPECT_FALSE(m_tip.IsTipShown());
  m_tip.AddTool(CWnd::FromHandle(m_empty), "<B></B>");
  MoveTo(POINT{CentreOf(m_empty).x + 1, CentreOf(m_empty).y});
  Pass(2000);
  EXPECT_FALSE(m_tip.IsTipShown()) << "markup that shows no text";
  // The tool count is two, for the load and empty buttons, so re-adding a window's tool does not
  // add a third.
  EXPECT_EQ(m_tip.GetToolCount(), 2) << "the second AddTool replaced the text";
}

TEST_F(TooltipTest, DefaultBehaviourPopsAndHidesOnMove) {
  m_tip.SetBehaviour(0);
  POINT over = CentreOf(m_load);
  MoveTo(over);
  Pass(500);
  ASSERT_TRUE(m_tip.IsTipShown());
  // Waiting exactly the auto-pop delay is enough to hide the tip.
  Pass(m_tip.GetDelayTime(TTDT_AUTOPOP));
  EXPECT_FALSE(m_tip.IsTipShown()) << "auto-pop";

  // A one-pixel move after the pop starts a new 500 ms wait.
  MoveTo(POINT{over.x + 1, over.y});
  Pass(500);
  ASSERT_TRUE(m_tip.IsTipShown());
  MoveTo(POINT{over.x + 2, over.y});
  EXPECT_FALSE(m_tip.IsTipShown()) << "a move hides it";
  Pass(500);
  EXPECT_TRUE(m_tip.IsTipShown()) << "and resting again brings it back";
}

TEST_F(TooltipTest, ToolRectangleLimitsTheArea) {
  m_tip.RemoveAllTools();
  // In the button's client coordinates, this covers the left half of the 100×30 button.
  RECT left_half{0, 0, 50, 30};
  m_tip.AddTool(CWnd::FromHandle(m_load), "left", &left_half);
  // Client x 75 lies in the right half, outside the tool rectangle.
  MoveTo(ScreenOf(m_load, 75, 15));
  Pass(1000);
  EXPECT_FALSE(m_tip.IsTipShown());
  MoveTo(ScreenOf(m_load, 25, 15));
  Pass(500);
  EXPECT_EQ(m_tip.GetShownText(), "left");
}

}  // namespace
}  // namespace kits_test
