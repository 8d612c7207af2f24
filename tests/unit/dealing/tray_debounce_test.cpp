// The tray start: a deck counts only after five empty polls since a deck was last seen.
#include "app/dealing/tray_debounce.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Feeds a script of "TRAYSTAT" results (Y 40, N 41, E anything else) and writes what each
// poll meant: '.' no start, 'S' start, '!' failed.
std::string Poll(TrayDebounce& tray, const std::string& script) {
  std::string seen;
  for (char c : script) {
    const int result = c == 'Y' ? 40 : c == 'N' ? 41 : 90;
    switch (tray.OnTrayStat(result)) {
      case TrayPollStart: seen += 'S'; break;
      case TrayPollNoStart: seen += '.'; break;
      case TrayPollFailed: seen += '!'; break;
    }
  }
  return seen;
}

TEST(TrayDebounce, ADeckCountsOnlyAfterFiveEmptyPolls) {
  const struct {
    const char* what;
    const char* script;
    const char* seen;
  } cases[] = {
      {"a deck in the tray at start", "YYY", "..."},
      {"five empty polls first", "NNNNNY", ".....S"},
      {"four are not enough", "NNNNY", "....."},
      {"a deck seen restarts the count", "NNNNYNNNNNY", "..........S"},
      {"the deck stays after its start", "NNNNNYYYY", ".....S..."},
      {"the next deck after five more", "NNNNNYNNNNNY", ".....S.....S"},
      {"more than five empty polls", "NNNNNNNNY", "........S"},
      {"failed polls change nothing", "NNEENNENY", "..!!..!.S"},
      {"failures do not count as empty", "EEEEEY", "!!!!!."},
  };
  for (const auto& c : cases) {
    TrayDebounce tray;
    EXPECT_EQ(Poll(tray, c.script), c.seen) << c.what;
  }
}

TEST(TrayDebounce, TheCountdownLivesOnAcrossPolls) {
  TrayDebounce tray;
  EXPECT_EQ(tray.GetCountdown(), TrayDebounce::kEmptyPolls);
  Poll(tray, "NNN");
  EXPECT_EQ(tray.GetCountdown(), 2);
  Poll(tray, "NNNN");
  EXPECT_EQ(tray.GetCountdown(), 0);  // it stops at 0
  Poll(tray, "Y");
  EXPECT_EQ(tray.GetCountdown(), TrayDebounce::kEmptyPolls);
}

}  // namespace
