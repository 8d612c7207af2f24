// The timer handlers' re-entry guard.
#include "app/dealing/in_service_guard.h"

#include <gtest/gtest.h>

namespace {

TEST(InServiceGuard, ANestedTickIsTurnedAwayAndTheCountReturns) {
  int dealMenu = 0;
  int split = 0;
  {
    CInServiceGuard tick(&dealMenu);
    EXPECT_FALSE(tick.IsReentered());
    EXPECT_EQ(dealMenu, 1);
    {
      CInServiceGuard nested(&dealMenu);  // a tick inside a message box of the first
      EXPECT_TRUE(nested.IsReentered());
      EXPECT_TRUE(tick.IsReentered());  // seen from either guard while both are open
      CInServiceGuard otherPage(&split);  // the split page keeps a counter of its own
      EXPECT_FALSE(otherPage.IsReentered());
    }
    EXPECT_EQ(dealMenu, 1);
    EXPECT_EQ(split, 0);
    EXPECT_FALSE(tick.IsReentered());
  }
  EXPECT_EQ(dealMenu, 0);
  CInServiceGuard next(&dealMenu);
  EXPECT_FALSE(next.IsReentered());
}

}  // namespace
