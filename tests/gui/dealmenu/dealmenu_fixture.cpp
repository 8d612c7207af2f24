/*
 * Builds the deal-menu test fixture: settings and a generated deal file are written through the
 * registry profile, the page is opened against the simulated machine, and the commands the machine
 * received are read back. ChooseDeals and ExpectedPockets share one card layout, so DealsSorted
 * can map the pocket string of each "SORT" back to a deal number. RunUntil moves the clock in 10
 * ms steps, and DealOne waits with it.
 */
#include "dealmenu_fixture.h"

#include "platform/display/headless.h"
#include "tests/support/dealmenu/dealmenu_test_support.h"

namespace dealmenu_test {

namespace {

// The hand (0 North, 1 East, 2 South, 3 West) of card code c in deal k of a test file.
int HandOf(int code, int deal) { return ((code - 1 - (deal - 1)) % 52 + 52) % 52 / 13; }

// Pockets 1..4 of each sort order, as hands, written out here from the machine's manual.
constexpr int kPocketHands[3][4] = {
    {3, 2, 1, 0},  // NESW: West, South, East, North
    {2, 3, 1, 0},  // NEWS: South, West, East, North
    {0, 1, 3, 2},  // SWEN: North, East, West, South
};

}  // namespace

// Puts each card in the pocket whose hand matches the card's hand in this deal. sortOrder picks a
// row of kPocketHands, so only 0..2 are valid. Example, deal 1 with NESW: code 1 is at position 0,
// which is North (hand 0). That is the fourth entry of {3, 2, 1, 0}, so pockets[0] is '4'.
std::string ExpectedPockets(int deal, int sortOrder) {
  std::string pockets(52, '0');
  for (int code = 1; code <= 52; ++code) {
    for (int pocket = 0; pocket < 4; ++pocket)
      if (kPocketHands[sortOrder][pocket] == HandOf(code, deal)) pockets[code - 1] = static_cast<char>('1' + pocket);
  }
  return pockets;
}

void DealMenuTest::SetUp() {
  PageTest::SetUp();
  ResetDealMenuProcessStateForTest();
}

void DealMenuTest::TearDown() {
  m_page = nullptr;
  PageTest::TearDown();
  ResetDealMenuProcessStateForTest();
}

CHklmProfile DealMenuTest::Profile() {
  CHklmProfile profile;
  profile.SetRegistryKey("Tavelon");
  return profile;
}

void DealMenuTest::SetParameters(const Parameters& p) {
  CHklmProfile profile = Profile();
  profile.WriteProfileInt("Parameters", "CardBarcode", p.cardBarcode);
  profile.WriteProfileInt("Parameters", "DealOrder", p.dealOrder);
  profile.WriteProfileInt("Parameters", "SortOrder", p.sortOrder);
  profile.WriteProfileInt("Parameters", "stopcard", p.stopcard);
  profile.WriteProfileInt("Parameters", "buttonstart", p.buttonstart);
  profile.WriteProfileInt("Parameters", "traystart", p.traystart);
  profile.WriteProfileInt("Parameters", "justdealtvisible", p.justdealtvisible);
  profile.WriteProfileInt("Parameters", "dealvisible", p.dealvisible);
}

// Each deal is a 128-byte record of 39 two-digit codes followed by spaces. The 13 codes left out
// belong to West by HandOf. In deal 2, position 0 holds "02" and position 38 holds (38 + 1) % 52 +
// 1 = 40, written "40".
std::string DealMenuTest::ChooseDeals(int deals, int startDeal, int numberOfDeal, const char* name) {
  std::string bytes;
  for (int k = 1; k <= deals; ++k) {
    std::string record(128, ' ');
    for (int i = 0; i < 39; ++i) {
      const int code = (i + k - 1) % 52 + 1;
      record[2 * i] = static_cast<char>('0' + code / 10);
      record[2 * i + 1] = static_cast<char>('0' + code % 10);
    }
    bytes += record;
  }
  const std::string path = m_scratch / name;
  test_support::ScratchDir::Write(path, bytes);
  Profile().WriteProfileString("CardDistribution", "Filename", path.c_str());
  ChooseRange(startDeal, numberOfDeal);
  return path;
}

void DealMenuTest::ChooseRange(int startDeal, int numberOfDeal) {
  CHklmProfile profile = Profile();
  profile.WriteProfileInt("CardDistribution", "StartDeal", startDeal);
  profile.WriteProfileInt("CardDistribution", "NumberOfDeal", numberOfDeal);
}

Page_DealMenu& DealMenuTest::OpenPage() {
  if (!m_machine) StartMachine();
  if (!m_page) m_page = &CreatePage<Page_DealMenu>("DealMenu");
  Show(*m_page);
  return *m_page;
}

// Matches the verb alone or the verb followed by a space, so "SORT" does not match a longer verb
// that begins with it.
std::vector<std::string> DealMenuTest::Received(const std::string& verb) const {
  std::vector<std::string> found;
  for (const std::string& command : m_machine->Commands()) {
    if (command == verb || command.rfind(verb + " ", 0) == 0) found.push_back(command);
  }
  return found;
}

// substr(5) drops the leading "SORT ". The search stops at the first match, so the smallest
// matching k is reported.
std::vector<int> DealMenuTest::DealsSorted(int sortOrder, int dealsInFile) const {
  std::vector<int> deals;
  for (const std::string& command : Received("SORT")) {
    const std::string pockets = command.substr(5);
    int which = 0;
    for (int k = 1; k <= dealsInFile && which == 0; ++k)
      if (ExpectedPockets(k, sortOrder) == pockets) which = k;
    deals.push_back(which);
  }
  return deals;
}

// pred is checked before each 10 ms step and once more at the end, so 5000 ms gives 501 checks.
bool DealMenuTest::RunUntil(const std::function<bool()>& pred, DWORD ms) {
  for (DWORD done = 0; done < ms; done += 10) {
    if (pred()) return true;
    Run(10);
  }
  return pred();
}

void DealMenuTest::DealOne(Page_DealMenu& page) {
  // Counted first so that a new SORT is still seen after earlier deals have sent some. A failed
  // ASSERT here returns from DealOne only, not from the calling test.
  const std::size_t before = Received("SORT").size();
  Click(page, IDC_DEAL_START);
  ASSERT_TRUE(RunUntil([&] { return Received("SORT").size() > before; })) << "no SORT after Start";
  ASSERT_TRUE(RunUntil([&] { return Enabled(page, IDC_DEAL_COPIES); })) << "the deal did not finish";
}

std::vector<std::string> DealMenuTest::BoxTexts() const {
  std::vector<std::string> texts;
  for (const auto& box : platform::display::headless::ShownMessageBoxes()) texts.push_back(box.text);
  return texts;
}

CString DealMenuTest::ViewerText(CWnd& page, int id) {
  for (HWND child = ::GetWindow(page.GetSafeHwnd(), GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (HWND item = ::GetDlgItem(child, id)) {
      char text[256] = {};
      ::GetWindowTextA(item, text, sizeof text);
      return text;
    }
  }
  return "(no viewer)";
}

}  // namespace dealmenu_test
