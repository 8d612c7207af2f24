// The dialog manager: dialogs from templates in dialog units, WM_INITDIALOG and showing,
// child dialogs, the item helpers, keyboard navigation through IsDialogMessage, the
// default button, and modal dialogs with their loops.
#include "platform/clock/clock.h"
#include "user_fixture.h"

namespace user_test {
namespace {

using platform::user::DialogItem;
using platform::user::DialogTemplate;

// Adds nothing to UserTest; it only groups the dialog tests under one fixture name.
class DialogTest : public UserTest {};

// Makes a 50 by 14 dialog-unit button item. WS_VISIBLE is always added, but WS_TABSTOP comes only
// from the default style, so a caller passing its own style must include it.
DialogItem Push(int id, const char* text, short x, short y, DWORD style = BS_PUSHBUTTON | WS_TABSTOP) {
  return DialogItem{"Button", text, id, style | WS_VISIBLE, 0, x, y, 50, 14};
}

// Makes an empty 60 by 12 dialog-unit edit item. It is always a tab stop, which the Tab-walk test
// counts on.
DialogItem EditItem(int id, short x, short y) {
  return DialogItem{"Edit", "", id, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0, x, y, 60, 12};
}

// Makes an automatic radio button at x 10, 80 by 10 units. Only the group's first member is given
// WS_GROUP or WS_TABSTOP through extra, so Tab stops once per group and arrows move inside it.
DialogItem Radio(int id, const char* text, short y, DWORD extra = 0) {
  return DialogItem{"Button", text, id, BS_AUTORADIOBUTTON | WS_VISIBLE | extra, 0, 10, y, 80, 10};
}

TEST_F(DialogTest, ControlsAreCreatedInTemplateOrderInDialogUnits) {
  HWND dialog = MakeDialog(Template({EditItem(1002, 10, 20), Push(IDOK, "OK", 100, 80), Push(IDCANCEL, "Cancel", 150, 80)}));
  ASSERT_NE(dialog, nullptr);
  HWND edit = GetDlgItem(dialog, 1002);
  // The first child is the first template item and its next sibling is the second, so the z-order
  // follows the template order.
  EXPECT_EQ(GetWindow(dialog, GW_CHILD), edit);
  EXPECT_EQ(GetWindow(edit, GW_HWNDNEXT), GetDlgItem(dialog, IDOK));
  // The edit's rectangle in dialog units: x from 10 to 70 (10 plus width 60), y from 20 to 32 (20
  // plus height 12). MapDialogRect turns it into pixels with the dialog's font.
  RECT expected{10, 20, 70, 32};
  MapDialogRect(dialog, &expected);
  RECT actual;
  GetWindowRect(edit, &actual);
  // GetWindowRect gives screen coordinates, so the corner is mapped into the dialog's client area
  // before it is compared with the mapped template position.
  POINT corner{actual.left, actual.top};
  ScreenToClient(dialog, &corner);
  EXPECT_EQ(corner.x, expected.left);
  EXPECT_EQ(corner.y, expected.top);
  EXPECT_EQ(actual.right - actual.left, expected.right - expected.left);
  RECT client;
  GetClientRect(dialog, &client);
  // The test expects Template to build a 200 by 120 dialog-unit dialog whose client area is
  // exactly that size in pixels.
  RECT size{0, 0, 200, 120};
  MapDialogRect(dialog, &size);
  EXPECT_EQ(client.right, size.right);
  EXPECT_EQ(client.bottom, size.bottom);
  // The dialog's font went to every control.
  EXPECT_EQ(SendMessageA(edit, WM_GETFONT, 0, 0), SendMessageA(dialog, WM_GETFONT, 0, 0));
  // A zero font on both would let the equality above pass without any font having been handed on.
  EXPECT_NE(SendMessageA(dialog, WM_GETFONT, 0, 0), 0);
}

TEST_F(DialogTest, InitDialogComesBeforeTheShowingAndDecidesTheFocus) {
  // The DS_CONTROL child style makes the dialog a page inside parent rather than a top-level
  // window.
  DialogTemplate t = Template({EditItem(1002, 10, 20), Push(IDOK, "OK", 100, 80)}, WS_CHILD | WS_VISIBLE | DS_CONTROL | DS_SETFONT);
  HWND parent = MakeTop(0, 0, 400, 300);
  HWND page = MakeDialog(t, parent);
  // Only the page's WM_INITDIALOG and WM_SHOWWINDOW are kept, in logged order, so the test can
  // check that initialisation comes first.
  std::vector<UINT> order;
  for (const Seen& s : Log()) {
    if (s.hwnd == page && (s.message == WM_INITDIALOG || s.message == WM_SHOWWINDOW)) order.push_back(s.message);
  }
  EXPECT_EQ(order, (std::vector<UINT>{WM_INITDIALOG, WM_SHOWWINDOW}));
  // No hook is set yet, and the test expects the first tab stop, the edit, to get the focus.
  EXPECT_EQ(GetFocus(), GetDlgItem(page, 1002));
  // The page must carry WS_EX_CONTROLPARENT; the Tab test below relies on the walk descending into
  // such a page.
  EXPECT_NE(GetWindowLongA(page, GWL_EXSTYLE) & WS_EX_CONTROLPARENT, 0);
  // A procedure answering FALSE keeps the focus where it put it (here: nowhere new).
  SetFocus(nullptr);
  // The hook answers only WM_INITDIALOG, with FALSE; every other message falls through.
  SetHook([](HWND, UINT message, WPARAM, LPARAM, LRESULT* result) {
    if (message != WM_INITDIALOG) return false;
    *result = FALSE;
    return true;
  });
  // With WS_VISIBLE cleared the second dialog is created but never shown.
  t.style &= ~static_cast<DWORD>(WS_VISIBLE);
  HWND quiet = MakeDialog(t, parent);
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_FALSE(IsWindowVisible(quiet));
}

TEST_F(DialogTest, ItemHelpersReadAndWriteControls) {
  HWND dialog = MakeDialog(Template({EditItem(1002, 10, 20), Radio(10, "A", 40, WS_GROUP), Radio(11, "B", 52), Radio(12, "C", 64),
                                     DialogItem{"Button", "Check", 20, BS_AUTOCHECKBOX | WS_VISIBLE | WS_GROUP, 0, 10, 80, 60, 10}}));
  // SetDlgItemInt takes an unsigned value, so -42 goes through UINT; the signed flag TRUE formats
  // it back as "-42".
  EXPECT_TRUE(SetDlgItemInt(dialog, 1002, static_cast<UINT>(-42), TRUE));
  BOOL ok = FALSE;
  // The unsigned result is cast to int, because -42 comes back as its two's complement.
  EXPECT_EQ(static_cast<int>(GetDlgItemInt(dialog, 1002, &ok, TRUE)), -42);
  EXPECT_TRUE(ok);
  struct Case {
    const char* text;
    BOOL is_signed;
    bool ok;
    UINT value;
  };
  // Unsigned parsing accepts surrounding spaces and exactly 4294967295. Empty text, trailing
  // letters, a minus sign and 4294967296 (one past that) each fail with value 0.
  const Case cases[] = {{" 17 ", FALSE, true, 17}, {"", FALSE, false, 0}, {"12a", FALSE, false, 0},
                        {"-1", FALSE, false, 0},   {"4294967296", FALSE, false, 0}, {"4294967295", FALSE, true, 4294967295u}};
  for (const Case& c : cases) {
    SetDlgItemTextA(dialog, 1002, c.text);
    EXPECT_EQ(GetDlgItemInt(dialog, 1002, &ok, c.is_signed), c.value) << c.text;
    EXPECT_EQ(ok != FALSE, c.ok) << c.text;
  }
  // An 8-byte buffer holds 7 characters plus the terminator, so the 11 characters of "overflowing"
  // are cut to "overflo" and 7 is returned.
  char buffer[8];
  SetDlgItemTextA(dialog, 1002, "overflowing");
  EXPECT_EQ(GetDlgItemTextA(dialog, 1002, buffer, sizeof buffer), 7u);
  EXPECT_STREQ(buffer, "overflo");
  // Checks 11 and unchecks every other button from 10 to 12.
  CheckRadioButton(dialog, 10, 12, 11);
  EXPECT_EQ(IsDlgButtonChecked(dialog, 10), 0u);
  EXPECT_EQ(IsDlgButtonChecked(dialog, 11), 1u);
  CheckDlgButton(dialog, 20, BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dialog, 20), 1u);
  // An unknown id gives no window, and a message sent to it returns 0.
  EXPECT_EQ(GetDlgItem(dialog, 999), nullptr);
  EXPECT_EQ(SendDlgItemMessageA(dialog, 999, WM_GETTEXTLENGTH, 0, 0), 0);
}

TEST_F(DialogTest, TabAndShiftTabWalkTheTabStopsAcrossChildDialogs) {
  // The outer dialog holds edit 1 and button 2. The page, a child dialog, adds edit 3, a static,
  // and edit 4.
  HWND dialog = MakeDialog(Template({EditItem(1, 10, 10), Push(2, "Two", 10, 30)}));
  // The static has id -1 and no WS_TABSTOP, so Tab skips it.
  DialogTemplate page_template = Template({EditItem(3, 0, 0), DialogItem{"Static", "label", -1, WS_VISIBLE, 0, 0, 20, 40, 8}, EditItem(4, 0, 30)},
                                          WS_CHILD | WS_VISIBLE | DS_CONTROL | DS_SETFONT);
  // A page x of 80 units puts the page to the right of the outer controls, which end at x 60.
  page_template.x = 80;
  HWND page = MakeDialog(page_template, dialog);
  SetFocus(GetDlgItem(dialog, 1));
  std::vector<int> seen;
  // From edit 1 the four Tabs visit button 2, then edit 3 in the page, then edit 4 past the
  // static, then wrap back to edit 1 in the outer dialog.
  for (int i = 0; i < 4; ++i) {
    Press(VK_TAB);
    seen.push_back(GetDlgCtrlID(GetFocus()));
  }
  EXPECT_EQ(seen, (std::vector<int>{2, 3, 4, 1}));
  // Shift+Tab from edit 1 wraps backwards into the page's last tab stop.
  Press(VK_TAB, {VK_SHIFT});
  EXPECT_EQ(GetFocus(), GetDlgItem(page, 4));
  // Tabbing into an edit selects its text.
  SetDlgItemTextA(dialog, 1, "abc");
  // The focus is on edit 4, so Tab wraps to edit 1, whose three characters should then be selected
  // from 0 to 3.
  Press(VK_TAB);
  // Start is above end so that an EM_GETSEL that filled nothing cannot pass as the 0..3 selection.
  DWORD start = 1;
  DWORD end = 0;
  SendMessageA(GetDlgItem(dialog, 1), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 3u);
}

// Hiding a window that holds the focus hands the focus to its parent: a plain child's
// parent keeps it; a dialog passes it on to its first tab stop. Space then presses nothing
// on the hidden page.
TEST_F(DialogTest, HidingAWindowWithTheFocusHandsTheFocusToItsParent) {
  HWND top = MakeTop(0, 0, 300, 200);
  HWND child = MakeChild(top, 1, 10, 10, 50, 20);
  SetFocus(child);
  ShowWindow(child, SW_HIDE);
  EXPECT_EQ(GetFocus(), top);

  // The page's only button gets the focus. Hiding the page should move the focus through it to the
  // outer dialog's first tab stop, button 1.
  HWND dialog = MakeDialog(Template({Push(1, "Pages", 10, 10)}));
  DialogTemplate page_template = Template({Push(5, "Setup", 0, 0)}, WS_CHILD | WS_VISIBLE | DS_CONTROL | DS_SETFONT);
  page_template.x = 80;
  HWND page = MakeDialog(page_template, dialog);
  SetFocus(GetDlgItem(page, 5));
  ShowWindow(page, SW_HIDE);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 1));
  // Every WM_COMMAND is answered TRUE, so the log shows which dialog received the press.
  SetHook([](HWND, UINT message, WPARAM, LPARAM, LRESULT* result) {
    *result = TRUE;
    return message == WM_COMMAND;
  });
  // The log is cleared so that only the commands caused by Space are counted.
  Log().clear();
  Press(VK_SPACE);
  EXPECT_EQ(Count(WM_COMMAND, page), 0);
  EXPECT_EQ(Count(WM_COMMAND, dialog), 1) << "the key went to the visible button";
}

