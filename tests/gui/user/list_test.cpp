// List boxes and combo boxes: owner-drawn items kept as data, selection by message (silent)
// and by the user (notified), the draw-item sequences, and the drop-down list.
#include <string>

#include "support/headless_host.h"
#include "user_fixture.h"

namespace user_test {
namespace {

namespace headless = platform::display::headless;

class ListTest : public UserTest {
 protected:
  // Every control is a child of one 400 x 300 top-level window made on first use and shares id
  // 1101. The pump lets work queued during creation run before the test reads the log.
  HWND Make(const char* cls, DWORD style, int height = 100) {
    if (!m_parent) m_parent = MakeTop(0, 0, 400, 300);
    HWND h = CreateWindowExA(0, cls, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 10, 10, 150, height, m_parent,
                             reinterpret_cast<HMENU>(1101), nullptr, nullptr);
    platform::user::PumpPending();
    return h;
  }
  // Gives the notification codes (high word of wparam) of the WM_COMMAND messages the parent has
  // logged since the last clear, in arrival order.
  std::vector<WORD> Notifications() {
    std::vector<WORD> out;
    for (const Seen& s : Of(WM_COMMAND, m_parent)) out.push_back(HIWORD(s.wparam));
    return out;
  }
  HWND m_parent = nullptr;
};

// One WM_DRAWITEM as the parent saw it: which item, why it was drawn, and its state flags.
struct Draw {
  UINT item;
  UINT action;
  UINT state;
};
// The hooks here capture nothing, so what they see is kept in globals.
std::vector<Draw> g_draws;
UINT g_measured_height = 0;

// WM_MEASUREITEM is only recorded and left to the default handling by returning false. WM_DRAWITEM
// is recorded and claimed, so nothing else draws the item.
bool OwnerDraw(HWND, UINT message, WPARAM, LPARAM lparam, LRESULT* result) {
  if (message == WM_MEASUREITEM) {
    g_measured_height = reinterpret_cast<MEASUREITEMSTRUCT*>(lparam)->itemHeight;
    return false;
  }
  if (message != WM_DRAWITEM) return false;
  const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
  g_draws.push_back(Draw{item->itemID, item->itemAction, item->itemState});
  *result = TRUE;
  return true;
}

// Each insert goes in at index 0 and pushes the others down, so the list ends reversed: NESW,
// NEWS, SWEN. Without LBS_HASSTRINGS each item keeps the pointer it was given, which stays valid
// because the array is static.
TEST_F(ListTest, OwnerDrawnItemsKeepTheirDataInInsertionOrder) {
  SetHook(OwnerDraw);
  HWND list = Make("ListBox", LBS_OWNERDRAWFIXED | LBS_NOTIFY);
  EXPECT_GT(g_measured_height, 0u);
  static const char* const kOrders[] = {"SWEN", "NEWS", "NESW"};
  for (const char* order : kOrders) SendMessageA(list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(order));
  ASSERT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 3);
  EXPECT_STREQ(reinterpret_cast<const char*>(SendMessageA(list, LB_GETITEMDATA, 0, 0)), "NESW");
  EXPECT_STREQ(reinterpret_cast<const char*>(SendMessageA(list, LB_GETITEMDATA, 2, 0)), "SWEN");
  LPARAM data = 0;
  // For an owner-drawn list without strings, LB_GETTEXT copies the item data itself into the
  // buffer and returns the number of bytes copied, the size of an LPARAM.
  EXPECT_EQ(SendMessageA(list, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(&data)), static_cast<LRESULT>(sizeof data));
  EXPECT_STREQ(reinterpret_cast<const char*>(data), "NEWS");
}

TEST_F(ListTest, SetCurSelIsSilentAndOutOfRangeLeavesNoSelection) {
  HWND list = Make("ListBox", LBS_NOTIFY | LBS_HASSTRINGS);
  for (const char* s : {"5 bars", "7 bars"}) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  Log().clear();
  EXPECT_EQ(SendMessageA(list, LB_SETCURSEL, 1, 0), 1);
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1);
  // An index past the end fails and also clears the selection, as the next line checks. Passing -1
  // clears it too and reports LB_ERR.
  EXPECT_EQ(SendMessageA(list, LB_SETCURSEL, 5, 0), LB_ERR);
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR);
  EXPECT_EQ(SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0), LB_ERR);
  EXPECT_TRUE(Notifications().empty());
  // LB_FINDSTRING matches a prefix, so "7" finds "7 bars" at index 1. The exact search needs the
  // whole text, so it fails.
  EXPECT_EQ(SendMessageA(list, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("7")), 1);
  EXPECT_EQ(SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("7")), LB_ERR);
  EXPECT_EQ(SendMessageA(list, LB_DELETESTRING, 7, 0), LB_ERR);
}

