// Message maps with reflection, subclassing and the pre-translation walk.
#include <string>
#include <vector>

#include "afx_fixture.h"

namespace afx_test {
namespace {

// A function-local static shared by every handler below, recording in order which one ran; each
// test clears it before the step it checks.
std::vector<std::string>& Trace() {
  static std::vector<std::string> trace;
  return trace;
}

// A button that sees its own click first; `pass_on` decides whether the parent gets it.
class ReflectingButton : public CButton {
 public:
  bool pass_on = false;
  HBRUSH brush = nullptr;
  bool subclass_saw_old_proc = false;

 protected:
  // True only when the object is already in the permanent map but the window procedure is not yet
  // AfxWndProc; the first test asserts it.
  void PreSubclassWindow() override {
    // Attached already, but the window still runs its own procedure.
    subclass_saw_old_proc = FromHandlePermanent(m_hWnd) == this &&
                            reinterpret_cast<WNDPROC>(GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC)) != AfxWndProc;
  }
  // TRUE ends the reflected click here, so the page's ON_BN_CLICKED handler never runs; FALSE lets
  // it through, giving the trace {"child", "parent"}.
  BOOL OnClickedReflect() {
    Trace().push_back("child");
    return pass_on ? FALSE : TRUE;
  }
  // A non-null brush here becomes the result of the parent's WM_CTLCOLORBTN; null leaves the
  // default colours in place.
  HBRUSH CtlColor(CDC*, UINT) {
    Trace().push_back("child colour");
    return brush;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ReflectingButton, CButton)
  ON_CONTROL_REFLECT_EX(BN_CLICKED, &ReflectingButton::OnClickedReflect)
  ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

UINT RegisteredPing() {
  // Registered once on the first call; later calls return the same runtime number.
  static UINT id = RegisterWindowMessageA("{afx-test-ping}");
  return id;
}
// Set during static initialisation, before any test runs, so the map entry keyed on g_ping holds
// the registered number at dispatch.
UINT g_ping = RegisteredPing();

class Page : public CDialog {
 public:
  ReflectingButton button;
  // Sum of the wParam of every ping; sending 3 once leaves 3.
  int pings = 0;
  std::vector<UINT> pretranslated;

  BOOL PreTranslateMessage(MSG* msg) override {
    if (msg->message == WM_KEYDOWN) Trace().push_back("page pretranslate");
    return CDialog::PreTranslateMessage(msg);
  }

 protected:
  // DDX_Control subclasses the template's button with `button` while the page is created, which is
  // what routes reflected notifications to ReflectingButton.
  void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, kButton, button); }
  void OnButton() { Trace().push_back("parent"); }
  LRESULT OnPing(WPARAM w, LPARAM) {
    pings += static_cast<int>(w);
    // Returned as the LRESULT of SendMessage; the registered-message test expects exactly 42.
    return 42;
  }
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT kind) {
    Trace().push_back("parent colour");
    return CDialog::OnCtlColor(dc, wnd, kind);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Page, CDialog)
  ON_BN_CLICKED(kButton, &Page::OnButton)
  ON_REGISTERED_MESSAGE(g_ping, &Page::OnPing)
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

class KeyEdit : public CEdit {
 public:
  BOOL PreTranslateMessage(MSG* msg) override {
    if (msg->message == WM_KEYDOWN) Trace().push_back("edit pretranslate");
    // Returning TRUE for F7 stops the walk at the edit; any other key returns FALSE and the page
    // is asked next.
    return msg->message == WM_KEYDOWN && msg->wParam == VK_F7;  // F7 is swallowed here
  }
};

class MessageMapTest : public AfxTest {
 protected:
  void SetUp() override {
    AfxTest::SetUp();
    Trace().clear();
    // A fresh host and page for each test, so every test starts with the button already subclassed
    // through data exchange.
    ASSERT_TRUE(host.Create(kHostTemplate, nullptr));
    ASSERT_TRUE(page.Create(kPageTemplate, &host));
  }
  CDialog host;
  Page page;
};

TEST_F(MessageMapTest, ReflectedClickReachesTheParentOnlyWhenTheControlLetsItGo) {
  EXPECT_TRUE(page.button.subclass_saw_old_proc);
  struct Case {
    bool pass_on;
    std::vector<std::string> trace;
  };
  for (const Case& c : {Case{false, {"child"}}, Case{true, {"child", "parent"}}}) {
    Trace().clear();
    page.button.pass_on = c.pass_on;
    // lParam names the button window, which is how the click can be reflected to that control
    // before the page's map sees it.
    page.SendMessage(WM_COMMAND, MAKEWPARAM(kButton, BN_CLICKED), reinterpret_cast<LPARAM>(page.button.m_hWnd));
    EXPECT_EQ(Trace(), c.trace) << c.pass_on;
  }
}