TEST_F(DialogTest, ArrowsMoveWithinAGroupAndCheckAutomaticRadioButtons) {
  // A three-radio group is led by A, which has WS_GROUP and WS_TABSTOP. OK opens a new group, so
  // the arrows never leave the radios.
  HWND dialog = MakeDialog(Template({Radio(10, "A", 10, WS_GROUP | WS_TABSTOP), Radio(11, "B", 22), Radio(12, "C", 34),
                                     Push(IDOK, "OK", 100, 80, BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP)}));
  SetFocus(GetDlgItem(dialog, 10));
  // Down moves to B and checks it, because it is an automatic radio button.
  Press(VK_DOWN);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 11));
  EXPECT_EQ(IsDlgButtonChecked(dialog, 11), 1u);
  Press(VK_DOWN);
  Press(VK_DOWN);  // wraps within the group
  // After B, the first Down reaches C and the second wraps to A. A is checked and B cleared,
  // because automatic radios uncheck the rest of their group.
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 10));
  EXPECT_EQ(IsDlgButtonChecked(dialog, 10), 1u);
  EXPECT_EQ(IsDlgButtonChecked(dialog, 11), 0u);
  // Up from A wraps back to the group's last member, C.
  Press(VK_UP);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 12));
}

TEST_F(DialogTest, EnterPressesTheDefaultButtonAndEscapeCancels) {
  // OK is a plain push button and Go (id 7) is BS_DEFPUSHBUTTON, so 7 is the default id even
  // though an IDOK button exists.
  HWND dialog = MakeDialog(Template({EditItem(1002, 10, 10), Push(IDOK, "OK", 100, 80, BS_PUSHBUTTON | WS_TABSTOP),
                                     Push(7, "Go", 40, 80, BS_DEFPUSHBUTTON | WS_TABSTOP), Push(IDCANCEL, "Cancel", 150, 80)}));
  // The hook answers TRUE for IDOK and IDCANCEL commands only; they still reach the log, which the
  // loop reads back.
  SetHook([](HWND, UINT message, WPARAM wparam, LPARAM, LRESULT* result) {
    *result = TRUE;
    return message == WM_COMMAND && (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL);
  });
  SetFocus(GetDlgItem(dialog, 1002));
  // DM_GETDEFID packs the default id in the low word and DC_HASDEFID in the high word, here
  // MAKELONG(7, DC_HASDEFID).
  EXPECT_EQ(SendMessageA(dialog, DM_GETDEFID, 0, 0), MAKELONG(7, DC_HASDEFID));
  struct Case {
    const char* what;
    void (*setup)(HWND);
    UINT key;
    int expected;
  };
  // Enter in an edit sends the default id 7. Enter on a focused push button sends that button's
  // id. Escape sends IDCANCEL. The last case moves the default to IDCANCEL and never moves it
  // back, so it must stay last or the first case would get IDCANCEL.
  const Case cases[] = {
      {"enter in an edit", [](HWND d) { SetFocus(GetDlgItem(d, 1002)); }, VK_RETURN, 7},
      {"enter on a push button", [](HWND d) { SetFocus(GetDlgItem(d, IDOK)); }, VK_RETURN, IDOK},
      {"escape", [](HWND d) { SetFocus(GetDlgItem(d, 1002)); }, VK_ESCAPE, IDCANCEL},
      {"enter with the default moved", [](HWND d) {
         SendMessageA(d, DM_SETDEFID, IDCANCEL, 0);
         SetFocus(GetDlgItem(d, 1002));
       }, VK_RETURN, IDCANCEL},
  };
  for (const Case& c : cases) {
    c.setup(dialog);
    Log().clear();
    Press(c.key);
    std::vector<Seen> commands = Of(WM_COMMAND, dialog);
    // ASSERT ends the test when the count is not one, before commands[0] could be read from an
    // empty vector.
    ASSERT_EQ(commands.size(), 1u) << c.what;
    EXPECT_EQ(LOWORD(commands[0].wparam), c.expected) << c.what;
  }
}