TEST_F(ListTest, UserSelectionNotifiesAndRedrawsOldAndNewItems) {
  SetHook(OwnerDraw);
  HWND list = Make("ListBox", LBS_OWNERDRAWFIXED | LBS_NOTIFY);
  for (const char* s : {"a", "b", "c"}) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  SendMessageA(list, LB_SETCURSEL, 0, 0);
  SetFocus(list);
  platform::user::PumpPending();
  g_draws.clear();
  Log().clear();
  // Moving from item 0 to item 1 redraws the old item unselected, then the new one as selected and
  // focused, and tells the parent once.
  Press(VK_DOWN);
  EXPECT_EQ(Notifications(), (std::vector<WORD>{LBN_SELCHANGE}));
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1);
  ASSERT_EQ(g_draws.size(), 2u);
  EXPECT_EQ(g_draws[0].item, 0u);
  EXPECT_EQ(g_draws[0].action, static_cast<UINT>(ODA_SELECT));
  EXPECT_EQ(g_draws[0].state & ODS_SELECTED, 0u);
  EXPECT_EQ(g_draws[1].item, 1u);
  EXPECT_EQ(g_draws[1].state, static_cast<UINT>(ODS_SELECTED | ODS_FOCUS));
  // A click selects what is under it.
  RECT item;
  // The item rectangle is in client coordinates. Adding (5, 2) puts the click inside item 2 before
  // ScreenOf converts the point for the desktop.
  SendMessageA(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&item));
  headless::Click(ScreenOf(list, item.left + 5, item.top + 2));
  platform::user::PumpPending();
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 2);
}

// What the parent returns for WM_VKEYTOITEM.
LRESULT g_key_answer = -1;

bool AnswerKeys(HWND, UINT message, WPARAM, LPARAM, LRESULT* result) {
  if (message != WM_VKEYTOITEM) return false;
  *result = g_key_answer;
  return true;
}

TEST_F(ListTest, ListsThatWantKeyboardInputAskTheirParentFirst) {
  SetHook(AnswerKeys);
  HWND list = Make("ListBox", LBS_WANTKEYBOARDINPUT);
  for (const char* s : {"a", "b", "c", "d", "e"}) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  SetFocus(list);
  struct Case {
    LRESULT answer;
    int selected;
  };
  // -2: the parent handled the key; -1: the list moves as usual; 3: the list moves from item 3.
  const Case cases[] = {{-2, 1}, {-1, 2}, {3, 4}};
  // Each case starts from item 1, so the parent is always asked about the key at item 1. With the
  // answer 3 the list moves down from item 3 to item 4.
  for (const Case& c : cases) {
    SendMessageA(list, LB_SETCURSEL, 1, 0);
    g_key_answer = c.answer;
    Log().clear();
    Press(VK_DOWN);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), c.selected) << c.answer;
    std::vector<Seen> asked = Of(WM_VKEYTOITEM, m_parent);
    ASSERT_EQ(asked.size(), 1u) << c.answer;
    EXPECT_EQ(LOWORD(asked[0].wparam), VK_DOWN);
    EXPECT_EQ(HIWORD(asked[0].wparam), 1);  // the item the key meets
    // lparam names the list that asks.
    EXPECT_EQ(asked[0].lparam, reinterpret_cast<LPARAM>(list));
  }
  // Without the style the parent is not asked.
  HWND plain = CreateWindowExA(0, "ListBox", "", WS_CHILD | WS_VISIBLE, 200, 10, 100, 80, m_parent, nullptr, nullptr, nullptr);
  SendMessageA(plain, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("a"));
  SetFocus(plain);
  Log().clear();
  Press(VK_DOWN);
  // The count covers every window in the log, so no window at all was asked.
  EXPECT_EQ(Count(WM_VKEYTOITEM), 0);
}

