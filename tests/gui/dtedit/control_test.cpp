// The date-time edit control on a dialog: its children, the picker messages it answers,
// typing and stepping the date, and the input locks.
#include <string>
#include <vector>

#include "dtedit_fixture.h"
#include "platform/display/headless.h"

namespace dtedit_test {
namespace {

using platform::display::headless::Key;
using platform::display::headless::Type;

// The edit fills the client area from the left and the button is a square as wide as the client is
// high at the right end: for a client of 160 by 22, the edit spans x 0 to 138 and the button x 138
// to 160.
TEST_F(DtEditTest, ItsEditAndDropButtonCoverTheControl) {
  CreateControl();
  ASSERT_NE(Edit(), nullptr);
  ASSERT_NE(Button(), nullptr);
  CRect client, edit, button;
  control.GetClientRect(&client);
  Edit()->GetWindowRect(&edit);
  Button()->GetWindowRect(&button);
  // Window rectangles are in screen coordinates; both are moved into the control's client
  // coordinates to compare with rectangles built from the client size.
  control.ScreenToClient(&edit);
  control.ScreenToClient(&button);
  const int h = client.Height();
  EXPECT_EQ(edit, CRect(0, 0, client.Width() - h, h));
  EXPECT_EQ(button, CRect(client.Width() - h, 0, client.Width(), h));
  // The control passes its focus to the edit.
  EXPECT_EQ(CWnd::GetFocus(), Edit());
  // The class must pass MFC's runtime check as a CDateTimeCtrl, so code that expects the platform
  // picker's wrapper can take it.
  EXPECT_TRUE(control.IsKindOf(RUNTIME_CLASS(CDateTimeCtrl)));
}

TEST_F(DtEditTest, SystemTimeRoundTripsThroughTheText) {
  CreateControl();
  SYSTEMTIME st{};
  // A new control has no date, so DTM_GETSYSTEMTIME answers GDT_NONE.
  EXPECT_EQ(control.SendMessage(DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st)), GDT_NONE);

  SYSTEMTIME set = Date(2008, 12, 31);
  // A valid date is accepted with 1 and shown as month/day/year with two-digit month and day.
  EXPECT_EQ(control.SendMessage(DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&set)), 1);
  EXPECT_EQ(Text(), "12/31/2008");
  EXPECT_EQ(control.SendMessage(DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st)), GDT_VALID);
  EXPECT_TRUE(SameDay(st, set));

  // Refused: an impossible date, no date, an unknown flag; the text stays.
  SYSTEMTIME bad = Date(2009, 2, 30);
  // 30 February does not exist in 2009, so the set is refused with 0.
  EXPECT_EQ(control.SendMessage(DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&bad)), 0);
  EXPECT_EQ(control.SendMessage(DTM_SETSYSTEMTIME, GDT_VALID, 0), 0);
  EXPECT_EQ(control.SendMessage(DTM_SETSYSTEMTIME, 7, reinterpret_cast<LPARAM>(&set)), 0);
  EXPECT_EQ(Text(), "12/31/2008");

  // GDT_NONE needs no record: it succeeds with a null pointer and empties the text.
  EXPECT_EQ(control.SendMessage(DTM_SETSYSTEMTIME, GDT_NONE, 0), 1);
  EXPECT_EQ(Text(), "");
  EXPECT_EQ(control.SendMessage(DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st)), GDT_NONE);

  // A text that is no date has no date, and the caller's record is not left unfilled.
  SetText("not a date");
  // Seeding the record with 1999 makes it visible whether the control wrote to it: wYear 0
  // afterwards shows it was cleared.
  st = Date(1999, 9, 9);
  EXPECT_EQ(control.SendMessage(DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st)), GDT_NONE);
  EXPECT_EQ(st.wYear, 0);
}

TEST_F(DtEditTest, RangeReplacesBothLimits) {
  CreateControl();
  SYSTEMTIME range[2] = {Date(2008, 1, 1), Date(2008, 12, 31)};
  // With both flags the range is accepted and any nonzero answer counts.
  EXPECT_NE(control.SendMessage(DTM_SETRANGE, GDTR_MIN | GDTR_MAX, reinterpret_cast<LPARAM>(range)), 0);
  SYSTEMTIME got[2] = {};
  // DTM_GETRANGE answers with the flags of the limits that are set, here both.
  EXPECT_EQ(control.SendMessage(DTM_GETRANGE, 0, reinterpret_cast<LPARAM>(got)), static_cast<LRESULT>(GDTR_MIN | GDTR_MAX));
  EXPECT_TRUE(SameDay(got[0], range[0]));
  EXPECT_TRUE(SameDay(got[1], range[1]));

  SYSTEMTIME upper[2] = {Date(1990, 1, 1), Date(2010, 6, 30)};
  // Setting with GDTR_MAX alone drops the earlier lower limit, and the 1990 in the first slot is
  // ignored: the next read reports GDTR_MAX only.
  control.SendMessage(DTM_SETRANGE, GDTR_MAX, reinterpret_cast<LPARAM>(upper));
  SYSTEMTIME again[2] = {};
  EXPECT_EQ(control.SendMessage(DTM_GETRANGE, 0, reinterpret_cast<LPARAM>(again)), static_cast<LRESULT>(GDTR_MAX));
  EXPECT_TRUE(SameDay(again[1], upper[1]));
}

