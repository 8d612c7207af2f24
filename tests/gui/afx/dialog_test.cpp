// Modal loops with idle and WM_QUIT, modeless child pages, and dialog data exchange.
#include "afx_fixture.h"

namespace afx_test {
namespace {

class IdleDialog : public CDialog {
 public:
  IdleDialog() : CDialog(kModalTemplate) {}
  int kicks = 0;
  int quit_after = 0;  // 0: end with IDOK instead
  LONG last_count = -1;

 protected:
  LRESULT OnKickIdle(WPARAM, LPARAM count) {
    ++kicks;
    last_count = static_cast<LONG>(count);
    if (kicks == 5) {
      if (quit_after) {
        PostMessage(WM_QUIT, static_cast<WPARAM>(quit_after), 0);
      } else {
        EndDialog(IDOK);
      }
    }
    return TRUE;  // always asks for more, as the program's main dialog does
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(IdleDialog, CDialog)
  ON_MESSAGE(WM_KICKIDLE, &IdleDialog::OnKickIdle)
END_MESSAGE_MAP()

using DialogTest = AfxTest;

TEST_F(DialogTest, ModalLoopKicksIdleWithoutSpinningAndEndsByEndDialog) {
  IdleDialog dialog;
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.kicks, 5);
  EXPECT_EQ(dialog.last_count, 4);  // the count keeps rising while nothing else arrives
  EXPECT_EQ(dialog.m_hWnd, nullptr);
}

TEST_F(DialogTest, QuitEndsTheModalLoopAndStaysQueuedForTheLoopOutside) {
  IdleDialog dialog;
  dialog.quit_after = 7;
  EXPECT_EQ(dialog.DoModal(), -1);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 7u);
}

TEST_F(DialogTest, EscapeInTheModalDialogCancels) {
  class EscDialog : public CDialog {
   public:
    EscDialog() : CDialog(kModalTemplate) {}
    BOOL OnInitDialog() override {
      CDialog::OnInitDialog();
      PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
      return TRUE;
    }
  } dialog;
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

// The page's control that had the focus has it again when a modal dialog over its window
// closes.
TEST_F(DialogTest, AModalDialogGivesTheFocusBackToTheControlThatHadIt) {
  CDialog host;
  ASSERT_TRUE(host.Create(kHostTemplate));
  host.ShowWindow(SW_SHOW);
  CDialog page;
  ASSERT_TRUE(page.Create(kPageTemplate, &host));
  page.ShowWindow(SW_SHOW);
  HWND check = ::GetDlgItem(page.m_hWnd, kCheck);
  ::SetFocus(check);
  ASSERT_EQ(::GetFocus(), check);
  IdleDialog dialog;
  dialog.m_pParentWnd = &host;
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(::GetActiveWindow(), host.m_hWnd);
  EXPECT_EQ(::GetFocus(), check);
}

// A host that notes, when it is activated, whether the modal dialog is still on the screen,
// and whether the program was told it left the front of the desktop.
class ActivationHost : public CDialog {
 public:
  HWND modal = nullptr;
  bool activated = false;
  bool modal_shown_then = false;
  int left_front = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_ACTIVATEAPP && !wParam) ++left_front;
    if (message == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE && modal) {
      activated = true;
      const auto native = platform::user::NativeOfWindow(modal);
      for (const auto& top : platform::display::headless::TopLevels()) {
        if (top.window == native) modal_shown_then = top.visible;
      }
    }
    return CDialog::WindowProc(message, wParam, lParam);
  }
};

// A window manager hands the focus on when the focused window is unmapped, to a window of
// its choosing: the owner must be active again before the modal dialog leaves the screen.
TEST_F(DialogTest, AClosingModalDialogHandsTheActivationToItsOwnerBeforeItLeavesTheScreen) {
  ActivationHost host;
  ASSERT_TRUE(host.Create(kHostTemplate));
  host.ShowWindow(SW_SHOW);
  ASSERT_EQ(::GetActiveWindow(), host.m_hWnd);
  class ClosingDialog : public CDialog {
   public:
    explicit ClosingDialog(ActivationHost& host) : CDialog(kModalTemplate), m_host(host) {}
    BOOL OnInitDialog() override {
      CDialog::OnInitDialog();
      m_host.modal = m_hWnd;
      PostMessage(WM_COMMAND, IDOK, 0);
      return TRUE;
    }

   private:
    ActivationHost& m_host;
  } dialog(host);
  dialog.m_pParentWnd = &host;
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(host.activated);
  EXPECT_TRUE(host.modal_shown_then) << "the owner was activated only after the dialog left the screen";
  EXPECT_EQ(host.left_front, 0) << "the program left the front between the dialog and its owner";
  EXPECT_EQ(::GetActiveWindow(), host.m_hWnd);
}

TEST_F(DialogTest, MissingTemplateFailsWithoutAWindow) {
  CDialog dialog(999);
  EXPECT_EQ(dialog.DoModal(), -1);
  EXPECT_FALSE(dialog.Create(999));
  EXPECT_EQ(dialog.m_hWnd, nullptr);
}

TEST_F(DialogTest, ModelessChildPageLiesInsideItsHostAndCanBePlacedOverThePlaceholder) {
  CDialog host;
  ASSERT_TRUE(host.Create(kHostTemplate));
  CDialog page;
  ASSERT_TRUE(page.Create(kPageTemplate, &host));
  EXPECT_EQ(page.GetParent(), &host);
  EXPECT_TRUE(page.GetStyle() & WS_CHILD);
  CRect placeholder;
  host.GetDlgItem(kPlaceholder)->GetWindowRect(&placeholder);
  host.ScreenToClient(&placeholder);
  CRect own;
  page.GetClientRect(&own);
  page.MoveWindow(placeholder.left + 4, placeholder.top + 15, own.Width(), own.Height());
  ASSERT_TRUE(page.SetWindowPos(host.GetDlgItem(kPlaceholder), 0, 0, 0, 0,
                                SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_HIDEWINDOW));
  page.ShowWindow(SW_HIDE);
  CRect placed;
  page.GetWindowRect(&placed);
  host.ScreenToClient(&placed);
  EXPECT_EQ(placed.TopLeft(), CPoint(placeholder.left + 4, placeholder.top + 15));
  EXPECT_EQ(host.GetDlgItem(kPlaceholder)->GetNextWindow(), &page);
  EXPECT_FALSE(page.IsWindowVisible());
}

class DataPage : public CDialog {
 public:
  int number = 0;
  CString text;
  int checked = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, kEdit, number);
    DDV_MinMaxInt(pDX, number, 1, 99);
    DDX_Text(pDX, kButton, text);
    DDX_Check(pDX, kCheck, checked);
  }
};

