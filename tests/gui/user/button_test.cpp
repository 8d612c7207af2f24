// The button control: clicks by mouse and keyboard with BN_CLICKED sent inside the
// button-up handling after the state changed, the check kinds, owner-draw sequences, and
// group boxes letting the mouse through.
#include "user_fixture.h"

namespace user_test {
namespace {

class ButtonTest : public UserTest {
 protected:
  // On the first call, creates the 300x200 parent that all later buttons share. Each button is
  // 80x24 at x 10 and the given y, with the ID passed as its menu handle. Pumping afterwards lets
  // creation messages be handled before a test clears the log.
  HWND Button(DWORD kind, int id = 100, int y = 10) {
    if (!m_parent) m_parent = MakeTop(0, 0, 300, 200);
    HWND b = CreateWindowExA(0, "Button", "Press", WS_CHILD | WS_VISIBLE | WS_TABSTOP | kind, 10, y, 80, 24, m_parent,
                             reinterpret_cast<HMENU>(static_cast<LONG_PTR>(id)), nullptr, nullptr);
    platform::user::PumpPending();
    return b;
  }
  HWND m_parent = nullptr;
};

// 99 is not a check state, so if it is still there after a click, the hook never saw BN_CLICKED.
UINT g_check_during_click = 99;

// Reads the sender's check state (lparam is the button) while BN_CLICKED is being handled. Unlike
// RecordDraw, it leaves the result unset and returns false.
bool NoteCheckOnClick(HWND, UINT message, WPARAM wparam, LPARAM lparam, LRESULT*) {
  if (message == WM_COMMAND && HIWORD(wparam) == BN_CLICKED) {
    g_check_during_click = static_cast<UINT>(SendMessageA(reinterpret_cast<HWND>(lparam), BM_GETCHECK, 0, 0));
  }
  return false;
}

TEST_F(ButtonTest, ClickedIsSentDuringButtonUpAfterTheStateChanged) {
  SetHook(NoteCheckOnClick);
  struct Case {
    DWORD kind;
    UINT check_after;
  };
  // The automatic kinds have already changed their check when BN_CLICKED arrives. BS_CHECKBOX and
  // the push button still read unchecked. BS_AUTO3STATE goes from unchecked to checked on the
  // first click.
  const Case cases[] = {{BS_AUTOCHECKBOX, BST_CHECKED}, {BS_AUTORADIOBUTTON, BST_CHECKED}, {BS_CHECKBOX, BST_UNCHECKED},
                        {BS_PUSHBUTTON, BST_UNCHECKED}, {BS_AUTO3STATE, BST_CHECKED}};
  int id = 100;
  for (const Case& c : cases) {
    ++id;
    // IDs run from 101, and y = 10 + 30 * (id - 101) stacks the buttons at y 10, 40, 70, 100 and
    // 130, all inside the 200-high parent.
    HWND b = Button(c.kind, id, 10 + 30 * (id - 101));
    Log().clear();
    g_check_during_click = 99;
    ClickOn(b);
    std::vector<Seen> clicks = Of(WM_COMMAND, m_parent);
    ASSERT_EQ(clicks.size(), 1u) << c.kind;
    EXPECT_EQ(clicks[0].wparam, MAKEWPARAM(id, BN_CLICKED));
    EXPECT_EQ(g_check_during_click, c.check_after) << c.kind;
    // After the click, the focus stays on the button and the mouse capture is released.
    EXPECT_EQ(GetFocus(), b);
    EXPECT_EQ(GetCapture(), nullptr);
  }
}

TEST_F(ButtonTest, ReleasingOutsideTheButtonIsNoClick) {
  HWND b = Button(BS_AUTOCHECKBOX);
  Log().clear();
  platform::display::headless::MouseDown(ScreenOf(b, 5, 5));
  // x 200 is past the button's 80-pixel width, so the release happens outside it.
  platform::display::headless::MouseMove(ScreenOf(b, 200, 5));
  platform::display::headless::MouseUp(ScreenOf(b, 200, 5));
  platform::user::PumpPending();
  EXPECT_EQ(Count(WM_COMMAND, m_parent), 0);
  EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  // Besides sending no click and leaving the box unchecked, the button does not keep its pushed
  // look.
  EXPECT_EQ(SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
}

TEST_F(ButtonTest, SpaceClicksOnRelease) {
  HWND b = Button(BS_PUSHBUTTON);
  SetFocus(b);
  Log().clear();
  platform::display::headless::KeyDown(VK_SPACE);
  platform::user::PumpPending();
  // The key-down only pushes the button; the click waits for the release.
  EXPECT_NE(SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
  EXPECT_EQ(Count(WM_COMMAND, m_parent), 0);
  platform::display::headless::KeyUp(VK_SPACE);
  platform::user::PumpPending();
  EXPECT_EQ(Count(WM_COMMAND, m_parent), 1);
}

// A held key repeats its key-down; a button that gets the focus while Space is held (a box
// or page came up under it) sees only repeats and the release, and neither presses nor
// clicks, of whatever kind it is. The button that had the focus when Space went down lost
// its press with the focus.
TEST_F(ButtonTest, SpaceHeldSinceBeforeTheFocusCameClicksNothing) {
  // Each kind gets fresh buttons with IDs 1 and 2, destroyed at the end of the pass. The parent is
  // kept and reused.
  for (DWORD kind : {BS_PUSHBUTTON, BS_AUTOCHECKBOX, BS_AUTORADIOBUTTON}) {
    HWND first = Button(BS_PUSHBUTTON, 1, 10);
    HWND second = Button(kind, 2, 40);
    SetFocus(first);
    Log().clear();
    platform::display::headless::KeyDown(VK_SPACE);
    platform::user::PumpPending();
    SetFocus(second);
    // Three more key-downs stand for the auto-repeat the second button sees after it gets the
    // focus.
    for (int repeat = 0; repeat < 3; ++repeat) platform::display::headless::KeyDown(VK_SPACE);
    platform::user::PumpPending();
    EXPECT_EQ(SendMessageA(second, BM_GETSTATE, 0, 0) & BST_PUSHED, 0) << kind;
    platform::display::headless::KeyUp(VK_SPACE);
    platform::user::PumpPending();
    EXPECT_EQ(Count(WM_COMMAND, m_parent), 0) << kind;
    EXPECT_EQ(SendMessageA(second, BM_GETCHECK, 0, 0), BST_UNCHECKED) << kind;
    DestroyWindow(first);
    DestroyWindow(second);
  }
}

TEST_F(ButtonTest, AutomaticRadioButtonsUncheckTheirGroupOnly) {
  // WS_GROUP starts a group at a and at c, so the groups are {a, b} and {c}. Clicking b unchecks a
  // but leaves c checked.
  HWND a = Button(BS_AUTORADIOBUTTON | WS_GROUP, 1, 10);
  HWND b = Button(BS_AUTORADIOBUTTON, 2, 40);
  HWND c = Button(BS_AUTORADIOBUTTON | WS_GROUP, 3, 70);
  SendMessageA(a, BM_SETCHECK, BST_CHECKED, 0);
  SendMessageA(c, BM_SETCHECK, BST_CHECKED, 0);
  ClickOn(b);
  EXPECT_EQ(SendMessageA(a, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageA(c, BM_GETCHECK, 0, 0), BST_CHECKED);
  // The checked radio button of a group is its tab stop.
  EXPECT_NE(GetWindowLongA(b, GWL_STYLE) & WS_TABSTOP, 0);
  EXPECT_EQ(GetWindowLongA(a, GWL_STYLE) & WS_TABSTOP, 0);
}

// One entry per WM_DRAWITEM, in the order they arrive.
std::vector<std::pair<UINT, UINT>> g_draws;  // action, state

// Takes each WM_DRAWITEM as handled, with the result set to TRUE, and records its action and
// state. Other messages pass on.
bool RecordDraw(HWND, UINT message, WPARAM, LPARAM lparam, LRESULT* result) {
  if (message != WM_DRAWITEM) return false;
  const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
  EXPECT_EQ(item->CtlType, static_cast<UINT>(ODT_BUTTON));
  EXPECT_NE(item->hDC, nullptr);
  g_draws.emplace_back(item->itemAction, item->itemState);
  *result = TRUE;
  return true;
}

TEST_F(ButtonTest, OwnerDrawnButtonsAskTheParentToDrawEachChange) {
  SetHook(RecordDraw);
  HWND b = Button(BS_OWNERDRAW);
  g_draws.clear();
  Log().clear();
  // A synchronous repaint gives exactly one draw-entire request, preceded by one WM_CTLCOLORBTN to
  // the parent.
  RedrawWindow(b, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  ASSERT_EQ(g_draws.size(), 1u);
  EXPECT_EQ(g_draws[0].first, static_cast<UINT>(ODA_DRAWENTIRE));
  EXPECT_EQ(Count(WM_CTLCOLORBTN, m_parent), 1);  // asked first
  g_draws.clear();
  platform::display::headless::MouseDown(ScreenOf(b, 5, 5));
  platform::user::PumpPending();
  // The focus comes first, then the pressed look.
  ASSERT_GE(g_draws.size(), 2u);
  EXPECT_EQ(g_draws[0].first, static_cast<UINT>(ODA_FOCUS));
  // The press draws the selected look with the focus flag already set, because the focus draw came
  // first.
  EXPECT_EQ(g_draws[1], std::make_pair(static_cast<UINT>(ODA_SELECT), static_cast<UINT>(ODS_SELECTED | ODS_FOCUS)));
  g_draws.clear();
  platform::display::headless::MouseUp(ScreenOf(b, 5, 5));
  platform::user::PumpPending();
  ASSERT_FALSE(g_draws.empty());
  // The release redraws with selection cleared and only the focus flag left.
  EXPECT_EQ(g_draws[0], std::make_pair(static_cast<UINT>(ODA_SELECT), static_cast<UINT>(ODS_FOCUS)));
  EXPECT_EQ(SendMessageA(b, WM_GETDLGCODE, 0, 0), DLGC_BUTTON);
}

TEST_F(ButtonTest, GroupBoxesLetTheMouseThroughToWhatTheyFrame) {
  m_parent = MakeTop(0, 0, 300, 200);
  // The group box covers (0, 0) to (200, 150) in the parent, which includes the push button at y
  // 40.
  HWND group = CreateWindowExA(0, "Button", "Just dealt", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 0, 0, 200, 150, m_parent,
                               reinterpret_cast<HMENU>(1), nullptr, nullptr);
  HWND inside = Button(BS_PUSHBUTTON, 2, 40);
  ClickOn(inside);
  EXPECT_EQ(Count(WM_COMMAND, m_parent), 1);
  Log().clear();
  // (150, 120) is inside the group box but clear of the button (x 10 to 90, y 40 to 64). The press
  // reaches the parent itself.
  platform::display::headless::Click(ScreenOf(group, 150, 120));
  platform::user::PumpPending();
  EXPECT_EQ(Count(WM_LBUTTONDOWN, m_parent), 1);
}

// BM_CLICK on an enabled box checks it. Once the box is disabled, neither BM_CLICK nor a mouse
// click sends WM_COMMAND or changes the check.
TEST_F(ButtonTest, ClickMessageAndDisabledButtons) {
  HWND b = Button(BS_AUTOCHECKBOX);
  SendMessageA(b, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), BST_CHECKED);
  EnableWindow(b, FALSE);
  Log().clear();
  SendMessageA(b, BM_CLICK, 0, 0);
  ClickOn(b);
  EXPECT_EQ(Count(WM_COMMAND, m_parent), 0);
  EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), BST_CHECKED);
}

}  // namespace
}  // namespace user_test