TEST_F(MessageMapTest, ControlColourGoesToTheParentHandlerWhichOffersItToTheControl) {
  CBrush own(RGB(1, 2, 3));
  HDC dc = GetDC(page.button.m_hWnd);
  page.button.brush = own;
  // Sent to the page: the trace shows the parent's OnCtlColor runs first, and the button's brush
  // is the result.
  LRESULT brush = page.SendMessage(WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(page.button.m_hWnd));
  EXPECT_EQ(reinterpret_cast<HBRUSH>(brush), static_cast<HBRUSH>(own));
  EXPECT_EQ(Trace(), (std::vector<std::string>{"parent colour", "child colour"}));
  // A null brush from the control leaves the colours to the default handling.
  page.button.brush = nullptr;
  brush = page.SendMessage(WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(page.button.m_hWnd));
  EXPECT_NE(reinterpret_cast<HBRUSH>(brush), static_cast<HBRUSH>(own));
  ReleaseDC(page.button.m_hWnd, dc);
}

TEST_F(MessageMapTest, RegisteredMessagesAreFoundByTheirRuntimeNumber) {
  // Registered window messages are numbered from 0xC000 up, above the fixed message numbers.
  EXPECT_GE(g_ping, 0xC000u);
  EXPECT_EQ(page.SendMessage(g_ping, 3, 0), 42);
  EXPECT_EQ(page.pings, 3);
}

TEST_F(MessageMapTest, HandleMapsGiveThePermanentObjectOrATemporaryOne) {
  EXPECT_EQ(CWnd::FromHandle(page.button.m_hWnd), &page.button);
  CWnd* edit = page.GetDlgItem(kEdit);
  ASSERT_NE(edit, nullptr);
  // The edit has no permanent object, so GetDlgItem gave a temporary CWnd, whose runtime class is
  // plain CWnd.
  EXPECT_EQ(CWnd::FromHandlePermanent(edit->m_hWnd), nullptr);
  EXPECT_STREQ(edit->GetRuntimeClass()->m_lpszClassName, "CWnd");
  EXPECT_TRUE(page.button.IsKindOf(RUNTIME_CLASS(CButton)));
  EXPECT_FALSE(page.button.IsKindOf(RUNTIME_CLASS(CDialog)));
  // A second permanent object for the same window is refused.
  CWnd other;
  EXPECT_FALSE(other.SubclassWindow(page.button.m_hWnd));
}

TEST_F(MessageMapTest, PreTranslationWalksFromTheTargetUpAndStopsAtTheFirstTaker) {
  KeyEdit edit;
  ASSERT_TRUE(edit.SubclassDlgItem(kEdit, &page));
  struct Case {
    UINT vk;
    std::vector<std::string> trace;
  };
  for (const Case& c : {Case{VK_F7, {"edit pretranslate"}}, Case{VK_F5, {"edit pretranslate", "page pretranslate"}}}) {
    Trace().clear();
    // Fields in order: window, message, wParam (the key), lParam, time and cursor point.
    MSG msg{edit.m_hWnd, WM_KEYDOWN, c.vk, 0, 0, {}};
    platform::user::PreTranslateWalk(&msg);
    EXPECT_EQ(Trace(), c.trace) << c.vk;
  }
}

TEST_F(MessageMapTest, DestroyingTheWindowLetsGoOfTheObjectAndRestoresNothingStale) {
  HWND button = page.button.m_hWnd;
  // Destroying the page also destroys its child button, so both objects lose their handles.
  page.DestroyWindow();
  EXPECT_EQ(page.m_hWnd, nullptr);
  EXPECT_EQ(page.button.m_hWnd, nullptr);
  EXPECT_EQ(CWnd::FromHandlePermanent(button), nullptr);
  // Members of a CWnd without a window answer safely.
  EXPECT_FALSE(page.ShowWindow(SW_SHOW));
  CString text;
  page.GetWindowText(text);
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_EQ(page.GetDlgItem(kEdit), nullptr);
}

}  // namespace
}  // namespace afx_test