TEST_F(ListTest, AnEmptyFocusedListDrawsOnlyAFocusRectangle) {
  SetHook(OwnerDraw);
  HWND list = Make("ListBox", LBS_OWNERDRAWFIXED);
  g_draws.clear();
  SetFocus(list);
  platform::user::PumpPending();
  ASSERT_FALSE(g_draws.empty());
  // With no items the list still draws the focus, as item -1 with ODA_FOCUS as the last draw.
  EXPECT_EQ(g_draws.back().item, static_cast<UINT>(-1));
  EXPECT_EQ(g_draws.back().action, static_cast<UINT>(ODA_FOCUS));
}

// WS_VSCROLL on a drop-down list is for its list: the closed combo shows no bar of its own.
TEST_F(ListTest, ADropDownListsScrollBarIsItsListsNotItsOwn) {
  HWND combo = Make("ComboBox", CBS_DROPDOWNLIST | WS_VSCROLL, 120);
  for (int i = 0; i < 20; ++i) {
    const std::string item = "Type " + std::to_string(i);
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
  }
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
  RECT window, client;
  GetWindowRect(combo, &window);
  GetClientRect(combo, &client);
  // The client area takes the full width of the window, with no room kept for a bar.
  EXPECT_EQ(client.right, window.right - window.left) << "no room kept for a bar beside the closed combo";
  EXPECT_EQ(GetWindowLongA(combo, GWL_STYLE) & WS_VSCROLL, 0);
  ClickOn(combo);
  HWND list = test_support::FindTopLevel("ComboLBox");
  ASSERT_NE(list, nullptr);
  EXPECT_NE(GetWindowLongA(list, GWL_STYLE) & WS_VSCROLL, 0) << "the open list scrolls its twenty items";
  // The highlight moved by keys stays in view.
  RECT dropped;
  SendMessageA(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
  // The rows that fit are the dropped height less 2 pixels, divided by the item height. For
  // example, a 122-pixel drop with 15-pixel items gives 8 rows, so End scrolls to 20 - 8 = 12, the
  // top index that shows the last item.
  int rows = (dropped.bottom - dropped.top - 2) / static_cast<int>(SendMessageA(combo, CB_GETITEMHEIGHT, 0, 0));
  Press(VK_END);
  EXPECT_EQ(GetScrollPos(list, SB_VERT), 20 - rows);
  Press(VK_HOME);
  EXPECT_EQ(GetScrollPos(list, SB_VERT), 0);
  Press(VK_ESCAPE);
}

TEST_F(ListTest, DropDownListsOpenChooseAndClose) {
  HWND combo = Make("ComboBox", CBS_DROPDOWNLIST, 120);
  for (const char* s : {"Spades", "Hearts", "Diamonds", "Clubs"}) SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  RECT r;
  GetWindowRect(combo, &r);
  // The field alone is shorter than the 120 pixels asked for.
  EXPECT_LT(r.bottom - r.top, 120);  // the field only; the list drops below it
  Log().clear();
  ClickOn(combo);
  ASSERT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
  RECT dropped;
  SendMessageA(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
  int item = static_cast<int>(SendMessageA(combo, CB_GETITEMHEIGHT, 0, 0));
  // Aims at the middle of the third row (index 2). With 16-pixel items that is top + 1 + 32 + 8 =
  // top + 41, inside the row spanning 33 to 48.
  headless::Click(POINT{dropped.left + 10, dropped.top + 1 + item * 2 + item / 2});
  platform::user::PumpPending();
  EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);
  // The click also gives the combo focus, so CBN_SETFOCUS comes first. The choice is confirmed and
  // the list closed before the selection change is reported.
  EXPECT_EQ(Notifications(), (std::vector<WORD>{CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}));
  char text[16];
  GetWindowTextA(combo, text, sizeof text);
  EXPECT_STREQ(text, "Diamonds");
  // Esc closes without a change; arrows on the closed box select at once.
  Log().clear();
  // F4 drops the list and Down only moves the highlight, so Esc leaves the selection at 2.
  Press(VK_F4);
  Press(VK_DOWN);
  Press(VK_ESCAPE);
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);
  Press(VK_DOWN);
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 3);
  EXPECT_EQ(Notifications().back(), CBN_SELCHANGE);
  Log().clear();
  // Setting the selection by message sends no notification.
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
  EXPECT_TRUE(Notifications().empty());
}