TEST_F(DialogTest, TheDefaultLookFollowsTheFocusButSparesOwnerDrawnButtons) {
  // IDOK is the template's default button; 8 is a plain push button and 9 is owner-drawn.
  HWND dialog = MakeDialog(Template({EditItem(1002, 10, 10), Push(IDOK, "OK", 100, 80, BS_DEFPUSHBUTTON | WS_TABSTOP),
                                     Push(8, "Other", 40, 80), Push(9, "Drawn", 40, 60, BS_OWNERDRAW | WS_TABSTOP)}));
  // BS_TYPEMASK keeps only the button-kind bits of the style, so kind yields BS_PUSHBUTTON,
  // BS_DEFPUSHBUTTON or BS_OWNERDRAW.
  auto kind = [&](int id) { return GetWindowLongA(GetDlgItem(dialog, id), GWL_STYLE) & BS_TYPEMASK; };
  // Focusing a plain push button gives it the default look and takes that look from IDOK.
  SetFocus(GetDlgItem(dialog, 8));
  EXPECT_EQ(kind(8), BS_DEFPUSHBUTTON);
  EXPECT_EQ(kind(IDOK), BS_PUSHBUTTON);
  // A focused owner-drawn button keeps its own kind. The default look goes back to the template
  // default, IDOK, and button 8 loses it.
  SetFocus(GetDlgItem(dialog, 9));
  EXPECT_EQ(kind(9), BS_OWNERDRAW);
  EXPECT_EQ(kind(IDOK), BS_DEFPUSHBUTTON);
  EXPECT_EQ(kind(8), BS_PUSHBUTTON);
}

