/*
 * Fixture helpers for the card-distribution tests. Deal files are built from a numbered pattern in
 * which deal k starts at card code k, and the same pattern is formatted again to predict the
 * viewer's North spade line. The settings section the page reads on show is written before Show.
 * The page's fields, viewer texts, field colour and message boxes are read back as plain strings
 * or colours.
 */
#include "card_distribution_fixture.h"

#include "app/resources/resource.h"
#include "app/viewer/suit_lines.h"

namespace card_distribution_test {

namespace headless = platform::display::headless;

namespace {

// Position i gets code ((deal - 1 + i) mod kCardsPerDeal) + 1. For deal 5 the cards start 5, 6, 7
// and wrap back to 1 after the last code.
t_deal NumberedDeal(int deal) {
  t_deal cards{};
  for (int i = 0; i < kCardsPerDeal; ++i) cards.cards[i] = static_cast<BYTE>((deal - 1 + i) % kCardsPerDeal + 1);
  return cards;
}

}  // namespace

// Each record is 128 bytes. The first 39 codes are written as two decimal digits each, so 7
// becomes "07", and the remaining 50 bytes stay spaces.
void WriteBriFile(const std::string& path, int deals) {
  std::string bytes;
  for (int deal = 1; deal <= deals; ++deal) {
    std::string record(128, ' ');
    t_deal cards = NumberedDeal(deal);
    for (int i = 0; i < 39; ++i) {
      record[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + cards.cards[i] / 10);
      record[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + cards.cards[i] % 10);
    }
    bytes += record;
  }
  test_support::ScratchDir::Write(path, bytes);
}

// Builds the same deal that WriteBriFile wrote and formats North's first suit line, so a test can
// compare it with the viewer without knowing the codes.
std::string NorthSpadesOf(int deal) { return std::string(SuitLines(NumberedDeal(deal), HandNorth)[0]); }

void CardDistributionTest::SetUp() {
  PageTest::SetUp();
  // A fatal failure in the host setup leaves no window to create the page in, so the rest is
  // skipped.
  if (HasFatalFailure()) return;
  m_profile.SetRegistryKey("Tavelon");
  // Written before the page is created so the viewer shows cards. A test that wants them hidden
  // overwrites this value afterwards.
  m_profile.WriteProfileInt("Parameters", "dealvisible", 1);
  m_page = &CreatePage<TestablePage>("CardDistribution");
  ASSERT_TRUE(::IsWindow(m_page->GetSafeHwnd()));
}

void CardDistributionTest::Remember(const std::string& file, int start, int number) {
  m_profile.WriteProfileString("CardDistribution", "Filename", file.c_str());
  m_profile.WriteProfileInt("CardDistribution", "StartDeal", start);
  m_profile.WriteProfileInt("CardDistribution", "NumberOfDeal", number);
}

// The order matters: the file and the settings must exist before Show, because showing the page
// reads and loads them.
std::string CardDistributionTest::ShowRemembered(int deals, int start, int number) {
  const std::string file = m_scratch / "boards.bri";
  WriteBriFile(file, deals);
  Remember(file, start, number);
  Show(*m_page);
  return file;
}

int CardDistributionTest::StoredInt(const char* entry) {
  // The default of -2 tells a missing entry apart from a stored -1.
  return static_cast<int>(m_profile.GetProfileInt("CardDistribution", entry, -2));
}

std::string CardDistributionTest::StoredFilename() {
  // The default "?" tells a missing entry apart from a stored empty name.
  return std::string(m_profile.GetProfileString("CardDistribution", "Filename", "?"));
}

std::string CardDistributionTest::ViewerTexts() {
  CDealViewer& viewer = m_page->Viewer();
  return std::string(Text(viewer, IDC_VIEWER_TEXT_1)) + "|" + std::string(Text(viewer, IDC_VIEWER_TEXT_2)) + "|" +
         std::string(Text(viewer, IDC_VIEWER_TEXT_3)) + "|" + std::string(Text(viewer, IDC_VIEWER_TITLE));
}

std::string CardDistributionTest::ViewerNorthSpades() {
  return std::string(Text(m_page->Viewer(), IDC_VIEWER_NORTH_FIRST));
}

COLORREF CardDistributionTest::FieldColour(int id) {
  CWnd* field = m_page->GetDlgItem(id);
  CRect client;
  field->GetClientRect(&client);
  platform::user::Pixels pixels = platform::user::CaptureWindow(field->GetSafeHwnd(), true);
  // The pixel is sampled 3 pixels in from the right edge, half-way down. It is unpacked from
  // red-in-the-high-byte order into RGB's order.
  std::uint32_t p = pixels.At(client.right - 3, client.bottom / 2);
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

void CardDistributionTest::TypeInto(int id, const std::string& text) {
  Click(*m_page, id);
  // Selecting everything first makes the typed text replace the old contents. Each typed character
  // still reaches the page one at a time.
  m_page->GetDlgItem(id)->SendMessage(EM_SETSEL, 0, -1);
  headless::Type(text);
  Pump();
}

std::string CardDistributionTest::Boxes() {
  std::string texts;
  // A '|' is placed only between texts, so no boxes gives "" and a single box gives just its text.
  for (const auto& box : headless::ShownMessageBoxes()) texts += (texts.empty() ? "" : "|") + box.text;
  return texts;
}

}  // namespace card_distribution_test