TEST_F(DtEditTest, TypingNotifiesTheParentAsTheControl) {
  CreateControl();
  // Typed characters reach the focused edit through the headless keyboard; Pump delivers the
  // queued messages before the checks.
  Type("12/31/2008");
  Pump();
  EXPECT_EQ(Text(), "12/31/2008");
  // The change is reported with the control's own window and id kControl, not the edit child's id.
  Heard last = host.LastChange();
  EXPECT_EQ(last.from, control.m_hWnd);
  EXPECT_EQ(last.id, kControl);
  EXPECT_EQ(last.flags, static_cast<DWORD>(GDT_VALID));
  EXPECT_TRUE(SameDay(last.st, Date(2008, 12, 31)));
  // The edit's own change notification reaches the parent from the control.
  bool changeCommand = false;
  // Every record is searched, so the order of the command among the notifications is not pinned
  // down.
  for (const Heard& h : host.heard) changeCommand |= h.message == WM_COMMAND && h.code == EN_CHANGE && h.from == control.m_hWnd;
  EXPECT_TRUE(changeCommand);

  Type("x");
  Pump();
  // With no filter the letter is taken; the text then parses as no date, reported as GDT_NONE with
  // a zeroed record.
  EXPECT_EQ(Text(), "12/31/2008x");
  last = host.LastChange();
  EXPECT_EQ(last.flags, static_cast<DWORD>(GDT_NONE));
  EXPECT_EQ(last.st.wYear, 0);
}

TEST_F(DtEditTest, TheFilterRefusesOtherCharactersWithABeep) {
  CreateControl();
  // With the filter on, "1a2/" keeps the digits and the slash and drops the letter with one beep,
  // leaving "12/".
  control.SetInputFilter(TRUE);
  EXPECT_TRUE(control.GetInputFilter());
  const int beeps = platform::display::headless::BeepCount();
  Type("1a2/");
  Pump();
  EXPECT_EQ(Text(), "12/");
  EXPECT_EQ(platform::display::headless::BeepCount(), beeps + 1);

  // The new set lacks '/', so of "/3." only "3." is taken and the slash beeps once more, beeps + 2
  // in all.
  control.SetAllowedChars("0123456789.");
  EXPECT_EQ(control.GetAllowedChars(), "0123456789.");
  Type("/3.");
  Pump();
  EXPECT_EQ(Text(), "12/3.");
  EXPECT_EQ(platform::display::headless::BeepCount(), beeps + 2);
}

TEST_F(DtEditTest, ArrowKeysStepTheFieldUnderTheCaret) {
  CreateControl();
  SetText("12/31/2008");
  auto* edit = static_cast<CEdit*>(Edit());
  // A caret at 0 is in the month field; Up takes December to January without carrying into the
  // year, then selects the field, 0 to 2.
  edit->SetSel(0, 0);
  Key(VK_UP);
  Pump();
  EXPECT_EQ(Text(), "01/31/2008");
  int start = 0, end = 0;
  edit->GetSel(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 2);
  Heard last = host.LastChange();
  // A step reports the new date as a change, as typing does.
  EXPECT_TRUE(SameDay(last.st, Date(2008, 1, 31)));

  // A caret at 10, the text's end, counts as in the year field: two Downs take 2008 to 2006 and
  // select 6 to 10.
  edit->SetSel(10, 10);
  Key(VK_DOWN);
  Key(VK_DOWN);
  Pump();
  EXPECT_EQ(Text(), "01/31/2006");
  edit->GetSel(start, end);
  EXPECT_EQ(start, 6);
  EXPECT_EQ(end, 10);

  // With stepping off, the arrow leaves the text as it was.
  control.SetArrowStepping(FALSE);
  EXPECT_FALSE(control.GetArrowStepping());
  Key(VK_DOWN);
  Pump();
  EXPECT_EQ(Text(), "01/31/2006");
}