// Pages in a dialog, as a program with a button per page has them: a button shows the
// default frame only while Enter would press it. A page made hidden takes no focus and
// frames nothing; the page the focus leaves for a button outside it keeps no frame, and its
// default button shows one only while the focus is inside it.
TEST_F(DialogTest, TheDefaultFrameShowsOnlyWhereEnterWouldPress) {
  // The outer dialog holds button 1. A visible page at x 80 holds edit 3 and push button 4, and a
  // hidden page holds Roller 6 and the default button Exercise 7.
  HWND dialog = MakeDialog(Template({Push(1, "Page", 10, 10)}));
  DialogTemplate page_template =
      Template({EditItem(3, 0, 0), Push(4, "Defaults", 0, 20)}, WS_CHILD | WS_VISIBLE | DS_CONTROL | DS_SETFONT);
  page_template.x = 80;
  HWND page = MakeDialog(page_template, dialog);
  // The focus is placed before the hidden page is made, so the check below shows that creating
  // that page did not take it.
  SetFocus(GetDlgItem(dialog, 1));
  // The same template object is reused; clearing WS_VISIBLE and swapping the items turns it into
  // the hidden page.
  page_template.style &= ~static_cast<DWORD>(WS_VISIBLE);
  page_template.items = {Push(6, "Roller", 0, 0), Push(7, "Exercise", 0, 20, BS_DEFPUSHBUTTON | WS_TABSTOP)};
  HWND hidden = MakeDialog(page_template, dialog);
  auto framed = [](HWND d, int id) {
    return (GetWindowLongA(GetDlgItem(d, id), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
  };

  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 1)) << "the hidden page took the focus";
  EXPECT_FALSE(framed(hidden, 6));
  EXPECT_FALSE(framed(hidden, 7)) << "a default button framed without the focus in its page";
  // The hidden page still records 7 as its default id, even though no frame is shown.
  EXPECT_EQ(SendMessageA(hidden, DM_GETDEFID, 0, 0), MAKELONG(7, DC_HASDEFID));

  SetFocus(GetDlgItem(page, 3));
  // Tab from edit 3 onto push button 4 frames that button, because Enter would now press it.
  Press(VK_TAB);
  EXPECT_EQ(GetFocus(), GetDlgItem(page, 4));
  EXPECT_TRUE(framed(page, 4));
  // Button 4 is the page's last tab stop, so Tab leaves the page for outer button 1.
  Press(VK_TAB);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 1));
  EXPECT_TRUE(framed(dialog, 1));
  EXPECT_FALSE(framed(page, 4)) << "the page the focus left kept its frame";

  // The page's default button, set while the focus is outside the page, shows once the
  // focus is in the page, on a control that is no push button.
  SendMessageA(page, DM_SETDEFID, 4, 0);
  EXPECT_FALSE(framed(page, 4));
  SetFocus(GetDlgItem(page, 3));
  EXPECT_TRUE(framed(page, 4));
  // Only one button shows the frame at a time, so outer button 1 loses it once the focus is inside
  // the page.
  EXPECT_FALSE(framed(dialog, 1));

  // Hiding the page that holds the focus passes the focus to the outer dialog's first tab stop, as
  // the earlier hiding test shows.
  ShowWindow(page, SW_HIDE);
  ShowWindow(hidden, SW_SHOW);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 1));
  EXPECT_FALSE(framed(page, 4));
  EXPECT_FALSE(framed(hidden, 7));
  // Tab from button 1 enters the newly shown page at its first tab stop, Roller 6, which takes the
  // frame. Exercise 7 stays unframed because the focus is on a push button.
  Press(VK_TAB);
  EXPECT_EQ(GetFocus(), GetDlgItem(hidden, 6));
  EXPECT_TRUE(framed(hidden, 6));
  EXPECT_FALSE(framed(hidden, 7));
}

