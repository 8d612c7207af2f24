// Deal files written into a scratch directory, with the log entries the reader writes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/dealfiles/dealfiles.h"
#include "log_entries.h"
#include "platform/afx/cstring.h"
#include "support/scratch_dir.h"
#include "tools/makedeals/deal_maker.h"

class DealFileTest : public LogEntriesTest {
 public:
  void SetUp() override {
    LogEntriesTest::SetUp();
    LogSetCriticalCallback([](char*) { s_entries.push_back("critical path run"); });
  }

  // Writes bytes to a file of the scratch directory and returns its path.
  std::string Write(const std::string& name, const std::string& bytes) const {
    const std::string path = dir / name;
    test_support::ScratchDir::Write(path, bytes);
    return path;
  }
  static bool AnyCritical() {
    for (const std::string& e : s_entries) {
      if (e[0] == 'C' || e == "critical path run") return true;
    }
    return false;
  }
  // One deal's cards, as the reader gives them or as the generator made them.
  static std::vector<int> Cards(const t_deal& deal) { return std::vector<int>(deal.cards, deal.cards + kCardsPerDeal); }
  static std::vector<int> Cards(const makedeals::Deal& deal) { return std::vector<int>(deal.begin(), deal.end()); }

  // A list with one marker deal, to see whether a failed read left it alone or emptied it.
  static std::vector<t_deal> MarkedList() {
    t_deal marker{};
    marker.cards[0] = 99;
    return {marker};
  }

  test_support::ScratchDir dir;
};
