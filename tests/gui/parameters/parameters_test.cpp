// The parameters page: defaults stored at the first show, the stored section shown as it
// is, lists left without a selection by a stray index, "Use defaults" only after OK, and
// tool paths taken only from the file chooser (which also offers files without ".exe") and
// kept through every show and restart.
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "app/pages/parameters/page_parameters.h"
#include "app/pages/parameters/parameters_section.h"
#include "app/resources/resource.h"
#include "platform/afx/filedialog/afx_filedialog.h"
#include "support/page_test_host.h"

namespace {

namespace headless = platform::display::headless;

// What the page shows: the three list selections, the five boxes and the two tool fields.
struct Shown {
  int card_barcode, deal_order, sort_order;
  int stopcard, buttonstart, traystart, dealvisible, justdealtvisible;
  std::string deal_tool, print_tool;
  bool operator==(const Shown&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Shown& s) {
  return out << "lists " << s.card_barcode << "," << s.deal_order << "," << s.sort_order << " boxes " << s.stopcard
             << s.buttonstart << s.traystart << s.dealvisible << s.justdealtvisible << " tools '" << s.deal_tool
             << "' '" << s.print_tool << "'";
}

// The page's defaults: the first item of each list, the stop-card box unchecked, the other four
// boxes checked and both tool paths empty.
const Shown kDefaults{0, 0, 0, 0, 1, 1, 1, 1, "", ""};

class ParametersTest : public page_test::PageTest {
 protected:
  // The early return skips page creation when the host's own setup failed fatally; the registry
  // key is set before the page is built.
  void SetUp() override {
    PageTest::SetUp();
    if (HasFatalFailure()) return;
    m_profile.SetRegistryKey("Tavelon");
    m_page = &CreatePage<Page_Parameters>("Parameters");
    ASSERT_TRUE(::IsWindow(m_page->GetSafeHwnd()));
  }

  Shown OnPage() {
    // LB_GETCURSEL gives -1 when the list has no selection, so a page left without a selection
    // reads as -1 in the list fields.
    auto selection = [this](int id) { return static_cast<int>(m_page->GetDlgItem(id)->SendMessage(LB_GETCURSEL)); };
    auto checked = [this](int id) { return static_cast<int>(m_page->IsDlgButtonChecked(id)); };
    return {selection(IDC_PARAM_CARD_BARCODE), selection(IDC_PARAM_DEAL_ORDER), selection(IDC_PARAM_SORT_ORDER),
            checked(IDC_PARAM_STOPCARD),       checked(IDC_PARAM_BUTTON_START),  checked(IDC_PARAM_TRAY_START),
            checked(IDC_PARAM_DEAL_VISIBLE),   checked(IDC_PARAM_JUST_DEALT_VISIBLE),
            std::string(Text(*m_page, IDC_PARAM_DEAL_TOOL)), std::string(Text(*m_page, IDC_PARAM_PRINT_TOOL))};
  }
  // The section as stored; a missing number reads as -2 and a missing path as "?".
  Shown Stored() {
    // -2 is the fallback so that an entry missing from the section differs from a list stored as
    // -1, meaning no selection.
    auto number = [this](const char* entry) { return static_cast<int>(m_profile.GetProfileInt(kParametersSection, entry, -2)); };
    auto path = [this](const char* entry) { return std::string(m_profile.GetProfileString(kParametersSection, entry, "?")); };
    return {number(kCardBarcodeEntry), number(kDealOrderEntry),       number(kSortOrderEntry),
            number(kStopcardEntry),    number(kButtonStartEntry),     number(kTrayStartEntry),
            number(kDealVisibleEntry), number(kJustDealtVisibleEntry), path(kDealToolEntry),
            path(kPrintToolEntry)};
  }
  // Writes all ten entries, the eight numbers through the table and then the two paths, so
  // Stored() afterwards reads back exactly s.
  void Store(const Shown& s) {
    const std::pair<const char*, int> numbers[] = {
        {kCardBarcodeEntry, s.card_barcode}, {kDealOrderEntry, s.deal_order},     {kSortOrderEntry, s.sort_order},
        {kStopcardEntry, s.stopcard},        {kButtonStartEntry, s.buttonstart},  {kTrayStartEntry, s.traystart},
        {kDealVisibleEntry, s.dealvisible},  {kJustDealtVisibleEntry, s.justdealtvisible}};
    for (const auto& [entry, value] : numbers) m_profile.WriteProfileInt(kParametersSection, entry, value);
    m_profile.WriteProfileString(kParametersSection, kDealToolEntry, s.deal_tool.c_str());
    m_profile.WriteProfileString(kParametersSection, kPrintToolEntry, s.print_tool.c_str());
  }

  // A new start of the program: the page is hidden and gone, and a fresh one is built.
  void Restart() {
    // Hiding before destroying lets the old page do whatever it does on a hide first, as a program
    // that is closed would.
    Hide(*m_page);
    m_page->DestroyWindow();
    m_page = &CreatePage<Page_Parameters>("Parameters");
    ASSERT_TRUE(::IsWindow(m_page->GetSafeHwnd()));
  }