TEST_F(DialogTest, MnemonicsClickButtonsAndLabelsFocusTheirControl) {
  // The static "&Name" has mnemonic N and sits just before the edit in template order; the check
  // box "&Keep" has mnemonic K.
  HWND dialog = MakeDialog(Template({DialogItem{"Static", "&Name", -1, WS_VISIBLE, 0, 10, 10, 30, 8}, EditItem(1002, 50, 10),
                                     DialogItem{"Button", "&Keep", 30, BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP, 0, 10, 30, 60, 10},
                                     Push(IDOK, "OK", 100, 80)}));
  SetFocus(GetDlgItem(dialog, IDOK));
  // Alt+K clicks the check box, which both checks it and focuses it.
  Press('K', {VK_MENU});
  EXPECT_EQ(IsDlgButtonChecked(dialog, 30), 1u);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 30));
  Press('N');  // a check box does not want characters, so a plain letter works too
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 1002));
  Press('K');  // an edit keeps its characters
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 1002));
  // The edit took the plain K as text, so its length is 1.
  EXPECT_EQ(GetWindowTextLengthA(GetDlgItem(dialog, 1002)), 1);
}

// A modal dialog's end: EndDialog from a command, the owner disabled meanwhile.
bool EndOnUser(HWND hwnd, UINT message, WPARAM wparam, LPARAM, LRESULT* result) {
  // By WM_INITDIALOG the owner must already be disabled. Posting WM_USER makes the dialog end only
  // once its modal loop runs.
  if (message == WM_INITDIALOG) {
    EXPECT_FALSE(IsWindowEnabled(GetWindow(hwnd, GW_OWNER)));
    PostMessageA(hwnd, WM_USER, 0, 0);
  }
  if (message == WM_USER) {
    // EndDialog's 1234 becomes the return value of DialogBoxIndirectParamA.
    EndDialog(hwnd, 1234);
    *result = TRUE;
    return true;
  }
  (void)wparam;
  return false;
}

