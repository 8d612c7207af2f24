// The edit control: its notifications (EN_CHANGE also after WM_SETTEXT for a single-line
// edit), typing through the keyboard, the limit, ES_NUMBER, selection messages, undo, the
// clipboard keys, read-only and multi-line scrolling.
#include <cstring>

#include "platform/clipboard/clipboard.h"
#include "platform/kernel/global_memory.h"
#include "user_fixture.h"

namespace user_test {
namespace {

namespace headless = platform::display::headless;

// Every edit is made as a child of one shared top window, so Notifications can read all edit
// traffic from that parent's WM_COMMANDs.
class EditTest : public UserTest {
 protected:
  HWND Edit(DWORD style = ES_AUTOHSCROLL, int width = 120, int height = 20) {
    // The parent is created on first use and reused afterwards; every edit gets control id 1002.
    if (!m_parent) m_parent = MakeTop(0, 0, 300, 300);
    HWND e = CreateWindowExA(WS_EX_CLIENTEDGE, "Edit", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 10, 10, width, height,
                             m_parent, reinterpret_cast<HMENU>(1002), nullptr, nullptr);
    // Pending messages from creation are pumped before the caller clears the log.
    platform::user::PumpPending();
    return e;
  }
  std::string Text(HWND e) {
    // Reads at most 255 characters plus the terminator.
    char buffer[256];
    GetWindowTextA(e, buffer, sizeof buffer);
    return buffer;
  }
  // Collects the notification code (the HIWORD of wParam) of each WM_COMMAND the parent logged, in
  // order.
  std::vector<WORD> Notifications() {
    std::vector<WORD> out;
    for (const Seen& s : Of(WM_COMMAND, m_parent)) out.push_back(HIWORD(s.wparam));
    return out;
  }
  HWND m_parent = nullptr;
};

// Copies the text and its terminator into a moveable global block and sets it as CF_TEXT.
// ASSERT_TRUE here returns from this function only, not from the calling test.
void PutOnClipboard(const char* text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, std::strlen(text) + 1);
  std::memcpy(GlobalLock(block), text, std::strlen(text) + 1);
  GlobalUnlock(block);
  SetClipboardData(CF_TEXT, block);
  CloseClipboard();
}

// Returns an empty string when the clipboard cannot be opened or holds no CF_TEXT.
std::string FromClipboard() {
  std::string text;
  if (!OpenClipboard(nullptr)) return text;
  if (HANDLE block = GetClipboardData(CF_TEXT)) {
    text = static_cast<const char*>(GlobalLock(block));
    GlobalUnlock(block);
  }
  CloseClipboard();
  return text;
}

TEST_F(EditTest, SettingTheTextNotifiesOnlySingleLineEdits) {
  HWND single = Edit();
  HWND multi = Edit(ES_MULTILINE | ES_READONLY, 120, 60);
  Log().clear();
  SetWindowTextA(single, "12");
  // For a single-line edit, WM_SETTEXT sends EN_UPDATE and then EN_CHANGE.
  EXPECT_EQ(Notifications(), (std::vector<WORD>{EN_UPDATE, EN_CHANGE}));
  Log().clear();
  SetWindowTextA(multi, "5BAR\r\nD1,D1,D1\r\n");
  EXPECT_TRUE(Notifications().empty());
  EXPECT_EQ(Text(multi), "5BAR\r\nD1,D1,D1\r\n");
  // Setting the text through WM_SETTEXT leaves the modify flag clear.
  EXPECT_FALSE(SendMessageA(single, EM_GETMODIFY, 0, 0));
}

TEST_F(EditTest, TypedKeysEditTheTextAndNotify) {
  HWND e = Edit();
  SetFocus(e);
  Log().clear();
  headless::Type("Deal 5");
  platform::user::PumpPending();
  EXPECT_EQ(Text(e), "Deal 5");
  EXPECT_EQ(Count(WM_COMMAND, m_parent), 12);  // EN_UPDATE and EN_CHANGE per character
  // The caret is at the end of "Deal 5". Left moves it before '5', Shift+Left selects the space,
  // and Backspace deletes it, giving "Deal5".
  Press(VK_LEFT);
  Press(VK_LEFT, {VK_SHIFT});
  Press(VK_BACK);
  EXPECT_EQ(Text(e), "Deal5");
  // Home and then Delete remove the first character, D.
  Press(VK_HOME);
  Press(VK_DELETE);
  EXPECT_EQ(Text(e), "eal5");
  EXPECT_TRUE(SendMessageA(e, EM_GETMODIFY, 0, 0));
  // Undo reverses only the last edit, so the D returns but the space does not.
  Press('Z', {VK_CONTROL});  // one step back
  EXPECT_EQ(Text(e), "Deal5");
}

TEST_F(EditTest, TheLimitCutsInsertionsAndSaysSo) {
  HWND e = Edit();
  // With a limit of 3, typing the fourth character is refused.
  SendMessageA(e, EM_LIMITTEXT, 3, 0);
  SetFocus(e);
  headless::Type("1234");
  // The log is cleared after queuing the keys, so it holds only what the pump delivers; the
  // refused '4' ends with EN_MAXTEXT.
  Log().clear();
  platform::user::PumpPending();
  EXPECT_EQ(Text(e), "123");
  EXPECT_EQ(Notifications().back(), EN_MAXTEXT);
  SendMessageA(e, EM_SETSEL, 0, -1);
  // Replacing the whole text is also cut to the limit: "98765" becomes "987".
  SendMessageA(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("98765"));
  EXPECT_EQ(Text(e), "987");
  // WM_SETTEXT is not limited.
  SetWindowTextA(e, "12345");
  EXPECT_EQ(Text(e), "12345");
}

TEST_F(EditTest, NumberAndCaseStylesFilterTypedCharacters) {
  struct Case {
    DWORD style;
    const char* typed;
    const char* expected;
  };
  // ES_NUMBER drops the letter, ES_UPPERCASE converts typed letters, and ES_READONLY takes
  // nothing.
  const Case cases[] = {{ES_AUTOHSCROLL | ES_NUMBER, "1a2", "12"},
                        {ES_AUTOHSCROLL | ES_UPPERCASE, "ab", "AB"},
                        {ES_AUTOHSCROLL | ES_READONLY, "ab", ""}};
  for (const Case& c : cases) {
    HWND e = Edit(c.style);
    SetFocus(e);
    headless::Type(c.typed);
    platform::user::PumpPending();
    EXPECT_EQ(Text(e), c.expected) << c.style;
    // Each edit is destroyed so the next case's edit, which has the same id 1002, is the only one.
    DestroyWindow(e);
  }
}

TEST_F(EditTest, SelectionMessagesFollowTheirConventions) {
  HWND e = Edit();
  SetWindowTextA(e, "abcdef");
  struct Case {
    int start;
    int end;
    DWORD sel_start;
    DWORD sel_end;
  };
  // A plain range is kept as given. 0,-1 selects all 6 characters, reversed 4,2 becomes 2,4, an
  // end of 99 is clamped to 6, and a start of -1 drops the selection, leaving 6,6.
  const Case cases[] = {{1, 3, 1, 3}, {0, -1, 0, 6}, {4, 2, 2, 4}, {2, 99, 2, 6}, {-1, 0, 6, 6}};
  for (const Case& c : cases) {
    SendMessageA(e, EM_SETSEL, static_cast<WPARAM>(c.start), c.end);
    DWORD start = 0;
    DWORD end = 0;
    LRESULT packed = SendMessageA(e, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, c.sel_start) << c.start << "," << c.end;
    EXPECT_EQ(end, c.sel_end) << c.start << "," << c.end;
    // The return value packs the start in the low word and the end in the high word.
    EXPECT_EQ(packed, MAKELONG(c.sel_start, c.sel_end));
  }
  SendMessageA(e, EM_SETSEL, 1, 3);
  Log().clear();
  // Replacing "bc" (positions 1 to 3) with "XY" gives "aXYdef".
  SendMessageA(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("XY"));
  EXPECT_EQ(Text(e), "aXYdef");
  EXPECT_EQ(Notifications(), (std::vector<WORD>{EN_UPDATE, EN_CHANGE}));
  EXPECT_TRUE(SendMessageA(e, EM_CANUNDO, 0, 0));
  SendMessageA(e, EM_UNDO, 0, 0);
  EXPECT_EQ(Text(e), "abcdef");
}

TEST_F(EditTest, ClipboardKeysCopyCutAndPaste) {
  HWND e = Edit();
  SetWindowTextA(e, "Ace of Spades");
  SetFocus(e);
  SendMessageA(e, EM_SETSEL, 0, 3);
  Press('C', {VK_CONTROL});
  EXPECT_EQ(FromClipboard(), "Ace");
  Press('X', {VK_CONTROL});
  EXPECT_EQ(Text(e), " of Spades");
  // The clipboard holds two lines, but only "King" should be pasted.
  PutOnClipboard("King\r\nignored");
  // Home puts the caret at 0, so the paste lands in front of " of Spades".
  Press(VK_HOME);
  Press('V', {VK_CONTROL});  // a single-line edit takes the first line
  EXPECT_EQ(Text(e), "King of Spades");
  // A read-only edit copies but takes nothing.
  SendMessageA(e, EM_SETREADONLY, TRUE, 0);
  SendMessageA(e, WM_PASTE, 0, 0);
  SendMessageA(e, WM_CLEAR, 0, 0);
  EXPECT_EQ(Text(e), "King of Spades");
}

TEST_F(EditTest, ColoursComeFromTheParentByState) {
  HWND e = Edit();
  struct Case {
    bool read_only;
    bool enabled;
    UINT message;
  };
  // An enabled, editable edit asks its parent with WM_CTLCOLOREDIT. A read-only or a disabled edit
  // uses WM_CTLCOLORSTATIC instead.
  const Case cases[] = {{false, true, WM_CTLCOLOREDIT}, {true, true, WM_CTLCOLORSTATIC}, {false, false, WM_CTLCOLORSTATIC}};
  for (const Case& c : cases) {
    SendMessageA(e, EM_SETREADONLY, c.read_only, 0);
    EnableWindow(e, c.enabled);
    platform::user::PumpPending();
    Log().clear();
    // RDW_UPDATENOW paints at once, so the colour message is logged before it is counted.
    RedrawWindow(e, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(Count(c.message, m_parent), 1) << c.message;
  }
}

TEST_F(EditTest, MultiLineTextWrapsAndScrolls) {
  HWND e = Edit(ES_MULTILINE | ES_READONLY | WS_VSCROLL, 140, 50);
  std::string text;
  // Twelve lines, each ending in CRLF; the final CRLF leaves an empty 13th line.
  for (int i = 1; i <= 12; ++i) text += "Line " + std::to_string(i) + "\r\n";
  SetWindowTextA(e, text.c_str());
  EXPECT_EQ(SendMessageA(e, EM_GETLINECOUNT, 0, 0), 13);
  EXPECT_EQ(SendMessageA(e, EM_LINEINDEX, 1, 0), 8);
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(e, SB_VERT, &info));
  EXPECT_EQ(info.nMax, 12);
  EXPECT_GT(info.nPage, 0u);
  SendMessageA(e, EM_LINESCROLL, 0, 4);
  EXPECT_EQ(SendMessageA(e, EM_GETFIRSTVISIBLELINE, 0, 0), 4);
  SendMessageA(e, WM_VSCROLL, SB_BOTTOM, 0);
  // SB_BOTTOM brings the last page into view, so the first visible line is 13 minus the page size.
  EXPECT_EQ(SendMessageA(e, EM_GETFIRSTVISIBLELINE, 0, 0), static_cast<LRESULT>(13 - info.nPage));
  SendMessageA(e, WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(GetScrollPos(e, SB_VERT), 0);
  // A long paragraph breaks at word boundaries to the width.
  SetWindowTextA(e, "Beware when adjusting this. This will change starting point. Really want to do it ?");
  EXPECT_GT(SendMessageA(e, EM_GETLINECOUNT, 0, 0), 2);
  char line[64] = {};
  *reinterpret_cast<WORD*>(line) = sizeof line - 1;
  LRESULT length = SendMessageA(e, EM_GETLINE, 0, reinterpret_cast<LPARAM>(line));
  EXPECT_EQ(std::string(line, static_cast<std::size_t>(length)).substr(0, 7), "Beware ");
}

TEST_F(EditTest, FocusNotifiesAndClickingPlacesTheCaret) {
  HWND e = Edit();
  SetWindowTextA(e, "0123456789");
  Log().clear();
  ClickOn(e);
  // Clicking focuses the edit, so EN_SETFOCUS is the first notification.
  EXPECT_EQ(Notifications().front(), EN_SETFOCUS);
  DWORD start = 0;
  DWORD end = 0;
  SendMessageA(e, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  // The click leaves an empty selection past position 0, so the click position placed the caret.
  EXPECT_EQ(start, end);
  EXPECT_GT(start, 0u);
  Log().clear();
  SetFocus(m_parent);
  // Moving the focus to the parent sends exactly one notification, EN_KILLFOCUS.
  EXPECT_EQ(Notifications(), (std::vector<WORD>{EN_KILLFOCUS}));
}

}  // namespace
}  // namespace user_test
