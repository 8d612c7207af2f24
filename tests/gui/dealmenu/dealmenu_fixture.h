// The deal-menu page over a host dialog, against the simulated machine: settings of the
// test's own, a ".bri" file of numbered deals, and readers for what the machine received.
//
// Deal k of a test file (1-based) holds the cards rotated by k - 1: position i of the deal
// holds card (i + k - 1) mod 52 + 1, so every deal of a file is different and the deal a
// "SORT" names can be told from its pocket string alone.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/pages/dealmenu/page_deal_menu.h"
#include "app/resources/resource.h"
#include "support/page_test_host.h"

namespace dealmenu_test {

struct Parameters {
  int cardBarcode = 0;
  int dealOrder = 1;
  int sortOrder = 0;
  int stopcard = 0;
  int buttonstart = 0;
  int traystart = 0;
  int justdealtvisible = 0;
  int dealvisible = 0;
};

class DealMenuTest : public page_test::PageTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  static CHklmProfile Profile();
  static void SetParameters(const Parameters& parameters);
  // Writes a file of deals numbered 1..deals and chooses it with the range on the
  // card-distribution page's settings.
  std::string ChooseDeals(int deals, int startDeal, int numberOfDeal, const char* name = "boards.bri");
  static void ChooseRange(int startDeal, int numberOfDeal);

  // Starts the machine (once) and shows the page over the host.
  Page_DealMenu& OpenPage();

  // The commands the machine received with this verb, in order.
  std::vector<std::string> Received(const std::string& verb) const;
  // The file deals (1-based) that the "SORT" commands received so far named, in order; 0
  // for a pocket string that is no deal of the file.
  std::vector<int> DealsSorted(int sortOrder, int dealsInFile) const;
  // Moves the clock on in small steps until pred holds; false after ms without it.
  static bool RunUntil(const std::function<bool()>& pred, DWORD ms = 5000);
  // Clicks Start and runs until the machine has finished that deal (the page is idle again).
  void DealOne(Page_DealMenu& page);

  // Pane 0 of the bar the pages write to.
  static CString Status() { return CStatusDialog::GetGlobalStatusBar()->GetPaneText(0); }
  std::vector<std::string> BoxTexts() const;
  // A control of the page's deal viewer.
  static CString ViewerText(CWnd& page, int id);

  Page_DealMenu* m_page = nullptr;
};

// The pocket string the machine must receive for deal k (1-based) of a test file: pocket
// of each card, by the hand it lies in and the sort order's pockets.
std::string ExpectedPockets(int deal, int sortOrder);

}  // namespace dealmenu_test