TEST_F(DialogTest, ModalDialogsDisableTheirOwnerUntilTheyEnd) {
  HWND owner = MakeTop(0, 0, 400, 300, WS_OVERLAPPED | WS_VISIBLE);
  SetHook(EndOnUser);
  DialogTemplate t = Template({Push(IDOK, "OK", 100, 80)});
  EXPECT_EQ(DialogBoxIndirectParamA(nullptr, &t, owner, RecordingDialogProc, 0), 1234);
  EXPECT_TRUE(IsWindowEnabled(owner));
  // After the box ends, the owner is enabled again and the activation returns to it.
  EXPECT_EQ(GetActiveWindow(), owner);
  // Exactly one WM_DESTROY is logged, the box's, since the owner still exists.
  EXPECT_EQ(Count(WM_DESTROY), 1);
}

TEST_F(DialogTest, QuitEndsAModalLoopAndReachesTheOuterLoop) {
  // Posting WM_QUIT during initialisation should end the modal loop with 0 and leave the quit for
  // the outer loop.
  SetHook([](HWND, UINT message, WPARAM, LPARAM, LRESULT*) {
    if (message == WM_INITDIALOG) PostQuitMessage(5);
    return false;
  });
  DialogTemplate t = Template({Push(IDOK, "OK", 100, 80)});
  EXPECT_EQ(DialogBoxIndirectParamA(nullptr, &t, nullptr, RecordingDialogProc, 0), 0);
  MSG msg;
  // GetMessageA returns FALSE for WM_QUIT, and wParam carries the exit code 5 given to
  // PostQuitMessage.
  EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.wParam, 5u);
}

TEST_F(DialogTest, RegisteredTemplatesAreFoundById) {
  // Registering the template under 1084 lets MAKEINTRESOURCEA(1084) find it with a null instance.
  platform::user::RegisterDialogTemplate(1084, Template({Push(IDOK, "OK", 100, 80)}));
  HWND dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(1084), nullptr, RecordingDialogProc, 0);
  ASSERT_NE(dialog, nullptr);
  EXPECT_NE(GetDlgItem(dialog, IDOK), nullptr);
  // Nothing is registered under 4321, so CreateDialogParamA yields null and DialogBoxParamA
  // returns -1.
  EXPECT_EQ(CreateDialogParamA(nullptr, MAKEINTRESOURCEA(4321), nullptr, RecordingDialogProc, 0), nullptr);
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(4321), nullptr, RecordingDialogProc, 0), -1);
}

}  // namespace
}  // namespace user_test