// While the list is dropped, Enter and Esc are the list's: Enter takes the highlighted item,
// Esc closes the list and keeps the selection; with the list closed they are the dialog's.
TEST_F(ListTest, EnterAndEscapeInADialogGoToADroppedList) {
  constexpr int kCombo = 1101;
  HWND dialog = MakeDialog(Template({platform::user::DialogItem{"ComboBox", "", kCombo, CBS_DROPDOWNLIST | WS_VSCROLL | WS_VISIBLE | WS_TABSTOP,
                                                                0, 10, 10, 100, 60}}));
  // Claiming IDOK and IDCANCEL keeps the default handling from ending the dialog. The commands
  // still reach the log, where heard reads them.
  SetHook([](HWND, UINT message, WPARAM wparam, LPARAM, LRESULT* result) {
    *result = TRUE;
    return message == WM_COMMAND && (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL);  // the dialog stays
  });
  HWND combo = GetDlgItem(dialog, kCombo);
  for (const char* s : {"Spades", "Hearts", "Diamonds", "Clubs"}) SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  SetFocus(combo);
  // Splits the dialog's WM_COMMAND messages: from the combo it gives notification codes, from
  // anything else the command ids such as IDOK.
  auto heard = [&](bool from_combo) {
    std::vector<WORD> out;
    for (const Seen& s : Of(WM_COMMAND, dialog)) {
      if ((LOWORD(s.wparam) == kCombo) == from_combo) out.push_back(from_combo ? HIWORD(s.wparam) : LOWORD(s.wparam));
    }
    return out;
  };
  struct Case {
    const char* what;
    std::vector<UINT> keys;  // pressed after F4 dropped the list
    int selection;
    std::vector<WORD> notifications;
  };
  // Each case starts on Hearts (1). Down highlights Diamonds (2), and 'C' highlights Clubs (3).
  // Esc keeps 1, and Enter takes the highlighted item.
  const Case cases[] = {
      {"escape", {VK_DOWN, VK_ESCAPE}, 1, {CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}},
      {"a letter, then escape", {'C', VK_ESCAPE}, 1, {CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}},
      {"enter", {VK_DOWN, VK_RETURN}, 2, {CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}},
      {"a letter, then enter", {'C', VK_RETURN}, 3, {CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}},
  };
  for (const Case& c : cases) {
    SendMessageA(combo, CB_SETCURSEL, 1, 0);
    Log().clear();
    Press(VK_F4);
    ASSERT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0)) << c.what;
    for (UINT key : c.keys) Press(key);
    EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0)) << c.what;
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), c.selection) << c.what;
    EXPECT_EQ(heard(true), c.notifications) << c.what;
    EXPECT_TRUE(heard(false).empty()) << c.what;
    // Closing the list leaves focus on the combo.
    EXPECT_EQ(GetFocus(), combo) << c.what;
  }
  // An empty list closes too.
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  Log().clear();
  // F4 on the empty list drops it, and Esc closes it without reaching the dialog.
  Press(VK_F4);
  Press(VK_ESCAPE);
  EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_TRUE(heard(false).empty());
  // Closed, both keys are the dialog's.
  Press(VK_RETURN);
  Press(VK_ESCAPE);
  // Return reaches the dialog as IDOK and Esc as IDCANCEL, in the order pressed.
  EXPECT_EQ(heard(false), (std::vector<WORD>{IDOK, IDCANCEL}));
}

}  // namespace
}  // namespace user_test
