// Child pages: laid hidden over their host's placeholder at their own size, never shown
// during creation, untouched by Enter, Esc and their own saved position, and a failed
// creation that leaves nothing half made.
#include "framework_fixture.h"
#include "platform/user/dialogs/dialog_data.h"

namespace framework_test {
namespace {

namespace headless = platform::display::headless;
using test_support::LogCapture;

// Each test gets a freshly created main dialog whose placeholder control is where pages are laid.
class ChildPageTest : public FrameworkTest {
 public:
  void SetUp() override {
    FrameworkTest::SetUp();
    ASSERT_TRUE(m_main.Create());
  }
  // Both helpers turn screen rectangles into the main dialog's client coordinates, so page and
  // placeholder compare directly.
  CRect PlaceholderInMain() {
    CRect rect = WindowRect(*m_main.GetDlgItem(kPlaceholder));
    m_main.ScreenToClient(&rect);
    return rect;
  }
  CRect PageInMain(const CWnd& page) {
    CRect rect = WindowRect(page);
    m_main.ScreenToClient(&rect);
    return rect;
  }

  MainDialog m_main{FALSE};
};

TEST_F(ChildPageTest, PageLiesHiddenOverThePlaceholderAtItsOwnSize) {
  struct Case {
    const char* name;
    UINT template_id;
    const CRect* margins;
    CPoint offset;
  };
  // offset is where the page's top-left corner lands relative to the placeholder's: exactly on it
  // without margins, and 4 right and 15 down with g_ChildMargins.
  const Case cases[] = {
      {"no margins", kPageTemplate, nullptr, {0, 0}},
      {"the shared margins", kPageTemplate, &g_ChildMargins, {4, 15}},
      {"larger than the placeholder", kLargePageTemplate, &g_ChildMargins, {4, 15}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestPage page(c.template_id);
    page.Create(&m_main, kPlaceholder, 0, c.margins);
    ASSERT_TRUE(::IsWindow(page.GetSafeHwnd()));
    EXPECT_EQ(page.GetParent(), &m_main);
    EXPECT_FALSE(page.IsWindowVisible());
    CRect client;
    page.GetClientRect(&client);
    CRect placeholder = PlaceholderInMain();
    CRect at = PageInMain(page);
    EXPECT_EQ(at.TopLeft(), placeholder.TopLeft() + c.offset);
    // A window rectangle the same size as the client rectangle means the page has no border or
    // caption.
    EXPECT_EQ(at.Size(), client.Size()) << "its own size, whatever the placeholder's";
    EXPECT_EQ(::GetWindow(m_main.GetDlgItem(kPlaceholder)->GetSafeHwnd(), GW_HWNDNEXT), page.GetSafeHwnd())
        << "directly after the placeholder in the Z order";
  }
  // Laid out after the loop, so this large page can be measured against the placeholder it
  // overflows, which shows it is not clipped to it.
  TestPage large(kLargePageTemplate);
  large.Create(&m_main, kPlaceholder, 0, &g_ChildMargins);
  EXPECT_GT(PageInMain(large).right, PlaceholderInMain().right) << "reaches beyond the placeholder";
  EXPECT_GT(PageInMain(large).bottom, PlaceholderInMain().bottom);
}

// Pump first, so that any show posted during creation would already have run.
TEST_F(ChildPageTest, PageIsNotShownDuringCreationEvenWhenItsTemplateSaysVisible) {
  TestPage page(kVisiblePageTemplate);
  page.Create(&m_main, kPlaceholder, 0, &g_ChildMargins);
  Pump();
  EXPECT_FALSE(page.IsWindowVisible());
  EXPECT_EQ(page.shown, 0) << "its show handler must not run before the host shows it";
  // Showing twice counts once, so the handler runs only when the page goes from hidden to visible.
  page.ShowWindow(SW_SHOW);
  page.ShowWindow(SW_SHOW);
  EXPECT_EQ(page.shown, 1);
  page.ShowWindow(SW_HIDE);
  EXPECT_EQ(page.hidden, 1);
}

// Saved-position entries far from the placeholder must be ignored: the page still sits at the
// placeholder plus the margins' offset.
TEST_F(ChildPageTest, SavedPagePositionDoesNotMoveThePageOffItsPlaceholder) {
  CHklmProfile profile = Profile();
  profile.WriteProfileInt("Windowspos", "1070_X", 500);
  profile.WriteProfileInt("Windowspos", "1070_Y", 500);
  TestPage page;
  page.Create(&m_main, kPlaceholder, 0, &g_ChildMargins);
  EXPECT_EQ(PageInMain(page).TopLeft(), PlaceholderInMain().TopLeft() + CPoint(4, 15));
}

// For each key, focus goes back into the page's edit first, and both visibility and the dialog's
// ended flag are checked.
TEST_F(ChildPageTest, EnterAndEscapeInsideAPageDoNotEndIt) {
  TestPage page;
  page.Create(&m_main, kPlaceholder, 0, &g_ChildMargins);
  page.ShowWindow(SW_SHOW);
  for (UINT key : {VK_RETURN, VK_ESCAPE}) {
    page.GetDlgItem(kPageEdit)->SetFocus();
    PressWith(key);
    EXPECT_TRUE(page.IsWindowVisible()) << "key " << key;
    const platform::user::DialogData* data = platform::user::DialogOf(page.GetSafeHwnd());
    ASSERT_NE(data, nullptr);
    EXPECT_FALSE(data->ended) << "key " << key;
  }
  EXPECT_EQ(page.hidden, 0);
}

// Both failures must log a warning and leave the page without a window handle; the calls a host
// makes next then run on that empty page.
TEST_F(ChildPageTest, FailedCreationIsLoggedAndLeavesNoWindow) {
  struct Case {
    const char* name;
    UINT template_id;
    bool with_parent;
  };
  const Case cases[] = {{"no such template", 999, true}, {"no parent window", kPageTemplate, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    TestPage page(c.template_id);
    // A CWnd object with no window behind it, standing as a parent that does not exist.
    CWnd no_window;
    page.Create(c.with_parent ? static_cast<CWnd*>(&m_main) : &no_window, kPlaceholder, 0, &g_ChildMargins);
    EXPECT_EQ(page.GetSafeHwnd(), nullptr);
    EXPECT_TRUE(log.HasType('W')) << log.Dump();
    page.ShowWindow(SW_SHOW);  // what a host does next must not crash
    page.SetStatusText("still safe", 0);
  }
}

// The creation parameter 7 arrives as wParam and the posted value 42 as lParam; PM_REMOVE takes
// the message off the main dialog's queue without dispatching it.
TEST_F(ChildPageTest, PostToParentCarriesTheCreationParameter) {
  TestPage page;
  page.Create(&m_main, kPlaceholder, 7, nullptr);
  page.PostToParent(WM_USER + 5, 42);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, m_main.GetSafeHwnd(), WM_USER + 5, WM_USER + 5, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 7u);
  EXPECT_EQ(msg.lParam, 42);
}

}  // namespace
}  // namespace framework_test