  CHklmProfile m_profile;
  Page_Parameters* m_page = nullptr;
};

TEST_F(ParametersTest, FirstShowAppliesTheDefaultsAndStoresThemAtOnce) {
  Show(*m_page);
  EXPECT_EQ(OnPage(), kDefaults);
  // The streamed text is added to the failure message, so a failure says the section should
  // already hold the defaults after the first show alone.
  EXPECT_EQ(Stored(), kDefaults) << "stored before the page is ever hidden";
  // Each row ends with nullptr; the inner loop stops there, so count becomes the number of
  // expected strings, and LB_GETCOUNT must equal it, so no extra items are tolerated.
  const char* lists[][4] = {{"7_BAR", "5_BAR", nullptr, nullptr},
                            {"D1,D1,D1....D2,D2,D2", "D1,D2,D3....D1,D2,D3", nullptr, nullptr},
                            {"NESW", "NEWS", "SWEN", nullptr}};
  const int ids[] = {IDC_PARAM_CARD_BARCODE, IDC_PARAM_DEAL_ORDER, IDC_PARAM_SORT_ORDER};
  for (int list = 0; list < 3; ++list) {
    CWnd* box = m_page->GetDlgItem(ids[list]);
    int count = 0;
    for (const char* const* item = lists[list]; *item; ++item, ++count) {
      // The item data of each list entry is read as a pointer to its text, not as the text the
      // list draws.
      auto text = reinterpret_cast<const char*>(box->SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(count)));
      EXPECT_STREQ(text, *item);
    }
    EXPECT_EQ(box->SendMessage(LB_GETCOUNT), count);
  }
}

TEST_F(ParametersTest, AStoredSectionIsShownAndStoredBackAsItIs) {
  struct Case {
    const char* name;
    bool only_card_barcode;
    Shown stored;
    Shown shown;
  };
  const Case cases[] = {
      {"every value", false, {1, 1, 2, 1, 0, 0, 1, 0, "/opt/deal", "/opt/print"},
       {1, 1, 2, 1, 0, 0, 1, 0, "/opt/deal", "/opt/print"}},
      {"only the card barcode", true, {1, 0, 0, 0, 0, 0, 0, 0, "", ""}, {1, 0, 0, 0, 0, 0, 0, 0, "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The whole section is written with a null entry before each case so the case starts from only
    // what it stores itself.
    m_profile.WriteProfileString(kParametersSection, nullptr, nullptr);
    // With only the card barcode stored, Stored() would read -2 and "?" for the other entries;
    // expecting zeros and empty paths after the hide shows that the page writes every entry back.
    if (c.only_card_barcode) {
      m_profile.WriteProfileInt(kParametersSection, kCardBarcodeEntry, c.stored.card_barcode);
    } else {
      Store(c.stored);
    }
    Show(*m_page);
    EXPECT_EQ(OnPage(), c.shown);
    Hide(*m_page);
    EXPECT_EQ(Stored(), c.shown);
  }
}

TEST_F(ParametersTest, AStrayListIndexIsStoredAsNoneAndANoneCardBarcodeBringsTheDefaultsBack) {
  // Index 5 is past the two barcode items and index 3 past the three sort orders, while deal order
  // 0 is valid, so only the first and third lists lose their selection.
  Store({5, 0, 3, 1, 0, 0, 0, 0, "/opt/deal", ""});
  Show(*m_page);
  EXPECT_EQ(OnPage(), (Shown{-1, 0, -1, 1, 0, 0, 0, 0, "/opt/deal", ""}));
  Hide(*m_page);
  EXPECT_EQ(Stored().card_barcode, -1);
  EXPECT_EQ(Stored().sort_order, -1);
  // The second show reads a card barcode of -1 and applies the defaults, but keeps the deal tool.
  Show(*m_page);
  Shown defaults_with_tool = kDefaults;
  defaults_with_tool.deal_tool = "/opt/deal";
  EXPECT_EQ(OnPage(), defaults_with_tool) << "the tool path is not one of the defaults";
  EXPECT_EQ(Stored(), defaults_with_tool);
}

// Every start builds a fresh page: the stored tool paths must survive its first show and
// hide whatever the card barcode holds, also when that show applies the defaults.
TEST_F(ParametersTest, StoredToolPathsSurviveEveryShowAndRestart) {
  struct Case {
    const char* name;
    std::optional<int> card_barcode;  // nothing: no value stored
  };
  // A barcode index past the list, an explicit none and no entry at all, the last two being cases
  // where the show applies the defaults.
  const Case cases[] = {{"a stray card barcode", 2}, {"a none card barcode", -1}, {"no card barcode", std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_profile.WriteProfileString(kParametersSection, nullptr, nullptr);
    if (c.card_barcode) m_profile.WriteProfileInt(kParametersSection, kCardBarcodeEntry, *c.card_barcode);
    m_profile.WriteProfileString(kParametersSection, kDealToolEntry, "/usr/bin/true");
    m_profile.WriteProfileString(kParametersSection, kPrintToolEntry, "/opt/print");
    // Three starts per case, each building a fresh page, so a path lost on any first show or hide
    // is caught.
    for (int start = 0; start < 3; ++start) {
      SCOPED_TRACE(start);
      Restart();
      Show(*m_page);
      EXPECT_STREQ(Text(*m_page, IDC_PARAM_DEAL_TOOL), "/usr/bin/true");
      EXPECT_STREQ(Text(*m_page, IDC_PARAM_PRINT_TOOL), "/opt/print");
      EXPECT_EQ(Stored().deal_tool, "/usr/bin/true");
      EXPECT_EQ(Stored().print_tool, "/opt/print");
      Hide(*m_page);
      EXPECT_EQ(Stored().deal_tool, "/usr/bin/true");
      EXPECT_EQ(Stored().print_tool, "/opt/print");
    }
  }
}

TEST_F(ParametersTest, UseDefaultsOnlyAfterOkAndKeepsTheTools) {
  const Shown mine{1, 1, 2, 1, 0, 0, 0, 0, "/opt/deal", "/opt/print"};
  Store(mine);
  Show(*m_page);
  // The answer is queued before the click because the question box is modal and is answered as
  // soon as it opens.
  headless::AnswerMessageBox(IDCANCEL);
  Click(*m_page, IDC_PARAM_USE_DEFAULTS);
  ASSERT_EQ(headless::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(headless::ShownMessageBoxes()[0].text, "Are you sure ?");
  EXPECT_EQ(headless::ShownMessageBoxes()[0].caption, "Please confirm");
  // The low four bits of a message-box type select its buttons, so only that part is compared with
  // MB_OKCANCEL.
  EXPECT_EQ(headless::ShownMessageBoxes()[0].type & 0xF, static_cast<UINT>(MB_OKCANCEL));
  EXPECT_EQ(OnPage(), mine);

  headless::AnswerMessageBox(IDOK);
  Click(*m_page, IDC_PARAM_USE_DEFAULTS);
  Shown reset = kDefaults;
  reset.deal_tool = "/opt/deal";
  reset.print_tool = "/opt/print";
  EXPECT_EQ(OnPage(), reset);
  // After OK only the page changes; the stored section still holds mine until the hide below.
  EXPECT_EQ(Stored(), mine) << "nothing is stored until the page is hidden";
  Hide(*m_page);
  EXPECT_EQ(Stored(), reset);
}

TEST_F(ParametersTest, OnlyAToolChosenWithOkIsStoredNotTextTypedIntoItsField) {
  Show(*m_page);
  // A path in a subfolder with a space in its name, under the host's scratch folder.
  const std::string tool = m_scratch / "tools/deal tool";
  char before[4096] = {};
  // The working directory is recorded so the check after both choosers can show that neither
  // chooser changed it.
  ASSERT_NE(::getcwd(before, sizeof(before)), nullptr);

  headless::AnswerFileDialog(tool);
  Click(*m_page, IDC_PARAM_SETUP_DEAL_TOOL);
  EXPECT_STREQ(Text(*m_page, IDC_PARAM_DEAL_TOOL), tool.c_str());
  // Answering with no path plays a Cancel in the file chooser.
  headless::AnswerFileDialog(std::nullopt);
  Click(*m_page, IDC_PARAM_SETUP_PRINT_TOOL);
  EXPECT_STREQ(Text(*m_page, IDC_PARAM_PRINT_TOOL), "") << "Cancel changes nothing";
  char after[4096] = {};
  ASSERT_NE(::getcwd(after, sizeof(after)), nullptr);
  EXPECT_STREQ(after, before);

  // Text typed straight into the print-tool field shows there, yet the hide below stores an empty
  // print tool.
  Click(*m_page, IDC_PARAM_PRINT_TOOL);
  headless::Type("/typed/print");
  Pump();
  EXPECT_STREQ(Text(*m_page, IDC_PARAM_PRINT_TOOL), "/typed/print");
  Hide(*m_page);
  EXPECT_EQ(Stored().deal_tool, tool);
  EXPECT_EQ(Stored().print_tool, "");
}

TEST(ToolFilterTest, OffersExecutablesWithAndWithoutTheExeEnding) {
  // The tool filter parses into two filters: the first matches only names ending in ".exe", and
  // the second also takes names without it, such as a shell script.
  std::vector<CFileDialog::Filter> filters = CFileDialog::ParseFilter(kToolFileFilter);
  ASSERT_EQ(filters.size(), 2u);
  EXPECT_EQ(filters[0].text, "Executable files (*.exe)");
  EXPECT_TRUE(CFileDialog::Matches(filters[0], "dealer.exe"));
  EXPECT_FALSE(CFileDialog::Matches(filters[0], "dealer"));
  EXPECT_TRUE(CFileDialog::Matches(filters[1], "dealer"));
  EXPECT_TRUE(CFileDialog::Matches(filters[1], "print-deals.sh"));
}

}  // namespace
