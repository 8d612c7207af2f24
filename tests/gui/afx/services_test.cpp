// File chooser answers and filters, the message-box route, dates, the object factory
// and the status bar's layout.
#include <optional>

#include "afx_fixture.h"

namespace afx_test {
namespace {

using ServicesTest = AfxTest;

// Scripted answers are queued: the first DoModal takes the path, the second takes nullopt and
// comes back as IDCANCEL.
TEST_F(ServicesTest, FileDialogTakesTheScriptedAnswer) {
  platform::display::headless::AnswerFileDialog(std::string("/data/deals/Club Night.bri"));
  platform::display::headless::AnswerFileDialog(std::nullopt);
  // The filter alternates text and pattern separated by bars, ending with a double bar.
  CFileDialog open(TRUE, nullptr, nullptr, OFN_OVERWRITEPROMPT, "BRI files (*.bri)|*.bri|DUP files (*.dup)|*.dup||");
  ASSERT_EQ(open.DoModal(), IDOK);
  EXPECT_EQ(open.GetPathName(), "/data/deals/Club Night.bri");
  EXPECT_EQ(open.GetFileName(), "Club Night.bri");
  EXPECT_EQ(open.GetFileExt(), "bri");
  // From "Club Night.bri": the name is the last path part, the extension follows the last dot, and
  // the title is the name without it.
  EXPECT_EQ(open.GetFileTitle(), "Club Night");
  EXPECT_STREQ(open.m_ofn.lpstrFile, "/data/deals/Club Night.bri");
  CFileDialog cancelled(TRUE);
  EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
  EXPECT_TRUE(cancelled.GetPathName().IsEmpty());
}

TEST_F(ServicesTest, FileDialogRefusesAPathLongerThanTheCallersBuffer) {
  // 5000 characters do not fit the file buffer, so the answer comes back as IDCANCEL rather than a
  // truncated path.
  platform::display::headless::AnswerFileDialog(std::string(5000, 'a'));
  CFileDialog open(TRUE);
  EXPECT_EQ(open.DoModal(), IDCANCEL);
}

TEST_F(ServicesTest, FilterTextsAndPatterns) {
  // The double bar ends the list, so "ignored|x" after it is dropped and two filters remain;
  // patterns split at ';' with the space trimmed.
  auto filters = CFileDialog::ParseFilter("Deal files (*.bri;*.dup)|*.bri; *.dup|All files (*.*)|*.*||ignored|x");
  ASSERT_EQ(filters.size(), 2u);
  EXPECT_EQ(filters[0].text, "Deal files (*.bri;*.dup)");
  struct Case {
    std::size_t filter;
    const char* name;
    bool matches;
  };
  // Matching ignores case ("A.BRI"), needs the dot ("bri" fails), and "*.*" takes a name without
  // any dot.
  const Case cases[] = {{0, "a.bri", true},  {0, "A.BRI", true},   {0, "b.dup", true},
                        {0, "c.txt", false}, {0, "bri", false},    {1, "anything", true}};
  for (const Case& c : cases) EXPECT_EQ(CFileDialog::Matches(filters[c.filter], c.name), c.matches) << c.name;
  // Neither null nor a text without a bar yields a filter.
  EXPECT_TRUE(CFileDialog::ParseFilter(nullptr).empty());
  EXPECT_TRUE(CFileDialog::ParseFilter("no bar at all").empty());
}

TEST_F(ServicesTest, FrameworkBoxesGoThroughTheHookWithTheHelpId) {
  UINT seen_type = 0;
  UINT seen_help = 0;
  // The hook sees the type and the help id, and its return value becomes AfxMessageBox's result.
  platform::afx::SetMessageBoxHook([&](HWND, LPCTSTR text, UINT type, UINT help) {
    seen_type = type;
    seen_help = help;
    return std::string(text) == "Sort failed" ? IDCANCEL : IDOK;
  });
  EXPECT_EQ(AfxMessageBox("Sort failed", MB_OKCANCEL, 77), IDCANCEL);
  EXPECT_EQ(seen_type, MB_OKCANCEL);
  EXPECT_EQ(seen_help, 77u);
  // Without the hook the window system's box answers, titled with the application name.
  platform::afx::SetMessageBoxHook(nullptr);
  AfxSetAppName("Dealer");
  platform::display::headless::ClearMessageBoxes();
  // The answer is queued before the box is shown; ClearMessageBoxes empties the record first, so
  // exactly one shown box is expected.
  platform::display::headless::AnswerMessageBox(IDOK);
  EXPECT_EQ(AfxMessageBox("Hello"), IDOK);
  auto shown = platform::display::headless::ShownMessageBoxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "Dealer");
  EXPECT_EQ(shown[0].text, "Hello");
}

TEST_F(ServicesTest, DatesAreCheckedAndFormatted) {
  struct Case {
    int y, mo, d, h, mi, s;
    bool valid;
  };
  // 2023 is not a leap year, year 99 is out of range, and month 13 and hour 24 are rejected; 1850,
  // before the 1899-12-30 zero point, is still valid.
  const Case cases[] = {{2024, 2, 29, 13, 5, 9, true}, {2023, 2, 29, 0, 0, 0, false}, {1899, 12, 30, 0, 0, 0, true},
                        {1850, 6, 1, 18, 30, 0, true}, {99, 1, 1, 0, 0, 0, false},     {2024, 13, 1, 0, 0, 0, false},
                        {2024, 1, 1, 24, 0, 0, false}};
  for (const Case& c : cases) {
    COleDateTime t(c.y, c.mo, c.d, c.h, c.mi, c.s);
    EXPECT_EQ(t.GetStatus() == COleDateTime::valid, c.valid) << c.y << "-" << c.mo << "-" << c.d;
    if (!c.valid) {
      // An invalid date answers -1 for its parts and a fixed text for any format.
      EXPECT_EQ(t.GetYear(), -1);
      EXPECT_EQ(t.Format("%H:%M"), "Invalid DateTime");
      continue;
    }
    EXPECT_EQ(t.GetYear(), c.y);
    EXPECT_EQ(t.GetMonth(), c.mo);
    EXPECT_EQ(t.GetDay(), c.d);
    EXPECT_EQ(t.GetHour(), c.h);
    EXPECT_EQ(t.GetMinute(), c.mi);
    EXPECT_EQ(t.GetSecond(), c.s);
  }
  COleDateTime leap(2024, 2, 29, 13, 5, 9);
  EXPECT_EQ(leap.Format("%H:%M"), "13:05");
  // Day numbers start with Sunday as 1, so Thursday is 5.
  EXPECT_EQ(leap.GetDayOfWeek(), 5);  // a Thursday
  // 31 days of January plus 29 of February give 60.
  EXPECT_EQ(leap.GetDayOfYear(), 60);
  // Dates count days from 1899-12-30: 1900-01-01 is day 2, and noon adds 0.5.
  EXPECT_DOUBLE_EQ(COleDateTime(1900, 1, 1, 12, 0, 0).m_dt, 2.5);
}

class Proxy : public CCmdTarget {
  DECLARE_DYNCREATE(Proxy)

