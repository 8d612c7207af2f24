/*
 * Returns the deal-menu page's process-wide timer, tray and poll state to its program-start
 * values.
 */
#include "tests/support/dealmenu/dealmenu_test_support.h"

#include "app/pages/dealmenu/deal_menu_process_state.h"

using namespace deal_menu_state;

void ResetDealMenuProcessStateForTest() {
  s_InService = 0;
  s_Tray = TrayDebounce();
  s_LastStatPoll = 0;
  s_StatPolled = false;
}
