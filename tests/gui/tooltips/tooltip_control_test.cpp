// The tooltip control on its own: a window relays its mouse messages, the control asks it
// for the text after the hover delay and shows it in a pop-up below the cursor.
#include <cstring>
#include <string>
#include <vector>

#include "platform/comctl/tooltip_control.h"
#include "platform/display/headless.h"
#include "platform/gdi/user_draw.h"
#include "support/headless_host.h"
#include "tooltip_fixture.h"

namespace tooltip_test {
namespace {

// The tool's id and client rectangle. The hover point (30, 20) lies inside the rectangle; (120,
// 100), used to leave, lies outside it.
constexpr UINT_PTR kToolId = 7;
constexpr RECT kToolRect{10, 10, 60, 40};

// One WM_NOTIFY seen by the owner: the sender, the tool id and the notification code.
struct Asked {
  HWND from;
  UINT_PTR id;
  UINT code;
};

// How the owner answers TTN_NEEDTEXTA.
enum class Answer { Buffer, Pointer, Nothing };

// State shared with OwnerProc through g_owner. With Answer::Pointer, the control is handed a
// pointer into text, so text must stay unchanged while the pop-up is shown.
struct Owner {
  HWND hwnd = nullptr;
  HWND tip = nullptr;
  std::vector<Asked> asked;
  Answer answer = Answer::Buffer;
  std::string text = "Deal 3";
};
// Set in SetUp only after both windows and the tool exist, and cleared in TearDown. While it is
// null, OwnerProc passes every message to DefWindowProcA.
Owner* g_owner = nullptr;

// Relays mouse moves and left presses to the tooltip as a MSG built from the message's screen
// position and time, so that the control can track hovering. Every WM_NOTIFY is recorded and taken
// as a display-info request, which is answered according to g_owner->answer.
LRESULT OwnerProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (g_owner && (message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN)) {
    DWORD pos = GetMessagePos();
    MSG msg{hwnd, message, wparam, lparam, GetMessageTime(), POINT{GET_X_LPARAM(pos), GET_Y_LPARAM(pos)}};
    SendMessageA(g_owner->tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
  }
  if (g_owner && message == WM_NOTIFY) {
    auto* info = reinterpret_cast<NMTTDISPINFOA*>(lparam);
    g_owner->asked.push_back({info->hdr.hwndFrom, info->hdr.idFrom, info->hdr.code});
    if (g_owner->answer == Answer::Buffer) {
      // Copies at most sizeof szText - 1 characters. With the control's 80-character buffer, a
      // 100-character text is cut to 79.
      std::strncpy(info->szText, g_owner->text.c_str(), sizeof info->szText - 1);
    } else if (g_owner->answer == Answer::Pointer) {
      info->lpszText = g_owner->text.data();
    }
    // For Answer::Nothing, the request returns with nothing filled in; the cases below expect no
    // pop-up then.
    return 0;
  }
  return DefWindowProcA(hwnd, message, wparam, lparam);
}

class ToolTipControlTest : public ToolTipTest {
 protected:
  void SetUp() override {
    ToolTipTest::SetUp();
    RegisterTestClass("TooltipTestOwner", OwnerProc);
    owner.hwnd = CreateWindowExA(0, "TooltipTestOwner", "", WS_POPUP | WS_VISIBLE, 100, 100, 200, 150, nullptr,
                                 nullptr, nullptr, nullptr);
    ASSERT_NE(owner.hwnd, nullptr);
    // The tooltip is created with zero size and owned by the owner window. It sizes and places
    // itself when it shows.
    owner.tip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, "", WS_POPUP | WS_BORDER, 0, 0, 0, 0, owner.hwnd,
                                nullptr, nullptr, nullptr);
    ASSERT_NE(owner.tip, nullptr);
    g_owner = &owner;
    // With callback text, the control sends TTN_NEEDTEXTA to the owner each time it is about to
    // show.
    AddTool(LPSTR_TEXTCALLBACKA);
    Pump();
  }
  void TearDown() override {
    // Cleared before the base TearDown destroys the windows, so OwnerProc stops relaying to a
    // tooltip that is being destroyed.
    g_owner = nullptr;
    ToolTipTest::TearDown();
  }
  void AddTool(LPSTR text) {
    TOOLINFOA info{};
    info.cbSize = sizeof info;
    info.hwnd = owner.hwnd;
    info.uId = kToolId;
    info.rect = kToolRect;
    info.lpszText = text;
    // An ASSERT inside this void helper returns only from the helper; the calling test carries on.
    ASSERT_TRUE(SendMessageA(owner.tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info)));
  }
  // Rests on the tool for the whole delay.
  POINT Hover() {
    POINT p = MoveTo(owner.hwnd, 30, 20);
    // 20 ms past the hover delay. RunTimers moves in 10 ms steps, so this lands after the delay
    // and not on its edge.
    RunTimers(platform::user::kToolTipInitialDelayMs + 20);
    return p;
  }

  Owner owner;
};