TEST_F(DialogTest, DataExchangeRoundTripsAndRefusesBadNumbers) {
  CDialog host;
  ASSERT_TRUE(host.Create(kHostTemplate));
  DataPage page;
  page.number = 12;
  page.text = "Go";
  page.checked = 1;
  ASSERT_TRUE(page.Create(kPageTemplate, &host));  // OnInitDialog moves members to controls
  CString shown;
  page.GetDlgItemText(kEdit, shown);
  EXPECT_EQ(shown, "12");
  EXPECT_EQ(page.IsDlgButtonChecked(kCheck), 1u);

  std::vector<std::string> boxes;
  platform::afx::SetMessageBoxHook([&](HWND, LPCTSTR text, UINT, UINT) {
    boxes.emplace_back(text);
    return IDOK;
  });
  struct Case {
    const char* typed;
    BOOL ok;
    int number;
  };
  const Case cases[] = {{" 42 ", TRUE, 42}, {"abc", FALSE, 42}, {"", FALSE, 42}, {"100", FALSE, 100},
                        {"99999999999", FALSE, 100}, {"7", TRUE, 7}};
  for (const Case& c : cases) {
    boxes.clear();
    page.SetDlgItemText(kEdit, c.typed);
    EXPECT_EQ(page.UpdateData(TRUE), c.ok) << c.typed;
    EXPECT_EQ(page.number, c.number) << c.typed;
    EXPECT_EQ(boxes.size(), c.ok ? 0u : 1u) << c.typed;
    if (!c.ok) {
      EXPECT_EQ(CWnd::GetFocus(), page.GetDlgItem(kEdit)) << c.typed;
    }
  }
  page.CheckDlgButton(kCheck, 0);
  EXPECT_TRUE(page.UpdateData(TRUE));
  EXPECT_EQ(page.checked, 0);
  EXPECT_EQ(page.text, "Go");  // the text went to the control and came back
}

}  // namespace
}  // namespace afx_test