 public:
  // Holding the application lock for the whole life of each object is what keeps AfxOleCanExitApp
  // false until the last release deletes it.
  Proxy() {
    EnableAutomation();
    AfxOleLockApp();
  }
  ~Proxy() override { AfxOleUnlockApp(); }
};
IMPLEMENT_DYNCREATE(Proxy, CCmdTarget)

TEST_F(ServicesTest, FactoryObjectsHoldTheApplicationLockUntilTheLastRelease) {
  const GUID clsid = {0xA5F2F5EB, 0x793E, 0x4106, {0x9F, 0x96, 0xEE, 0x1B, 0x70, 0x03, 0xD3, 0x33}};
  COleObjectFactory factory(clsid, RUNTIME_CLASS(Proxy), TRUE, "Test.Application");
  EXPECT_EQ(COleObjectFactory::ClassIdText(clsid), "{A5F2F5EB-793E-4106-9F96-EE1B7003D333}");
  int registrations = 0;
  // Counts calls for this ProgID; returning TRUE reports each registry update as done.
  COleObjectFactory::SetRegistrar([&](const COleObjectFactory& f, BOOL) {
    registrations += std::string(f.GetProgID()) == "Test.Application";
    return TRUE;
  });
  EXPECT_TRUE(COleObjectFactory::UpdateRegistryAll(TRUE));
  EXPECT_EQ(registrations, 1);
  // Updating the registry does not register the class object; RegisterAll does that.
  EXPECT_FALSE(factory.IsRegistered());
  EXPECT_TRUE(COleObjectFactory::RegisterAll());
  EXPECT_TRUE(factory.IsRegistered());
  COleObjectFactory::SetRegistrar(nullptr);

  CCmdTarget* object = factory.CreateObject();
  ASSERT_NE(object, nullptr);
  EXPECT_FALSE(AfxOleCanExitApp());
  object->ExternalAddRef();
  // Creation leaves one reference and the AddRef makes two, so the releases return 1 and then 0.
  EXPECT_EQ(object->ExternalRelease(), 1u);
  EXPECT_EQ(object->ExternalRelease(), 0u);  // deletes it
  EXPECT_TRUE(AfxOleCanExitApp());
}

TEST_F(ServicesTest, StatusBarTakesItsHeightFromTheBottomOfTheClientArea) {
  CDialog host;
  ASSERT_TRUE(host.Create(kHostTemplate));
  CStatusBar bar;
  ASSERT_TRUE(bar.Create(&host, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR));
  const UINT indicators[] = {1067};
  ASSERT_TRUE(bar.SetIndicators(indicators, 1));
  bar.SetPaneInfo(0, 1067, SBPS_STRETCH, 0);
  EXPECT_TRUE(bar.SetPaneText(0, "Ready"));
  EXPECT_EQ(bar.GetPaneText(0), "Ready");
  EXPECT_FALSE(bar.SetPaneText(1, "no such pane"));
  CRect client;
  host.GetClientRect(&client);
  CRect left_over;
  // reposQuery only computes the space left, the client area minus the bar's height, and moves
  // nothing.
  host.RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, 1068, reposQuery, &left_over, &client);
  EXPECT_EQ(left_over.bottom, client.bottom - bar.BarHeight());
  CRect before;
  bar.GetWindowRect(&before);
  EXPECT_EQ(before.Height(), 0);  // the query moved nothing
  // Without a query rectangle the bars are moved: the status bar goes along the bottom edge across
  // the full width.
  host.RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, 1068);
  CRect placed;
  bar.GetWindowRect(&placed);
  host.ScreenToClient(&placed);
  EXPECT_EQ(placed, CRect(0, client.bottom - bar.BarHeight(), client.right, client.bottom));
  CRect pane;
  bar.GetItemRect(0, &pane);
  // The stretching pane takes the bar's spare width, hence more than half the client width.
  EXPECT_GT(pane.Width(), client.Width() / 2);
}

}  // namespace
}  // namespace afx_test
