// Shared by the card-distribution page's tests: the page over the host's placeholder with
// its viewer in reach, deal files written to the test's own directory, and the settings.
#pragma once

#include <string>

#include "app/pages/carddistribution/page_card_distribution.h"
#include "support/page_test_host.h"

namespace card_distribution_test {

// The page with its viewer in reach of the tests.
class TestablePage : public Page_CardDistribution {
 public:
  using Page_CardDistribution::Page_CardDistribution;
  CDealViewer& Viewer() { return *m_pDealViewer; }
};

// A ".bri" file of that many valid deals. Deal k (1-based) gives North the codes k .. k + 12
// (wrapping after 52), so the North spade line tells which deal is shown.
void WriteBriFile(const std::string& path, int deals);
// The viewer's North spade line for deal k of such a file.
std::string NorthSpadesOf(int deal);

class CardDistributionTest : public page_test::PageTest {
 protected:
  void SetUp() override;

  // The section "CardDistribution" as the previous session left it.
  void Remember(const std::string& file, int start, int number);
  // Shows the page with "boards.bri" of that many deals remembered with that range; the
  // file's path.
  std::string ShowRemembered(int deals, int start, int number);
  int StoredInt(const char* entry);
  std::string StoredFilename();
  // The viewer's centre texts, joined with '|', and its North spade line.
  std::string ViewerTexts();
  std::string ViewerNorthSpades();
  // The background a range field shows while it has the focus.
  COLORREF FieldColour(int id);
  // Replaces a field's text as the operator would: select all, then type.
  void TypeInto(int id, const std::string& text);
  // The texts of the message boxes shown so far, joined with '|'.
  std::string Boxes();

  CHklmProfile m_profile;
  TestablePage* m_page = nullptr;
};

}  // namespace card_distribution_test