TEST_F(DtEditTest, AStepBelowTheLowerLimitShowsTheLimitAndKeepsTheCaret) {
  CreateControl();
  SYSTEMTIME range[2] = {Date(2008, 6, 15), Date(2008, 6, 20)};
  control.SendMessage(DTM_SETRANGE, GDTR_MIN | GDTR_MAX, reinterpret_cast<LPARAM>(range));
  SetText("06/15/2008");
  auto* edit = static_cast<CEdit*>(Edit());
  // A caret at 4 is in the day field; Down from 15 would give 14, below the lower limit, so the
  // limit stays shown, the caret stays at 4 with nothing selected, and the change still reports 15
  // June.
  edit->SetSel(4, 4);
  Key(VK_DOWN);
  Pump();
  EXPECT_EQ(Text(), "06/15/2008");
  int start = 0, end = 0;
  edit->GetSel(start, end);
  EXPECT_EQ(start, 4);
  EXPECT_EQ(end, 4);
  EXPECT_TRUE(SameDay(host.LastChange().st, Date(2008, 6, 15)));

  SetText("06/20/2008");
  edit->SetSel(0, 0);
  Key(VK_UP);  // July is past the upper limit
  Pump();
  EXPECT_EQ(Text(), "06/20/2008");
}

TEST_F(DtEditTest, ReadOnlyLocksTypingSteppingAndTheButton) {
  CreateControl();
  SetText("12/31/2008");
  // The lock makes the edit read-only and disables the button, but the control itself stays
  // enabled.
  control.SetReadOnly(TRUE);
  Pump();
  EXPECT_TRUE(Edit()->GetStyle() & ES_READONLY);
  EXPECT_FALSE(Button()->IsWindowEnabled());
  EXPECT_TRUE(control.IsWindowEnabled());
  Edit()->SetFocus();
  static_cast<CEdit*>(Edit())->SetSel(0, 0);
  // An arrow, a digit and F4 are each tried: the text stays and no calendar opens.
  Key(VK_UP);
  Type("1");
  Key(VK_F4);
  Pump();
  EXPECT_EQ(Text(), "12/31/2008");
  EXPECT_EQ(MonthCal(), nullptr);

  control.SetReadOnly(FALSE);
  Pump();
  EXPECT_FALSE(Edit()->GetStyle() & ES_READONLY);
  EXPECT_TRUE(Button()->IsWindowEnabled());

  // A style change of the read-only bit switches the lock too.
  control.ModifyStyle(0, ES_READONLY);
  // The style change is passed on to the edit at once, with no pump needed.
  EXPECT_TRUE(Edit()->GetStyle() & ES_READONLY);
  control.ModifyStyle(ES_READONLY, 0);
  EXPECT_FALSE(Edit()->GetStyle() & ES_READONLY);
}

