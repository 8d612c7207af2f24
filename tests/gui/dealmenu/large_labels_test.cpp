// The three large labels keep their numbers on one line: the font steps down from 22
// points until the text fits the label. The deal viewer's centre texts follow the same
// rule from the dialog's 8 points.
#include "app/viewer/deal_viewer.h"
#include "mfcctrls/controls/fitting_fonts.h"
#include "dealmenu_fixture.h"

namespace dealmenu_test {
namespace {

constexpr int kLarge[] = {IDC_DEAL_LARGE_1, IDC_DEAL_LARGE_2, IDC_DEAL_LARGE_3};

// The label's text on one line in the label's own font, against its client area.
struct Measured {
  CSize text;
  CSize room;
  LONG fontHeight;
  bool wraps;
};

Measured Measure(CWnd& parent, int id) {
  CWnd* label = parent.GetDlgItem(id);
  CString text;
  label->GetWindowText(text);
  CClientDC dc(label);
  CFont* old = dc.SelectObject(label->GetFont());
  CRect needed(0, 0, 0, 0);
  dc.DrawText(text, -1, &needed, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
  dc.SelectObject(old);
  LOGFONT font{};
  label->GetFont()->GetLogFont(&font);
  CRect client;
  label->GetClientRect(&client);
  const DWORD kind = label->GetStyle() & SS_TYPEMASK;
  return Measured{needed.Size(), client.Size(), font.lfHeight < 0 ? -font.lfHeight : font.lfHeight,
                  kind != SS_LEFTNOWORDWRAP && kind != SS_SIMPLE};
}

void ExpectWhole(CWnd& parent, int id) {
  SCOPED_TRACE(id);
  const Measured m = Measure(parent, id);
  EXPECT_FALSE(m.wraps) << "a wrapped second line is hidden by the label's height";
  EXPECT_LE(m.text.cx, m.room.cx);
  EXPECT_LE(m.text.cy, m.room.cy);
}

TEST_F(DealMenuTest, LargeLabelsShowTheWholeNumbersOnOneLine) {
  ChooseDeals(100, 1, 100);
  Page_DealMenu& page = OpenPage();
  page.GetDlgItem(IDC_DEAL_COPIES)->SetWindowText("100");
  DealOne(page);
  EXPECT_STREQ(Text(page, IDC_DEAL_LARGE_2), "Deal #1/100");
  EXPECT_STREQ(Text(page, IDC_DEAL_LARGE_3), "Copy #1/100");
  for (int id : kLarge) ExpectWhole(page, id);
  // Only what does not fit gets smaller: "Just dealt" keeps the full size.
  EXPECT_GT(Measure(page, IDC_DEAL_LARGE_1).fontHeight, Measure(page, IDC_DEAL_LARGE_2).fontHeight);

  // The widest numbers the labels are made for, through the page's own choice of size.
  CFittingFonts fonts("Verdana", Page_DealMenu::kLargeLabelTenths, Page_DealMenu::kLargeLabelSmallestTenths);
  fonts.SetText(*page.GetDlgItem(IDC_DEAL_LARGE_2), "Deal #9999/9999");
  fonts.SetText(*page.GetDlgItem(IDC_DEAL_LARGE_3), "Copy #999/999");
  for (int id : kLarge) ExpectWhole(page, id);
}

TEST_F(DealMenuTest, ViewerCentreTextsShowTheWholeNumbersOnOneLine) {
  ChooseDeals(100, 1, 100);
  Page_DealMenu& page = OpenPage();
  CDealViewer* viewer = nullptr;
  for (CWnd* child = page.GetWindow(GW_CHILD); child && !viewer; child = child->GetWindow(GW_HWNDNEXT))
    viewer = dynamic_cast<CDealViewer*>(CWnd::FromHandlePermanent(child->GetSafeHwnd()));
  ASSERT_NE(viewer, nullptr);
  constexpr int kCentre[] = {IDC_VIEWER_TITLE, IDC_VIEWER_TEXT_1, IDC_VIEWER_TEXT_2, IDC_VIEWER_TEXT_3};
  EXPECT_STREQ(ViewerText(page, IDC_VIEWER_TEXT_1), "Deal #1/100");
  for (int id : kCentre) ExpectWhole(*viewer, id);

  // The widest numbers, as the deal menu and the card-distribution page write them.
  viewer->SetTexts("Deal #9999/9999", "Copy #999/999", "Offset 9999", "Next deal");
  for (int id : kCentre) ExpectWhole(*viewer, id);
  // Only what does not fit gets smaller.
  EXPECT_GT(Measure(*viewer, IDC_VIEWER_TITLE).fontHeight, Measure(*viewer, IDC_VIEWER_TEXT_1).fontHeight);
  viewer->SetTexts("Deal # 99999", "of 99999", "(99999-199997)", "");
  for (int id : kCentre) ExpectWhole(*viewer, id);
}

}  // namespace
}  // namespace dealmenu_test