TEST_F(ToolTipControlTest, RestingOnTheToolAsksTheOwnerAndShowsTheText) {
  POINT cursor = MoveTo(owner.hwnd, 30, 20);
  // Stops 20 ms short of the delay: nothing is asked and nothing is shown yet.
  RunTimers(platform::user::kToolTipInitialDelayMs - 20);
  EXPECT_TRUE(owner.asked.empty());
  EXPECT_FALSE(Shown(owner.tip));

  // Another 40 ms crosses the delay, so the owner is asked once and the pop-up appears.
  RunTimers(40);
  ASSERT_EQ(owner.asked.size(), 1u);
  EXPECT_EQ(owner.asked[0].from, owner.tip);
  EXPECT_EQ(owner.asked[0].id, kToolId);
  EXPECT_EQ(owner.asked[0].code, TTN_NEEDTEXTA);
  ASSERT_TRUE(Shown(owner.tip));
  EXPECT_EQ(TextOf(owner.tip), "Deal 3");
  RECT r;
  GetWindowRect(owner.tip, &r);
  // The pop-up's left edge is at the cursor's x, and its top edge is below the cursor.
  EXPECT_EQ(r.left, cursor.x);
  EXPECT_GT(r.top, cursor.y);
  EXPECT_GT(r.right - r.left, 20);
  // Drawn as an information pop-up: a border around the information colour.
  EXPECT_EQ(test_support::AsColorref(platform::display::headless::ScreenPixel(r.left + 2, r.top + 2)),
            GetSysColor(COLOR_INFOBK));
  EXPECT_NE(test_support::AsColorref(platform::display::headless::ScreenPixel(r.left, r.top)),
            GetSysColor(COLOR_INFOBK));

  // Moving on the same tool neither asks again nor hides; leaving it hides.
  MoveTo(owner.hwnd, 40, 25);
  RunTimers(platform::user::kToolTipInitialDelayMs + 20);
  EXPECT_EQ(owner.asked.size(), 1u);
  EXPECT_TRUE(Shown(owner.tip));
  // (120, 100) is outside kToolRect, so the pop-up hides at once. The timers that follow neither
  // show it again nor ask again.
  MoveTo(owner.hwnd, 120, 100);
  EXPECT_FALSE(Shown(owner.tip));
  RunTimers(platform::user::kToolTipInitialDelayMs + 20);
  EXPECT_FALSE(Shown(owner.tip));
  EXPECT_EQ(owner.asked.size(), 1u);
}

TEST_F(ToolTipControlTest, TheTextComesFromTheBufferThePointerOrTheTool) {
  struct Case {
    Answer answer;
    std::string text;
    bool callback;
    // An empty shown string also means the owner's text is not checked.
    std::string shown;  // empty: no pop-up
  };
  const std::vector<Case> cases{
      {Answer::Buffer, "in the buffer", true, "in the buffer"},
      {Answer::Buffer, std::string(100, 'x'), true, std::string(79, 'x')},
      {Answer::Pointer, "through the pointer", true, "through the pointer"},
      {Answer::Nothing, "", true, ""},
      {Answer::Nothing, "", false, "the tool's own"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    owner.answer = c.answer;
    owner.text = c.text;
    owner.asked.clear();
    char own[] = "the tool's own";
    AddTool(c.callback ? LPSTR_TEXTCALLBACKA : own);
    Hover();
    EXPECT_EQ(owner.asked.size(), c.callback ? 1u : 0u);
    EXPECT_EQ(Shown(owner.tip), !c.shown.empty());
    if (!c.shown.empty()) {
      EXPECT_EQ(TextOf(owner.tip), c.shown);
    }
    // Leaving the tool hides the pop-up, so the next case's hover starts from nothing shown.
    MoveTo(owner.hwnd, 120, 100);
  }
}

TEST_F(ToolTipControlTest, APressDeletionOrDeactivationHides) {
  POINT cursor = Hover();
  ASSERT_TRUE(Shown(owner.tip));
  // A press on the tool hides the pop-up. The release follows so that the mouse is up before the
  // next hover.
  platform::display::headless::MouseDown(cursor);
  Pump();
  EXPECT_FALSE(Shown(owner.tip));
  platform::display::headless::MouseUp(cursor);
  Pump();

  MoveTo(owner.hwnd, 120, 100);
  Hover();
  ASSERT_TRUE(Shown(owner.tip));
  TOOLINFOA info{};
  info.cbSize = sizeof info;
  info.hwnd = owner.hwnd;
  info.uId = kToolId;
  // The tool is named by its owner window and id. Deleting it hides the pop-up at once, and a
  // later hover over that area shows nothing.
  SendMessageA(owner.tip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_FALSE(Shown(owner.tip));
  MoveTo(owner.hwnd, 120, 100);
  Hover();
  EXPECT_FALSE(Shown(owner.tip));

  AddTool(LPSTR_TEXTCALLBACKA);
  // After the tool is re-added, deactivation alone keeps the hover from showing; reactivating
  // brings the pop-up back.
  SendMessageA(owner.tip, TTM_ACTIVATE, FALSE, 0);
  MoveTo(owner.hwnd, 120, 100);
  Hover();
  EXPECT_FALSE(Shown(owner.tip));
  SendMessageA(owner.tip, TTM_ACTIVATE, TRUE, 0);
  MoveTo(owner.hwnd, 120, 100);
  Hover();
  EXPECT_TRUE(Shown(owner.tip));
}

}  // namespace
}  // namespace tooltip_test