// However the lock was set (the creation style, SetReadOnly), the style shows it, so that
// ModifyStyle can lift it again.
TEST_F(DtEditTest, TheStylesReadOnlyBitFollowsTheLockBothWays) {
  struct Case {
    const char* how;
    DWORD style;
    bool setReadOnly;
  };
  // The lock comes either from the creation style or from SetReadOnly afterwards; each case must
  // leave the bit in the control's style.
  const Case cases[] = {{"created read-only", ES_READONLY, false}, {"made read-only", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    CreateControl(c.style);
    if (c.setReadOnly) control.SetReadOnly(TRUE);
    Pump();
    ASSERT_TRUE(Edit()->GetStyle() & ES_READONLY);
    EXPECT_TRUE(control.GetStyle() & ES_READONLY);
    EXPECT_FALSE(Button()->IsWindowEnabled());

    // ModifyStyle answers TRUE because the bit was there to clear.
    EXPECT_TRUE(control.ModifyStyle(ES_READONLY, 0));
    Pump();
    EXPECT_FALSE(Edit()->GetStyle() & ES_READONLY);
    EXPECT_TRUE(Button()->IsWindowEnabled());
    SetText("12/31/2008");
    Edit()->SetFocus();
    static_cast<CEdit*>(Edit())->SetSel(0, 0);
    // Up stepping December to January shows the edit takes keys again.
    Key(VK_UP);
    Pump();
    EXPECT_EQ(Text(), "01/31/2008") << "editable again";

    control.SetReadOnly(FALSE);  // already: nothing changes
    EXPECT_FALSE(control.GetStyle() & ES_READONLY);
    // Destroying the window at the end of each case lets the next CreateControl make it again on
    // the same object.
    control.DestroyWindow();
  }
}

TEST_F(DtEditTest, NoTypingStillStepsAndTheFocusGoesToTheButton) {
  CreateControl();
  SetText("12/31/2008");
  // Without typing the edit is read-only and answers DLGC_STATIC to WM_GETDLGCODE.
  control.SetNoTyping(TRUE);
  EXPECT_TRUE(Edit()->GetStyle() & ES_READONLY);
  EXPECT_EQ(Edit()->SendMessage(WM_GETDLGCODE), DLGC_STATIC);
  // A dialog takes the arrows from a field that answers DLGC_STATIC; the field itself
  // still steps with them.
  static_cast<CEdit*>(Edit())->SetSel(0, 0);
  // The key and the character are sent to the edit directly, past any dialog navigation: Up steps
  // the month while '7' is ignored.
  Edit()->SendMessage(WM_KEYDOWN, VK_UP);
  Edit()->SendMessage(WM_CHAR, '7');
  EXPECT_EQ(Text(), "01/31/2008");

  // Taking the focus away and giving it back to the control lands on the button while typing is
  // off, not on the edit.
  host.SetFocus();
  control.SetFocus();
  EXPECT_EQ(CWnd::GetFocus(), Button());

  control.SetNoTyping(FALSE);
  EXPECT_FALSE(Edit()->GetStyle() & ES_READONLY);
}

TEST_F(DtEditTest, DisablingTakesTheChildrenAlong) {
  CreateControl();
  // Disabling and enabling the control carries both children along; EnableButton touches only the
  // button.
  control.EnableWindow(FALSE);
  EXPECT_FALSE(Edit()->IsWindowEnabled());
  EXPECT_FALSE(Button()->IsWindowEnabled());
  control.EnableWindow(TRUE);
  EXPECT_TRUE(Edit()->IsWindowEnabled());
  EXPECT_TRUE(Button()->IsWindowEnabled());
  control.EnableButton(FALSE);
  EXPECT_FALSE(Button()->IsWindowEnabled());
}

TEST_F(DtEditTest, CalendarColoursAndFontAreKeptWhileClosed) {
  CreateControl();
  // While closed, colours come from values the control keeps: an unset background reads
  // CLR_INVALID, the text colour defaults to COLOR_BTNTEXT, and DTM_SETMCCOLOR returns the
  // previous colour.
  EXPECT_EQ(static_cast<COLORREF>(control.SendMessage(DTM_GETMCCOLOR, MCSC_BACKGROUND)), CLR_INVALID);
  EXPECT_EQ(static_cast<COLORREF>(control.SendMessage(DTM_GETMCCOLOR, MCSC_TEXT)), GetSysColor(COLOR_BTNTEXT));
  EXPECT_EQ(static_cast<COLORREF>(control.SendMessage(DTM_SETMCCOLOR, MCSC_TEXT, RGB(1, 2, 3))), GetSysColor(COLOR_BTNTEXT));
  EXPECT_EQ(static_cast<COLORREF>(control.SendMessage(DTM_GETMCCOLOR, MCSC_TEXT)), RGB(1, 2, 3));
  // No calendar is open, so DTM_GETMONTHCAL is 0, yet the font is kept and read back as set.
  EXPECT_EQ(control.SendMessage(DTM_GETMONTHCAL), 0);
  CFont font;
  font.CreatePointFont(90, "Verdana");
  EXPECT_EQ(control.SendMessage(DTM_SETMCFONT, reinterpret_cast<WPARAM>(font.GetSafeHandle()), TRUE), 0);
  EXPECT_EQ(control.SendMessage(DTM_GETMCFONT), reinterpret_cast<LRESULT>(font.GetSafeHandle()));
  // Not offered: the format stays the locale's.
  EXPECT_EQ(control.SendMessage(DTM_SETFORMAT, 0, reinterpret_cast<LPARAM>("yyyy")), 0);
}

TEST_F(DtEditTest, OtherNotificationsGoOnToTheParentAsTheControls) {
  CreateControl();
  // The header names the edit and id 1, with a code the control does not handle; the host records
  // only id kControl, so a single record shows the sender and id were replaced on the way up.
  NMHDR header{Edit()->m_hWnd, 1, 0U - 1234U};
  host.heard.clear();
  control.SendMessage(WM_NOTIFY, 1, reinterpret_cast<LPARAM>(&header));
  ASSERT_EQ(host.heard.size(), 1u);
  EXPECT_EQ(host.heard[0].code, 0U - 1234U);
  EXPECT_EQ(host.heard[0].from, control.m_hWnd);
  EXPECT_EQ(host.heard[0].id, kControl);
  // The sender's own header is given back as it was.
  EXPECT_EQ(header.hwndFrom, Edit()->m_hWnd);
  EXPECT_EQ(header.idFrom, 1u);
}

TEST_F(DtEditTest, IsValidDateReadsTheTextOrTheGivenOne) {
  CreateControl();
  SetText("12/31/2008");
  // Without an argument the control's own text is read; an empty text counts as valid, and 2008
  // being a leap year, 29 February passes while 30 does not.
  EXPECT_TRUE(control.IsValidDate());
  EXPECT_TRUE(control.IsValidDate(""));
  EXPECT_FALSE(control.IsValidDate("02/30/2008"));
  EXPECT_TRUE(control.IsValidDate("02/29/2008"));
  SetText("tomorrow");
  EXPECT_FALSE(control.IsValidDate());
}

}  // namespace
}  // namespace dtedit_test
